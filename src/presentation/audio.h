// audio.h - what the rest of the program uses for music and sound effects,
// and how the files of songs and sound effects are found and recognised
#pragma once
#include <string>

// Music format codes, one bit each.
enum MusicFormat {
    FORMAT_TRM = 1,  // TRM, the kit's own songs (also any purely numeric extension)
    FORMAT_MIDI = 2,
    FORMAT_MOD = 4,
    FORMAT_OGG = 8,
    FORMAT_MP3 = 16,
    FORMAT_XM = 32,
    FORMAT_IT = 64,
    FORMAT_S3M = 128,
    FORMAT_WAV = 256,
};

extern const std::string musicbackend;  // the one music backend: "sdl"
extern std::string musicbackendinfo;    // its description, once audio started

void init_audio();   // also sets musicbackendinfo
void close_audio();
void reset_sfx();    // unloads every sound effect

void play_music_file(const std::string& file);
// Plays song n of the game, when it has one.
void play_song_by_number(int n);
double get_music_volume();           // 0.0..1.0
void set_music_volume(double volume);

void play_sfx(int num, bool loop);
void stop_sfx(int num);
void pause_sfx(int num);
void free_sfx(int num);
bool sfx_is_playing(int num);

bool is_wav_file(const std::string& file);
// A format code, or 0 for an empty name, a folder or an unknown extension (logged).
int music_format_of(const std::string& file);
// The file of song n in the working folder, or the old numbered song lump; "" when none.
std::string find_song_file(int n);
// The file of sound effect n in the working folder, or "".
std::string find_sfx_file(int n);
