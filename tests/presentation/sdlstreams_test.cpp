// sdlstreams_test.cpp - SDL streams over files and lumps, and the safe-stream registry
#include "presentation/sdlstreams.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/lumpindex.h"
#include "support/lumpbuilder.h"
#include "support/tempdir.h"
#include "support/wavdata.h"

namespace {

using SdlStreams = TempDirTest;

TEST_F(SdlStreams, SafeStreamClosesOnceAndReportsASecondClose) {
    write_test_file(tmp.file("data.bin"), "0123456789");
    SDL_RWops* rw = file_RWops(tmp.file("data.bin"));
    ASSERT_NE(rw, nullptr);
    char buf[4] = {};
    // Three bytes before the end of a 10-byte file is position 7, so the read of 4 that follows
    // gets only 3.
    EXPECT_EQ(SDL_RWseek(rw, -3, RW_SEEK_END), 7);
    EXPECT_EQ(SDL_RWread(rw, buf, 1, 4), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(SDL_RWwrite(rw, buf, 1, 1), -1) << "read-only";
    // Registering returns the same stream, not a wrapper around it, and raises the count of open
    // safe streams.
    EXPECT_EQ(safe_RWops(rw), rw);
    EXPECT_EQ(safe_RWops_count(), 1);
    safe_RW_close(rw);
    EXPECT_EQ(safe_RWops_count(), 0);
    safe_RW_close(rw);  // no longer registered: left alone
    // The empty log shows that the second safe_RW_close was silent. The message below comes from
    // running the close hook directly, which skips that check.
    EXPECT_EQ(read_log(), "");
    EXPECT_EQ(safe_RW_close_hook(rw), 0);  // a close routine run a second time
    EXPECT_NE(read_log().find("caught double-close of safe_SDL_RWops: maybe failed to use safe_RW_close?"),
              std::string::npos);
    EXPECT_EQ(file_RWops(tmp.file("missing.bin")), nullptr);
}

TEST_F(SdlStreams, LumpStreamReadsOneLump) {
    // The lump under test lies between two others, so a read that strays over either edge would
    // return their letters.
    write_test_file(tmp.file("game.rpg"), lump_entry("first.txt", "abc") + lump_entry("second.txt", "0123456789") +
                                              lump_entry("third.txt", "xyz"));
    LumpIndex* index = indexlumpfile(tmp.file("game.rpg"), true);
    ASSERT_NE(index, nullptr);
    SDL_RWops* rw = lump_RWops(LumpIndex_find(*index, "second.txt"));
    ASSERT_NE(rw, nullptr);
    char buf[16] = {};
    // SDL_RWread counts objects, not bytes: three objects of 2 bytes are the six characters
    // checked next.
    EXPECT_EQ(SDL_RWread(rw, buf, 2, 3), 3);
    EXPECT_EQ(std::string(buf, 6), "012345");
    EXPECT_EQ(SDL_RWseek(rw, -2, RW_SEEK_END), 8);
    // The position is 8 in a lump of 10 bytes. Asking for 16 must stop after 2, although the file
    // itself goes on with the third lump.
    EXPECT_EQ(SDL_RWread(rw, buf, 1, 16), 2) << "no further than the lump's end";
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(SDL_RWtell(rw), 10);
    EXPECT_EQ(SDL_RWseek(rw, 3, RW_SEEK_SET), 3);
    EXPECT_EQ(SDL_RWseek(rw, 2, RW_SEEK_CUR), 5);
    EXPECT_EQ(SDL_RWwrite(rw, "q", 1, 1), -1) << "read-only";
    // The stream is closed before the index is deleted, because the lump it reads belongs to that
    // index.
    EXPECT_EQ(SDL_RWclose(rw), 0);
    EXPECT_EQ(lump_RWops(nullptr), nullptr);
    delete_lump_index(index);
}

TEST_F(SdlStreams, MixerLoadsASampleFromAFolderLump) {
    // The dummy driver lets the test run without a sound device. It has to be chosen before
    // SDL_Init, which opens the audio driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0);
    std::string folder = tmp.file("game");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    write_test_file(folder + "/sfx1.wav", wav_bytes(10));
    LumpIndex* index = index_folder_as_lumps(folder);
    ASSERT_NE(index, nullptr);
    Lump* lump = LumpIndex_find(*index, "sfx1.wav");
    ASSERT_NE(lump, nullptr);
    // The argument 1 hands the stream over to the mixer, so the test must not close it again.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(lump_RWops(lump), 1);  // closes the stream itself
    EXPECT_NE(chunk, nullptr) << Mix_GetError();
    EXPECT_EQ(lump->opencount, 0) << "the stream's close closed the lump";
    // A failed EXPECT does not end the test, so chunk may be null here. The sample is freed while
    // the mixer is still open.
    if (chunk) Mix_FreeChunk(chunk);
    delete_lump_index(index);
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace
