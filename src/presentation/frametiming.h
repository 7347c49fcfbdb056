// frametiming.h - the tick pacing of every loop: setwait at the top of a
// tick, dowait at its end sleeps until the deadline while the backend
// processes window events.
#pragma once

// Sets the tick deadline ms milliseconds on (carried over from the last
// one, but kept between 17 ms and 1.5 ticks ahead of now) and the optional
// second deadline (0: the tick length).
void setwait(int ms, int second_ms = 0);
// Waits for the tick deadline; true when the second deadline has passed.
bool dowait();
// Completed dowait calls since start.
int tickcount();
// Off: setwait does nothing and dowait returns at once.
void set_speed_control(bool on);
bool speed_control();

// Puts the deadlines, the counter and the flags back to their start values.
void reset_frame_timing();
