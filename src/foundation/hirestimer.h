// hirestimer.h - the high-resolution monotonic clock in seconds, and sleeping.
//
// Both go through replaceable routines so that tests (and input replay) can
// run on a clock of their own: a fake sleep just advances a fake clock.
#pragma once

// Seconds from an arbitrary fixed point, as a double.
double timer_now();
// Sleeps ms milliseconds (0 yields the processor).
void sleep_ms(int ms);

using TimerRoutine = double (*)();
using SleepRoutine = void (*)(int ms);
// Null puts the system's routine back.
void set_timer_routine(TimerRoutine routine);
void set_sleep_routine(SleepRoutine routine);
