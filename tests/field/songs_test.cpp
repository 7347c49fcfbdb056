// songs_test.cpp - the current song: played once until stopped, on the
// mixer's "dummy" driver, which plays for real with nothing to hear
#include "field/songs.h"

#include <SDL_mixer.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "field/runstate.h"
#include "presentation/audio.h"
#include "presentation/music_sdl.h"
#include "presentation/presentationhooks.h"
#include "support/fieldstate.h"

namespace {

// A silent four-channel module: one pattern of empty rows and one sample
// of two bytes.
std::string module_song() {
    std::string mod(20, '\0');  // title
    for (int s = 0; s < 31; ++s) {
        std::string header(30, '\0');
        if (s == 0) {
            header[23] = 1;  // length: 1 word
            header[25] = 64;  // volume
        }
        header[29] = 1;  // loop length 1 word: no loop
        mod += header;
    }
    mod += '\x01';            // one position
    mod += '\x7F';
    mod += std::string(128, '\0');  // position 0 plays pattern 0
    mod += "M.K.";
    mod += std::string(64 * 4 * 4, '\0');
    mod += std::string(2, '\0');  // the sample
    return mod;
}

class Songs : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        init_audio();
        write_test_file(game.folder + "song3.mod", module_song());
    }
    void TearDown() override {
        close_audio();
        reset_presentation_hooks();
        FieldTest::TearDown();
    }
};

TEST_F(Songs, TheCurrentSongIsNotStartedAgainUntilStopped) {
    ASSERT_EQ(music_state(), 1);
    playsong(3);
    EXPECT_EQ(current_song, 3);
    ASSERT_EQ(Mix_PlayingMusic(), 1) << read_log();

    music_halt();  // started again, it would play once more
    playsong(3);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "the song already current is left alone";

    stopsong();
    EXPECT_EQ(current_song, -1);
    playsong(3);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "after stopsong the same song plays again";
    stopsong();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(Songs, ASongWithoutAFileBecomesCurrentAndPlaysNothingNew) {
    playsong(3);
    playsong(8);
    EXPECT_EQ(current_song, 8);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "nothing new started";
    EXPECT_EQ(read_log().find("Could not load song"), std::string::npos);
}

}  // namespace
