// textfit.h - fitting a text into a width: shortening it with "...",
// centring 8-pixel text on a 320-pixel line, and numbers or captions as text
//
// Widths are measured in the plain font, without markup.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

// The text when it fits in the width; else "..." and as many of its last
// characters as the number of its first characters that fit beside "...".
std::string ellipsize_start(const std::string& text, int32_t width);
// The text when it fits; else as many of its first characters as fit
// beside "...", then "...".
std::string ellipsize_end(const std::string& text, int32_t width);
// The left x of the text in 8-pixel characters centred on centre_x, kept on
// a 320-pixel line (the right-hand limit wins for a text wider than it).
int32_t text_center_x(const std::string& text, int32_t centre_x);
// The text when the number is -1, else the number.
std::string number_or_text(int32_t number, const std::string& text);
// The caption at the index when the array has one there, else the index.
std::string caption_or_number(int32_t index, const StrArray& captions);
