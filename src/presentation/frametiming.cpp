// frametiming.cpp
#include "presentation/frametiming.h"

#include <algorithm>
#include <cmath>

#include "foundation/debuglog.h"
#include "foundation/hirestimer.h"
#include "presentation/gfxbackend.h"

namespace {

bool speed_on = true;
double tick_deadline = 0.0;
double second_deadline = 0.0;
bool setwait_called = false;
int ticks = 0;

// Upper bound first: a deadline is never more than 1.5 ticks ahead, even when
// that is nearer than the 17 ms floor.
double clamp_deadline(double value, double low, double high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

}  // namespace

void setwait(int ms, int second_ms) {
    if (!speed_on) return;
    double now = timer_now();
    // Adding to the old deadline instead of to now absorbs small delays: with ms = 55, a tick
    // begun 3 ms late still ends 55 ms after the last deadline. After a long stall the sum lies in
    // the past, and the floor restarts the pacing from now.
    tick_deadline = clamp_deadline(tick_deadline + ms / 1000.0, now + 0.017, now + ms / 667.0);
    if (second_ms == 0) second_ms = ms;
    // A second deadline still ahead is left alone, so it can span several ticks.
    if (now > second_deadline)
        second_deadline = clamp_deadline(second_deadline + second_ms / 1000.0, now + 0.017, now + second_ms / 667.0);
    setwait_called = true;
}

bool dowait() {
    if (!speed_on) {
        ++ticks;
        return true;
    }
    double now;
    while ((now = timer_now()) <= tick_deadline) {
        long ms = std::lround((tick_deadline - now) * 1000.0);
        // Short sleeps keep io_waitprocessing running during the wait. The lower bound stops a
        // remainder under half a millisecond, which rounds to 0, from spinning.
        sleep_ms(static_cast<int>(std::clamp(ms, 1L, 5L)));
        if (gfx_backend_slots.io_waitprocessing) gfx_backend_slots.io_waitprocessing();
    }
    if (setwait_called)
        setwait_called = false;
    else
        debug("dowait called without setwait");
    ++ticks;
    return now >= second_deadline;
}

int tickcount() { return ticks; }

void set_speed_control(bool on) { speed_on = on; }

bool speed_control() { return speed_on; }

void reset_frame_timing() {
    speed_on = true;
    tick_deadline = 0.0;
    second_deadline = 0.0;
    setwait_called = false;
    ticks = 0;
}
