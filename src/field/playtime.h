// playtime.h - the play-time clock kept in the general data (days, hours,
// minutes, seconds), advanced by every loop that lets game time pass, and
// the checkpoint screenshots taken on its ticks
#pragma once
#include <cstdint>
#include <string>

// The whole-second clock value of the last play-time step; 0 at start.
extern double playtime_last_second;
// The number of the next checkpoint screenshot; 0 at start.
extern int32_t checkpoint_count;

// Once per tick of every loop that lets time pass: one second more once a
// second has gone by (never more than one a call, so a stalled machine or
// a clock that jumps does not add hours); days stop at 32767. Then, with
// "-autosnap", a checkpoint on every autosnap-th frame tick.
void update_play_time();
// "1 day 2 minutes ": each unit of at least 1 with its word and a blank.
std::string playtime_string(int32_t days, int32_t hours, int32_t minutes);
// "checkpoint" + the counter in at least five digits + ".bmp" in the
// folder the program started in; then the counter goes up.
void save_checkpoint_screenshot();

// The clock the play time reads, in seconds; null puts CLOCK_MONOTONIC back.
using PlaytimeClock = double (*)();
void set_playtime_clock(PlaytimeClock clock);
