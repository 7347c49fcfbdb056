// timecommands.cpp
#include "scripts/timecommands.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "field/plotstrings.h"
#include "field/plottimers.h"
#include "foundation/hirestimer.h"
#include "foundation/localclock.h"
#include "foundation/textutil.h"
#include "presentation/inputrecording.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

// Gives scripts the clock, the calendar, a fine time count and control of the shared timers table.
// Clock parts are cut from fixed columns of the local time and date texts, while fine time goes
// through wrapped_time_count to fit a 32-bit result. The timer commands check an id against the
// table's current size, so settimercount changes which ids the others accept.
constexpr double kTwo31 = 2147483648.0;
constexpr double kTwo32 = 4294967296.0;
constexpr int32_t kDefaultTimerSpeed = 18;

// Characters from..from + count - 1 (1-based) of a clock text as a number.
int32_t clock_field(const std::string& text, size_t from, size_t count) {
    // The test keeps substr from throwing on a short text, which gives 0 instead. With "14:05:09",
    // from 4 and count 2 give "05" and so 5.
    return from - 1 < text.size() ? text_to_int(text.substr(from - 1, count), 0) : 0;
}

void system_hour() { script_command_result = clock_field(local_time_text(), 1, 2); }
void system_minute() { script_command_result = clock_field(local_time_text(), 4, 2); }
void system_second() { script_command_result = clock_field(local_time_text(), 7, 2); }
void system_day() { script_command_result = clock_field(local_date_text(), 4, 2); }
void system_month() { script_command_result = clock_field(local_date_text(), 1, 2); }
void system_year() { script_command_result = clock_field(local_date_text(), 7, 4); }

// The count wraps after 2^32 units: about 49.7 days here and about 71.6 minutes for microseconds.
// Scripts should compare differences, not absolute values.
void milliseconds() { script_command_result = wrapped_time_count(timer_now(), 1000.0); }
void microseconds() { script_command_result = wrapped_time_count(timer_now(), 1000000.0); }

// Zero asks for a seed from the running timer, so it cannot serve as a fixed seed; other values
// seed the same way each time.
void seed_random_command() { seed_random(script_args[0] != 0 ? double(script_args[0]) : timer_now()); }

int32_t last_timer() { return int32_t(timers.size()) - 1; }
bool valid_timer(int32_t id) { return check_range_arg(id, 0, last_timer(), "timer ID", "", true, 4); }

// Arguments of -1 leave their field; a speed of -1 on a timer never set
// gives the default speed. Setting an expired timer runs it again at the
// speed it had.
void set_timer() {
    const int32_t id = script_args[0], count = script_args[1], speed = script_args[2];
    const int32_t trigger = script_args[3], string = script_args[4], flags = script_args[5];
    if (!valid_timer(id)) return;
    PlotTimer& t = timers[size_t(id)];
    if (count > -1) {
        t.count = count;
        // Drops the partly elapsed tick, so the new count starts afresh.
        t.ticks = 0;
    }
    if (speed > -1)
        t.speed = speed;
    else if (speed == -1 && t.speed == 0)
        t.speed = kDefaultTimerSpeed;
    if (trigger != -1) t.trigger = trigger;
    // Stored one higher, so that 0 can mean no string: string 0 is kept as 1. An invalid id keeps
    // the earlier string, and the rest of the command still runs.
    if (string != -1 && valid_plotstring_id(string, 4)) t.plotstring = string + 1;
    // Comes after the count is stored, so the string shows the new value.
    if (t.plotstring > 0) show_timer_count(t);
    if (flags != -1) t.flags = flags;
    // Undoes the form -(speed + 1): -19 becomes 18 again.
    if (t.speed < -1) t.speed = -(t.speed + 1);
}

void stop_timer() {
    // Only the speed changes, so the count can still be read. A later settimer with speed -1 finds
    // 0 here and uses the default.
    if (valid_timer(script_args[0])) timers[size_t(script_args[0])].speed = 0;
}

void read_timer() {
    if (valid_timer(script_args[0])) script_command_result = timers[size_t(script_args[0])].count;
}

void suspend_timers() {
    for (PlotTimer& t : timers) t.paused = -1;
}

void resume_timers() {
    for (PlotTimer& t : timers) t.paused = 0;
}

// The table keeps its timers; new ones start empty. Asking for none leaves
// one timer, emptied.
void set_timer_count() {
    const int32_t n = script_args[0];
    if (!check_range_arg(n, 0, kMaxPlotTimers, "number of timers", "", true, 5)) return;
    // Never resized to zero, so timers[0] exists even after a request for none.
    timers.resize(size_t(n > 0 ? n : 1));
    if (n == 0) timers[0] = PlotTimer{};
}

const ScriptCommandEntry kCommands[] = {
    {108, seed_random_command, 1, "seedrandom"},
    {200, system_hour, 0, "systemhour"},
    {201, system_minute, 0, "systemminute"},
    {202, system_second, 0, "systemsecond"},
    {226, system_day, 0, "systemday"},
    {227, system_month, 0, "systemmonth"},
    {228, system_year, 0, "systemyear"},
    {260, set_timer, 6, "settimer"},
    {261, stop_timer, 1, "stoptimer"},
    {262, read_timer, 1, "readtimer"},
    {273, milliseconds, 0, "milliseconds"},
    {415, suspend_timers, 0, "suspendtimers"},
    {416, resume_timers, 0, "resumetimers"},
    {470, set_timer_count, 1, "settimercount"},
    {542, microseconds, 0, "microseconds"},
};

}  // namespace

int32_t wrapped_time_count(double t, double per_second) {
    const double units = t * per_second;
    // Infinite values end here too; they could not be converted to an integer.
    if (!std::isfinite(units)) return 0;
    // Shifts the range up to start at 0, wraps it, and shifts it back below. 2^31 units become
    // 2^32, wrap to 0 and come out as -2^31.
    double wrapped = std::fmod(units + kTwo31, kTwo32);
    // fmod keeps the sign of its first operand, so times far below zero need one more turn to land
    // in 0..2^32.
    if (wrapped < 0) wrapped += kTwo32;
    // Rounding the top of the range reaches 2^31, which is -2^31 again.
    double count = std::nearbyint(wrapped - kTwo31);
    if (count >= kTwo31) count -= kTwo32;
    return int32_t(count);
}

void register_time_commands() { register_command_family(kCommands); }
