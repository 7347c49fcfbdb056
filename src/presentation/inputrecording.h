// inputrecording.h - recording every tick's keys and typed text to a file,
// with the random seed, and replaying such a file in place of the keyboard,
// so that a later run takes the same course.
//
// File: "TORVANELkeys", version 4 (int32), the seed (double), then one
// record per tick that had anything to say: tick number (int32), tick length
// (byte), N (byte), N pairs {scancode, state byte} of the keys that changed,
// the typed text's length (byte) and its bytes. All little-endian.
#pragma once
#include <string>

void start_recording_input(const std::string& filename);
void stop_recording_input();
void start_replaying_input(const std::string& filename);
// Logs a non-empty message at the level (above 1 is an error), then stops
// a running replay; the keyboard takes over from the next tick.
void stop_replaying_input(const std::string& message = "", int level = 1);
bool recording_input();
bool replaying_input();

// Per tick, from refresh_keys: after the keys and text are read, and in
// place of reading them.
void record_input_tick();
void replay_input_tick();

// Stops both and starts the tick counters over, as at the start of a run.
void reset_input_recording();

// Seeds the random generator and logs the seed, except while recording or
// replaying, whose seed stays in force.
void seed_random(double seed);
