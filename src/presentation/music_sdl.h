// music_sdl.h - music and sound effects through SDL_mixer: one looping song
// at a time, and eight sound-effect slots, slot n playing on mixer channel n
#pragma once
#include <string>

constexpr int kSoundSlots = 8;

// Music state: -1 failed to start, 0 closed, 1 open.
int music_state();

void music_init();
void music_close();
// "music_sdl", the SDL and mixer versions, and the mixer's rate and decoders while open.
std::string music_get_info();
// Plays a song looping; format is a music format code (1 TRM songs are
// converted to a temporary MIDI file first). Nothing while the mixer is not open.
void music_play(const std::string& file, int format);
void music_stop();
void music_halt();
void music_resume();
void music_setvolume(double volume);  // 0.0..1.0
double music_getvolume();

void sound_init();
void sound_reset();
void sound_close();
// Loads a sound file into a slot for effect id: the slot, or -1.
int LoadSound(const std::string& file, int id);
int sound_slot_with_id(int id);
int sound_load_by_id(int id);
void sound_unload_slot(int slot);
int next_free_sound_slot();
// n is a slot when is_slot is set, else an effect id (sound_play loads it).
void sound_play(int n, bool loop, bool is_slot);
void sound_pause(int n, bool is_slot);
void sound_stop(int n, bool is_slot);
void sound_free(int id);
bool sound_playing(int n, bool is_slot);
// The mixer's channel-finished callback; runs on the audio thread.
void sound_channel_finished(int channel);
// "used id paused playing sample" of a slot ("" for no slot).
std::string sound_slot_describe(int slot);
// Two operations with no caller: one does nothing, one answers -1.
void sound_noop();
int sound_none();
