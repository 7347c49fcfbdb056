// menusounds_test.cpp - the menus' sound effects, played for real on SDL's
// dummy audio driver
#include "ui/menusounds.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/audio.h"
#include "presentation/keyboard.h"
#include "support/inputfixture.h"
#include "support/wavdata.h"

namespace {

// Runs the menu sound calls against real audio playback and asks sfx_is_playing whether the
// expected effect started. Each test gets a working directory holding only effects 2 and 5, so a
// stored number of 3 or 6 is what makes a sound. Globals changed in SetUp or by a test are put
// back in TearDown.
class MenuSounds : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // SDL reads this variable when audio is opened, so it must be set before init_audio for
        // the tests to run without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        saved_workingdir = workingdir;
        workingdir = tmp.path().substr(0, tmp.path().size() - 1);
        // Long enough to be still playing when the test looks.
        for (int id : {2, 5}) write_test_file(tmp.file("sfx" + std::to_string(id) + ".wav"), wav_bytes(3000));
        init_audio();
    }
    void TearDown() override {
        close_audio();
        workingdir = saved_workingdir;
        gen[genCursorSFX] = 0;
        InputTest::TearDown();
    }
    std::string saved_workingdir;
};

TEST_F(MenuSounds, PlaysTheEffectBeforeTheStoredNumber) {
    // Stored numbers are one higher than the effect: 3 plays effect 2. That leaves 0 free to mean
    // silence, and negative numbers are silent too.
    play_menu_sound(3);
    EXPECT_TRUE(sfx_is_playing(2));
    play_menu_sound(0);
    play_menu_sound(-4);
    EXPECT_EQ(read_log().find("sfx-"), std::string::npos) << "no effect is looked for";
    EXPECT_FALSE(sfx_is_playing(5));
}

TEST_F(MenuSounds, TheCursorSoundFollowsTheListKeys) {
    gen[genCursorSFX] = 6;
    menu_cursor_sound(kScUp, kScDown);
    EXPECT_FALSE(sfx_is_playing(5)) << "no key pressed";
    for (int key : {int(kScUp), int(kScPageDown), int(kScEnd)}) {
        // The effect is long enough to outlast a pass, so without this stop a key that did nothing
        // would pass on the previous key's sound.
        stop_sfx(5);
        testgfx_press_key(key);
        tick();
        menu_cursor_sound(kScUp, kScDown);
        EXPECT_TRUE(sfx_is_playing(5)) << key;
        testgfx_release_key(key);
        tick();
    }
    stop_sfx(5);
    testgfx_press_key(kScLeft);
    tick();
    menu_cursor_sound(kScUp, kScDown);
    EXPECT_FALSE(sfx_is_playing(5)) << "not a list key";
}

}  // namespace
