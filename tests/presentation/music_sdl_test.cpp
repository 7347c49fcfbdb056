// music_sdl_test.cpp - the mixer backend on SDL's "dummy" audio driver: the
// mixer opens and plays for real, with nothing to hear. The tests check slot
// bookkeeping, the TRM conversions and the streams, not sound.
#include "presentation/music_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/audio.h"
#include "presentation/gfxbackend.h"
#include "presentation/presentationhooks.h"
#include "presentation/sdlstreams.h"
#include "support/exitguard.h"
#include "support/tempdir.h"
#include "support/wavdata.h"

namespace {

class AudioTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        saved_tmpdir = tmpdir;
        saved_workingdir = workingdir;
        tmpdir = tmp.path();
        workingdir = tmp.path().substr(0, tmp.path().size() - 1);
    }
    void TearDown() override {
        close_audio();
        tmpdir = saved_tmpdir;
        workingdir = saved_workingdir;
        reset_presentation_hooks();
        TempDirTest::TearDown();
    }
    // sfx<id>.wav in the working folder, ms long.
    void write_sfx(int id, int ms = 10) { write_test_file(tmp.file("sfx" + std::to_string(id) + ".wav"), wav_bytes(ms)); }
    std::string saved_tmpdir, saved_workingdir;
};

TEST_F(AudioTest, BackendInfoNamesTheMixerAndItsRate) {
    init_audio();
    ASSERT_EQ(music_state(), 1);
    EXPECT_EQ(musicbackendinfo.rfind("music_sdl", 0), 0u) << musicbackendinfo;
    EXPECT_NE(musicbackendinfo.find(", SDL 1.2."), std::string::npos) << "no graphics backend is sdl: " << musicbackendinfo;
    EXPECT_NE(musicbackendinfo.find("SDL_Mixer 1.2."), std::string::npos) << musicbackendinfo;
    EXPECT_NE(musicbackendinfo.find("(22050Hz, Music decoders:"), std::string::npos) << musicbackendinfo;
    EXPECT_NE(musicbackendinfo.find(" Sample decoders:"), std::string::npos) << musicbackendinfo;
    EXPECT_NE(read_log().find(musicbackendinfo), std::string::npos) << "logged as information";
    EXPECT_EQ(music_get_info(), musicbackendinfo);
    close_audio();
    EXPECT_EQ(music_state(), 0);
    EXPECT_EQ(music_get_info().find("Hz"), std::string::npos) << "no rate while closed";
}

TEST_F(AudioTest, NinthEffectReusesTheNextIdleSlotAfterTheCursor) {
    for (int id = 10; id <= 20; ++id) write_sfx(id);
    init_audio();
    for (int id = 10; id < 18; ++id) {
        ASSERT_EQ(sound_load_by_id(id), id - 10);
        if (id != 13 && id != 15) play_sfx(id, true);
    }
    // Slots 3 and 5 neither play nor are paused; the ninth takes one of them,
    // and the tenth the other, as the cursor has moved past the first.
    int first = sound_load_by_id(18);
    ASSERT_TRUE(first == 3 || first == 5) << first;
    EXPECT_EQ(sound_slot_with_id(first == 3 ? 13 : 15), -1) << "its old effect is gone";
    EXPECT_EQ(sound_slot_with_id(18), first);
    int second = sound_load_by_id(19);
    EXPECT_EQ(second, first == 3 ? 5 : 3);
    EXPECT_EQ(read_log().find("no more sound slots"), std::string::npos);

    play_sfx(18, true);
    play_sfx(19, true);
    for (int slot = 0; slot < kSoundSlots; ++slot) ASSERT_TRUE(sound_playing(slot, true)) << slot;
    EXPECT_EQ(sound_load_by_id(20), -1);
    EXPECT_NE(read_log().find("LoadSound(\"" + tmp.file("sfx20.wav") + "\", 20) no more sound slots available"),
              std::string::npos)
        << read_log();
    for (int slot = 0; slot < kSoundSlots; ++slot) EXPECT_TRUE(sound_playing(slot, true)) << "nothing was freed";
}

TEST_F(AudioTest, PlayResumesAPausedEffectAndStopEndsIt) {
    write_sfx(1);
    init_audio();
    play_sfx(1, true);
    int slot = sound_slot_with_id(1);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(sfx_is_playing(1));
    // The mixer marks a paused channel with SDL's tick count, which reads 0
    // in the first millisecond after SDL starts: a pause then would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    pause_sfx(1);
    EXPECT_EQ(Mix_Paused(slot), 1);
    EXPECT_EQ(sound_slot_describe(slot).substr(0, 12), "-1 1 -1 -1 0");
    play_sfx(1, true);
    EXPECT_EQ(Mix_Paused(slot), 0);
    EXPECT_EQ(Mix_Playing(slot), 1);
    EXPECT_EQ(sound_slot_describe(slot).substr(0, 11), "-1 1 0 -1 0");
    stop_sfx(1);
    EXPECT_FALSE(sfx_is_playing(1));
    EXPECT_EQ(Mix_Playing(slot), 0);
    EXPECT_EQ(sound_slot_with_id(1), slot) << "a stopped effect stays loaded";
    free_sfx(1);
    EXPECT_EQ(sound_slot_with_id(1), -1);
    EXPECT_FALSE(sfx_is_playing(1));
}

TEST_F(AudioTest, OneShotEffectReadsNotPlayingOnceDone) {
    write_sfx(2);
    init_audio();
    play_sfx(2, false);
    ASSERT_GE(sound_slot_with_id(2), 0);
    ASSERT_TRUE(sfx_is_playing(2));
    // The mixer reports the end of a channel through the finished callback;
    // halting the channel behind our back makes it do so at once, so no test
    // has to wait for the audio thread.
    Mix_HaltChannel(sound_slot_with_id(2));
    EXPECT_FALSE(sfx_is_playing(2));
    EXPECT_EQ(sound_slot_with_id(2), 0) << "still loaded";
}

TEST_F(AudioTest, ChannelFinishedClearsOnlyItsSlot) {
    write_sfx(4);
    write_sfx(5);
    init_audio();
    play_sfx(4, true);
    play_sfx(5, true);
    int a = sound_slot_with_id(4), b = sound_slot_with_id(5);
    sound_channel_finished(-1);
    sound_channel_finished(kSoundSlots);
    EXPECT_TRUE(sfx_is_playing(4));
    EXPECT_TRUE(sfx_is_playing(5));
    sound_channel_finished(a);
    EXPECT_FALSE(sfx_is_playing(4));
    EXPECT_TRUE(sfx_is_playing(5));
    EXPECT_TRUE(sound_playing(b, true));
    reset_sfx();
    EXPECT_EQ(sound_slot_with_id(5), -1);
    EXPECT_FALSE(sound_playing(b, true));
}

TEST_F(AudioTest, LoadSoundRefusesMissingAndBrokenFiles) {
    write_test_file(tmp.file("broken.wav"), "RIFF....WAVEjunk");
    init_audio();
    EXPECT_EQ(LoadSound("", 1), -1);
    EXPECT_EQ(LoadSound(tmp.file("none.wav"), 1), -1);
    EXPECT_EQ(LoadSound(tmp.file("broken.wav"), 1), -1);
    EXPECT_EQ(sound_load_by_id(99), -1) << "no sfx99 file";
    play_sfx(99, false);  // nothing to play, nothing breaks
    EXPECT_FALSE(sfx_is_playing(99));
    EXPECT_EQ(sound_slot_describe(8), "");
}

// A 1000-byte song whose one note is n.
std::string trm_song(int note) {
    std::string song = "CBMF";
    song += {'\x10', static_cast<char>(note), '\x8F', '\x20', '\x00'};
    song.resize(1000, '\x7F');  // after the end command: never read
    return song;
}

TEST_F(AudioTest, TrmSongIsConvertedOnceUntilTheFileChanges) {
    expect_logged_errors();  // without a MIDI patch set the converted song cannot play, which is logged
    const std::string song = tmp.file("song3.trm");
    const std::string midi = tmp.file("song3.trm-3e8.tmd");
    write_test_file(song, trm_song(0x3C));
    init_audio();
    play_music_file(song);
    ASSERT_TRUE(test_file_exists(midi));
    EXPECT_NE(read_test_file(midi).find(std::string("\x90\x3C\x60", 3)), std::string::npos);

    write_test_file(midi, "marker");  // a second play of the same file uses what is there
    play_music_file(song);
    EXPECT_EQ(read_test_file(midi), "marker");

    // Rewritten at the same length: converted again.
    write_test_file(song, trm_song(0x3D));
    std::filesystem::last_write_time(song, std::filesystem::last_write_time(song) + std::chrono::seconds(5));
    play_music_file(song);
    EXPECT_NE(read_test_file(midi).find(std::string("\x90\x3D\x60", 3)), std::string::npos);

    // The same name and length from another folder is another song.
    std::filesystem::create_directory(tmp.file("other"));
    std::string other = tmp.file("other/song3.trm");
    write_test_file(other, trm_song(0x3E));
    std::filesystem::last_write_time(other, std::filesystem::last_write_time(song));
    play_music_file(other);
    EXPECT_NE(read_test_file(midi).find(std::string("\x90\x3E\x60", 3)), std::string::npos);

    close_audio();
    EXPECT_FALSE(test_file_exists(midi)) << "deleted at close";
}

TEST_F(AudioTest, ClosedMixerIsSilentAndKeepsTheVolume) {
    write_test_file(tmp.file("song1.trm"), trm_song(0x3C));
    set_music_volume(0.75);
    play_music_file(tmp.file("song1.trm"));
    EXPECT_FALSE(test_file_exists(tmp.file("song1.trm-3e8.tmd")));
    EXPECT_EQ(read_log(), "");
    EXPECT_DOUBLE_EQ(get_music_volume(), 0.75);
    init_audio();
    EXPECT_DOUBLE_EQ(get_music_volume(), 0.5) << "64 of 128 when the mixer opens";
    set_music_volume(0.25);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    close_audio();
    EXPECT_DOUBLE_EQ(get_music_volume(), 0.25);
    set_music_volume(2.0);
    EXPECT_DOUBLE_EQ(get_music_volume(), 1.0);
}

TEST_F(AudioTest, SongThatCannotLoadIsLogged) {
    write_test_file(tmp.file("bad.ogg"), "not a song");
    init_audio();
    play_music_file(tmp.file("bad.ogg   "));
    EXPECT_NE(read_log().find("Could not load song " + tmp.file("bad.ogg") + " : "), std::string::npos) << read_log();
    play_music_file(tmp.file("missing.ogg"));
    EXPECT_NE(read_log().find("Could not load song " + tmp.file("missing.ogg") + " (SDL_RWFromFile failed)"),
              std::string::npos);
    EXPECT_EQ(safe_RWops_count(), 0) << "the failed song's stream was closed";
}

TEST_F(AudioTest, AudioThatCannotStartLeavesMusicSilent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_PROGRAM_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
            write_test_file(tmp.file("song1.trm"), trm_song(0x3C));
            write_sfx(1);
            init_audio();
            play_music_file(tmp.file("song1.trm"));
            play_sfx(1, false);
            bool silent = music_state() == -1 && !test_file_exists(tmp.file("song1.trm-3e8.tmd")) &&
                          !sfx_is_playing(1) && read_log().find("Can't ") != std::string::npos;
            close_audio();
            std::exit(silent ? 0 : 1);
        }, 0, "");
}

}  // namespace
