// tagtexts.h - tags and numbers as text: a tag condition's caption, the
// game's tag names, on/off and percentages
#pragma once
#include <cstdint>
#include <string>

// "" for 0, "Never" for 1, "Always" for -1, else the name of tag |t|.
std::string tag_condition_caption(int32_t t);
// Record t of the ".tmn" lump: a counted string of at most 20 characters.
void save_tag_name(const std::string& name, int32_t t);
std::string on_off_text(int32_t v);  // "ON" for v >= 0, "OFF" below
// (Choosing between two texts by a flag is choose_text, foundation/textutil.h.)
// 100 * x with digits significant digits, no trailing zeros, then "%":
// (0.125, 3) "12.5%", (1.5, 3) "150%", (0, 3) "0%".
std::string format_percent(double x, int digits);
