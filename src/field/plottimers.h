// plottimers.h - the countdown timers scripts set (16 until a script asks
// for another number): each counts units of speed ticks down, may show its
// time in a script string, and on running out starts a script or ends the
// game
#pragma once
#include <cstdint>
#include <vector>

constexpr int kPlotTimers = 16;     // timers at start
constexpr int kMaxPlotTimers = 100000;  // the most a script may ask for

// PlotTimer::trigger values below 0.
constexpr int32_t kTimerGameOver = -2;
constexpr int32_t kTimerNoTrigger = -1;

// PlotTimer::flags.
constexpr int32_t kTimerEndsBattle = 1;
constexpr int32_t kTimerRunsInBattle = 2;
constexpr int32_t kTimerStored = 4;  // kept with the timer; the update does not test it

// Timer modes.
constexpr int kTimerModeMap = 0;
constexpr int kTimerModeBattle = 1;

struct PlotTimer {
    int32_t count = 0;  // units left; below 0 expired
    int32_t speed = 0;  // ticks per unit: > 0 running, 0 not set, < 0 expired (-speed - 1)
    int32_t ticks = 0;  // counted in the current unit
    int32_t trigger = 0;  // -2 game over, -1 nothing, else a script trigger number
    int32_t flags = 0;
    int32_t plotstring = 0;  // script string id + 1 showing the time; 0 none
    int32_t paused = 0;      // non-zero: it does not advance
    int32_t finish_tick = 0;  // tick_count when it expired
};

// Indices 0 .. size - 1; never empty.
extern std::vector<PlotTimer> timers;

// Once per tick: mode 0 from the field's loop, 1 from the battle's.
void update_plot_timers(int mode);
// True when the timer must not advance in the mode: in battle unless it
// has flag 2; on the map never.
bool timer_inactive_in_mode(int mode, const PlotTimer& timer);
// The battle's tick: update_plot_timers(1), then true when a timer with
// flag 1 has expired, which ends the battle.
bool timers_end_battle();

// Every field but the finish tick back to 0.
void reset_plot_timers();

// The timer's remaining time into the script string it shows it in, when
// that is one of the script strings.
void show_timer_count(const PlotTimer& timer);
