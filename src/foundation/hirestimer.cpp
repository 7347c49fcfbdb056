// hirestimer.cpp
#include "foundation/hirestimer.h"

#include <chrono>
#include <thread>

namespace {

// Provides a clock in seconds and a sleep, each called through a function pointer that starts at
// the system routine and can be swapped; the steady clock keeps time from jumping when the wall
// clock is set.
double system_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void system_sleep(int ms) {
    if (ms <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Never null, because the setter replaces null with the system routine.
TimerRoutine timer_routine = system_now;
SleepRoutine sleep_routine = system_sleep;

}  // namespace

double timer_now() { return timer_routine(); }

void sleep_ms(int ms) { sleep_routine(ms); }

void set_timer_routine(TimerRoutine routine) { timer_routine = routine ? routine : system_now; }

void set_sleep_routine(SleepRoutine routine) { sleep_routine = routine ? routine : system_sleep; }
