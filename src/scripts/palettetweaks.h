// palettetweaks.h - edits of the master palette in memory that several
// script commands share; they show only after the palette is next set
#pragma once
#include <cstdint>

// Entries script_args[0] .. script_args[1] (each held to 0..255; nothing
// when the first is past the last) turn grey: each channel becomes the
// mean of the three, rounded to the nearest.
void greyscale_palette();
// Adds 4 * red, 4 * green and 4 * blue to entries first..last (within
// 0..255), each channel held to 0..255.
void tweak_palette(int32_t red, int32_t green, int32_t blue, int32_t first, int32_t last);
