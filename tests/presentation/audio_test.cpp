// audio_test.cpp - music formats by name, and finding the files of songs and
// sound effects in the working folder
#include "presentation/audio.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/presentationhooks.h"
#include "support/tempdir.h"
#include "support/wavdata.h"

namespace {

// Points the global working folder and lump base into a temporary folder, so file lookups see just
// what a test puts there. Both globals are put back afterwards.
class AudioFiles : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Must be set before init_audio runs, so that SDL opens no real sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        saved = {workingdir, lumpbase};
        // The closing separator of the temporary path is cut off.
        workingdir = tmp.path().substr(0, tmp.path().size() - 1);
        // A base name without extension: the old song lumps are this name plus a number, as in
        // game.7.
        lumpbase = tmp.file("game");
    }
    void TearDown() override {
        close_audio();
        reset_presentation_hooks();  // init_audio fills the music description slot
        workingdir = saved[0];
        lumpbase = saved[1];
        TempDirTest::TearDown();
    }
    // One byte of content is enough for the lookup tests, which ask where a file is and not what
    // it holds.
    void touch(const std::string& name, const std::string& bytes = "x") { write_test_file(tmp.file(name), bytes); }
    std::array<std::string, 2> saved;
};

TEST_F(AudioFiles, MusicFormatOfName) {
    // A folder with a music extension must still give 0, so the name alone does not settle the
    // format.
    std::filesystem::create_directory(tmp.file("songs.ogg"));
    struct Case {
        std::string file;
        int code;
    };
    // Letter case is ignored, and a whole number as extension, even a negative one, means
    // FORMAT_TRM.
    const Case cases[] = {
        {"song2.OGG", FORMAT_OGG}, {"a.trm", FORMAT_TRM}, {"old.7", FORMAT_TRM},  {"old.-3", FORMAT_TRM},
        {"b.mid", FORMAT_MIDI},    {"c.mod", FORMAT_MOD}, {"d.Mp3", FORMAT_MP3},  {"e.xm", FORMAT_XM},
        {"f.it", FORMAT_IT},       {"g.s3m", FORMAT_S3M}, {"h.wav", FORMAT_WAV},  {"", 0},
        {"dir/", 0},               {"dir\\", 0},          {tmp.file("songs.ogg"), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(music_format_of(c.file), c.code) << c.file;
    EXPECT_EQ(read_log(), "") << "known formats and folders are not logged";
}

TEST_F(AudioFiles, UnknownExtensionsAreLogged) {
    struct Case {
        const char* file;
        const char* message;
    };
    // A number counts only in its normal spelling, so "05" is unknown although "5" would not be.
    // Without an extension the part after the dash is empty.
    const Case cases[] = {
        {"song.05", "unknown format: song.05 - 05"},  // five is written "5"
        {"song.txt", "unknown format: song.txt - txt"},
        {"song", "unknown format: song - "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(music_format_of(c.file), 0) << c.file;
        EXPECT_NE(read_log().find(c.message), std::string::npos) << c.file;
    }
}

TEST_F(AudioFiles, SongFilesInOrderOfPreference) {
    touch("song4.mp3");
    touch("song4.ogg");
    touch("SONG5.OGG");
    touch("song6.trm");
    touch("game.7");
    touch("song8.mid");
    touch("game.8");
    EXPECT_EQ(find_song_file(4), tmp.file("song4.mp3"));
    EXPECT_EQ(find_song_file(5), tmp.file("SONG5.OGG")) << "any letter case";
    EXPECT_EQ(find_song_file(6), tmp.file("song6.trm"));
    EXPECT_EQ(find_song_file(7), tmp.file("game.7")) << "the old numbered song lump";
    EXPECT_EQ(find_song_file(8), tmp.file("song8.mid")) << "a song file before the old lump";
    EXPECT_EQ(find_song_file(9), "");
}

TEST_F(AudioFiles, SongByNumberPlaysTheFoundFile) {
    // Neither file can be decoded, so the load error names the file that was picked. That shows
    // the mp3 was chosen and that its failure does not lead on to the ogg.
    touch("song4.mp3", "not an mp3");
    touch("song4.ogg", "not an ogg");
    init_audio();
    play_song_by_number(4);
    EXPECT_NE(read_log().find("Could not load song " + tmp.file("song4.mp3")), std::string::npos) << read_log();
    EXPECT_EQ(read_log().find("song4.ogg"), std::string::npos);
    play_song_by_number(9);
    EXPECT_EQ(read_log().find("song9"), std::string::npos) << "no song 9: nothing happens";
}

TEST_F(AudioFiles, SfxFileLookup) {
    EXPECT_EQ(find_sfx_file(3), "");
    touch("sfx3.wav");
    EXPECT_EQ(find_sfx_file(3), tmp.file("sfx3.wav"));
    // sfx3.wav is still there, so this checks the preference for ogg and the ignored letter case
    // together.
    touch("SFX3.OGG");
    EXPECT_EQ(find_sfx_file(3), tmp.file("SFX3.OGG")) << "ogg first";
    std::filesystem::create_directory(tmp.file("sfx4.ogg"));
    EXPECT_EQ(find_sfx_file(4), "") << "a folder is no sound file";
}

TEST_F(AudioFiles, WavFilesByTheirHeader) {
    touch("good.wav", wav_bytes(10));
    // The length is given because the text holds zero bytes; read as a C string it would end after
    // the fifth byte.
    touch("rifx.wav", std::string("RIFX\x10\0\0\0WAVEfmt ", 16));
    // Four bytes match the start of a header, but the file ends before the rest of it.
    touch("short.wav", "RIFF");
    touch("good.bin", wav_bytes(1));
    EXPECT_TRUE(is_wav_file(tmp.file("good.wav")));
    EXPECT_TRUE(is_wav_file(tmp.file("good.bin"))) << "the header decides, not the name";
    EXPECT_FALSE(is_wav_file(tmp.file("rifx.wav")));
    EXPECT_FALSE(is_wav_file(tmp.file("short.wav")));
    EXPECT_FALSE(is_wav_file(tmp.file("none.wav")));
}

}  // namespace
