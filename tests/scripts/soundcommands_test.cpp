// soundcommands_test.cpp - the old sound slots and the music and sound
// effect commands, played for real on SDL's dummy audio driver
#include "scripts/soundcommands.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "field/runstate.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/audio.h"
#include "presentation/music_sdl.h"
#include "scripts/scriptstate.h"
#include "scripts/soundslots.h"
#include "support/scriptfixture.h"
#include "support/wavdata.h"

namespace {

// Runs each test with a real but silent audio device and three playable effects, 0, 3 and 12. The
// slot table, its flag, current_song and the music volume are globals that outlive a test, so both
// SetUp and TearDown reset the slots, and TearDown puts the volume back while audio is still open.
class SoundCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Must come before init_audio, because SDL picks its driver when audio is opened. The last
        // argument overwrites a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        makedir(workingdir);
        // Long enough to be still playing when the test looks.
        for (int id : {0, 3, 12}) write_test_file(workingdir + "/sfx" + std::to_string(id) + ".wav", wav_bytes(3000));
        gen[genMaxSFX] = 20;
        init_audio();
        saved_volume = get_music_volume();
        forget_slots();
    }
    void TearDown() override {
        set_music_volume(saved_volume);
        close_audio();
        forget_slots();
        current_song = -1;
        ScriptTest::TearDown();
    }
    // Table and flag go together: with the flag left on and the table empty, number 3 would map to
    // -1 in the next test instead of to effect 3.
    static void forget_slots() {
        old_sound_slots.fill(0);
        old_sound_slots_used = false;
    }
    double saved_volume = 1.0;
};

TEST_F(SoundCommands, ScriptNumbersNameEffectsUntilASlotIsBound) {
    struct Case {
        int32_t n, before, after;
    };
    // A slot stores its effect plus one, so 0 can mean empty. With slot 3 holding 13, number 3
    // gives effect 12, the empty slot 0 gives -1, and 9 and -1, which are no slots, give 0.
    const Case cases[] = {{3, 3, 12}, {9, 9, 0}, {0, 0, -1}, {-1, -1, 0}};
    for (const Case& c : cases) EXPECT_EQ(map_script_sound_id(c.n), c.before) << c.n;
    old_sound_slots_used = true;
    old_sound_slots[3] = 13;
    for (const Case& c : cases) EXPECT_EQ(map_script_sound_id(c.n), c.after) << c.n;
}

TEST_F(SoundCommands, PlaySoundBeforeAnySlotPlaysTheNumberedEffect) {
    EXPECT_EQ(value_of("cmd237()"), 0) << "soundslotcount has no value before a bind";
    EXPECT_EQ(value_of("cmd197(3, 0, 0)"), -1);
    EXPECT_TRUE(sfx_is_playing(3));
    EXPECT_EQ(value_of("cmd236(3)"), 1);
    EXPECT_EQ(value_of("cmd236(12)"), 0);
}

TEST_F(SoundCommands, BoundSlotsTranslatePlayAndQueryButNotStop) {
    // Started directly, without the slot translation, so that effect 3 is audible beside 12 and
    // the stop below shows which number it used.
    play_sfx(3, false);
    run_fresh("do(cmd195(3, 12), cmd197(3, 0, 0), cmd197(9, 0, 0))");
    EXPECT_TRUE(sfx_is_playing(12)) << "slot 3 holds effect 12";
    EXPECT_TRUE(sfx_is_playing(0)) << "any number past the slots is effect 0";
    EXPECT_EQ(value_of("cmd237()"), 8);
    EXPECT_EQ(value_of("cmd236(3)"), 1) << "asks about effect 12";

    run_fresh("do(cmd199(3))");
    EXPECT_FALSE(sfx_is_playing(3)) << "stopsound takes the effect's own number";
    EXPECT_TRUE(sfx_is_playing(12));

    run_fresh("do(cmd196(3), cmd199(12), cmd199(0))");
    EXPECT_TRUE(old_sound_slots_used) << "clearing keeps the translation on";
    EXPECT_EQ(value_of("cmd197(3, 0, 0)"), 0) << "an empty slot is effect -1: nothing plays";
    EXPECT_FALSE(sfx_is_playing(12));
    EXPECT_EQ(value_of("cmd237()"), 8);
}

TEST_F(SoundCommands, OutOfRangeEffectsAndSlotsAreIgnored) {
    gen[genMaxSFX] = 10;
    // Effect 12 has a file, so its silence comes from the lowered maximum of 10 and not from a
    // failed load.
    const char* const silent[] = {"cmd197(12, 0, 0)", "cmd197(-1, 0, 0)", "cmd198(11)", "cmd199(-1)", "cmd236(12)"};
    for (const char* e : silent) EXPECT_EQ(value_of(e), 0) << e;
    EXPECT_FALSE(sfx_is_playing(12));
    run_fresh("do(cmd195(8, 3), cmd195(-1, 3), cmd196(8))");
    EXPECT_FALSE(old_sound_slots_used);
}

TEST_F(SoundCommands, PauseHoldsTheEffectAndPlayResumesIt) {
    // "used id paused playing sample"
    auto paused = [] { return sound_slot_describe(sound_slot_with_id(3)).substr(0, 10); };
    run_fresh("do(cmd197(3, 0, 0), cmd198(3))");
    EXPECT_EQ(paused(), "-1 3 -1 -1");
    run_fresh("do(cmd197(3, 0, 0))");
    // A paused field of 0 is one character shorter than -1, so the ten-character cut takes in the
    // space that follows.
    EXPECT_EQ(paused(), "-1 3 0 -1 ");
    run_fresh("do(cmd197(3, -1, -1))");
    EXPECT_TRUE(sfx_is_playing(3)) << "restarted";
}

TEST_F(SoundCommands, MusicVolumeIsAByteOfTheMixersVolume) {
    struct Case {
        int32_t set, got;
    };
    // Values are clamped to 0..255 when set: 300 reads back as 255 and -20 as 0.
    const Case cases[] = {{300, 255}, {255, 255}, {128, 128}, {0, 0}, {-20, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(value_of("cmd187()", "cmd188(" + std::to_string(c.set) + ")"), c.got) << c.set;
}

TEST_F(SoundCommands, CurrentSongFollowsPlayAndStop) {
    current_song = -1;
    EXPECT_EQ(value_of("cmd203()", "cmd28(5)"), 5) << "a song without a file still becomes current";
    EXPECT_EQ(value_of("cmd203()", "cmd29()"), -1);
}

}  // namespace
