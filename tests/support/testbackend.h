// testbackend.h - the off-screen test backend as a built-in backend of the
// backend list, and a fake clock on which sleeping just advances time.
#pragma once
#include <vector>

#include "presentation/gfxbackend.h"
#include "support/testbackend_ops.h"

// Fills the backend table with the test backend's operations; true.
bool gfx_test_bind();

// The "test" backend descriptor (built in, no key-poll thread).
extern GfxBackendInfo test_backend;

// Puts the test backend first in the try order, freshly reset, and loads it
// (the window is not opened: init_backend or init_graphics does that).
void use_test_backend();

// The fake clock: timer_now gives its time; sleep_ms advances it and
// records the slice. The time starts at start_seconds.
void install_fake_clock(double start_seconds = 1000.0);
void remove_fake_clock();  // the system clock and sleep again
void advance_fake_clock(double seconds);
double fake_clock_now();
extern std::vector<int> fake_sleeps;  // every sleep, in ms

// Graphics started on the test backend with the fake clock, the frame
// pacing from its start; and all of it stopped and put back again.
void open_test_window();
void close_test_window();

// Where the test backend libraries were built.
const char* test_backend_library_dir();
