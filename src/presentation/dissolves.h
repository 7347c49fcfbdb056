// dissolves.h - a sprite partly gone: one step of a dissolve, drawn in place
// of a dying enemy
#pragma once
#include <cstdint>

struct Frame;

// Dissolve styles.
enum DissolveStyle : int32_t {
    DISSOLVE_SCATTER = 0,
    DISSOLVE_CHECKERBOARD = 1,
    DISSOLVE_DIAGONAL = 2,
    DISSOLVE_SINK = 3,
    DISSOLVE_SQUASH = 4,
    DISSOLVE_MELT = 5,
    DISSOLVE_VAPORISE = 6,
    DISSOLVE_STREAKS = 7,
    DISSOLVE_SQUEEZE = 8,
    DISSOLVE_SHRINK = 9,
    DISSOLVE_FLICKER = 10,
};

// A new Frame (one reference, always with a mask) showing src at step t of
// a dissolve of T ticks. Past the end (t > T), or when T <= 0, nothing of
// it shows; a negative t counts as 0; an unknown style gives a plain copy.
// The vaporise style draws from the program's random generator, so it
// repeats for the same seed. Null for a null src.
Frame* frame_dissolved(const Frame* src, int32_t T, int32_t t, int32_t style);

// The usual length of a dissolve in the style, from a base time in ticks.
int32_t default_dissolve_time(int32_t style, int32_t base);
