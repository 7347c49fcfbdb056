// plottimers.cpp
#include "field/plottimers.h"

#include <climits>

#include "field/fieldhooks.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "gamedata/durations.h"

// Counts the script timers down once a tick and acts when one runs out. Ticks gather until they
// reach speed, then one unit leaves count; when count falls below 0 the speed turns negative,
// which both stops the timer and marks it as expired for timers_end_battle.
std::vector<PlotTimer> timers(kPlotTimers);

namespace {

const char* const kTimerPattern = " %m: %S";

// The script string the timer shows its time in, or null: ids past the
// 100 strings are ignored.
PlotString* shown_string(const PlotTimer& t) {
    if (t.plotstring < 1 || t.plotstring > kPlotStrings) return nullptr;
    return &plotstrings[size_t(t.plotstring - 1)];
}

}  // namespace

bool timer_inactive_in_mode(int mode, const PlotTimer& timer) {
    return mode == kTimerModeBattle && (timer.flags & kTimerRunsInBattle) == 0;
}

void update_plot_timers(int mode) {
    for (int i = 0; i < int(timers.size()); ++i) {
        PlotTimer& t = timers[size_t(i)];
        if (t.paused != 0 || t.speed <= 0 || timer_inactive_in_mode(mode, t)) continue;
        PlotString* shown = shown_string(t);
        // An empty string is filled at once, without waiting for the first unit to pass.
        if (shown && shown->text.empty()) shown->text = format_duration(t.count, kTimerPattern);
        if (t.ticks < INT32_MAX) ++t.ticks;
        if (t.ticks < t.speed) continue;
        if (t.count > INT32_MIN) --t.count;
        t.ticks = 0;
        // A count of 0 is still shown and lasts a full unit: count 2 at speed 18 expires after 54
        // ticks, not 36.
        if (t.count >= 0) show_timer_count(t);
        if (t.count >= 0) continue;
        t.finish_tick = tick_count;
        // Speed 18 becomes -19, and the same sum turns -19 back into 18, so the old speed is not
        // lost.
        t.speed = -t.speed - 1;
        if (t.trigger == kTimerGameOver) {
            // Game over: the later timers wait for the next tick, if the game goes on.
            party_died = 1;
            quit_request = 1;
            return;
        }
        if (t.trigger >= 0) {
            trigger_script(t.trigger, false, "timer", "");
            // The script gets the timer's index, so one script can serve several timers.
            trigger_script_arg(0, i, "id");
        }
    }
}

bool timers_end_battle() {
    update_plot_timers(kTimerModeBattle);
    for (const PlotTimer& t : timers)
        if (t.speed < 0 && (t.flags & kTimerEndsBattle) != 0) return true;
    return false;
}

void reset_plot_timers() {
    for (PlotTimer& t : timers) {
        const int32_t finished = t.finish_tick;
        t = PlotTimer{};
        t.finish_tick = finished;
    }
}

void show_timer_count(const PlotTimer& timer) {
    if (PlotString* shown = shown_string(timer)) shown->text = format_duration(timer.count, kTimerPattern);
}
