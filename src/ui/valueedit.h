// valueedit.h - a tick's keys turned into an edit of a number or a text
//
// Each routine is called once per tick by the screen that owns the value
// and draws it; none draws anything. A key counts on a new press or an
// auto-repeat (keyval 2 or more).
#pragma once
#include <cstdint>
#include <string>

// One number shared by every number editor's copy and paste.
extern int64_t number_clipboard;
// One text shared by every text editor's copy and paste.
extern std::string text_clipboard;

// The value edited in place: the more and less keys (scancodes; 0 none)
// wrap it through min..max, typed digits, Backspace, minus and plus edit it,
// and with use_clipboard copy and paste work. Without clamp_always a value
// outside the range stays as it is until a key edits it. With report_input
// the answer is whether a key edited the value, else whether it changed.
bool grab_int64(int64_t& value, int64_t min, int64_t max, int less_key = 0, int more_key = 0,
                bool report_input = false, bool use_clipboard = true, bool clamp_always = true);
bool grab_int(int32_t& value, int32_t min, int32_t max, int less_key = 0, int more_key = 0,
              bool report_input = false, bool use_clipboard = true, bool clamp_always = true);
// A number where 0 stands for none and any other stored value is the
// number + 1; Backspace on the number 0 makes it none. True when the stored
// value changed.
bool grab_zint(int32_t& value, int32_t min, int32_t max, int less_key = 0, int more_key = 0);
// A stored 0 (none), v > 0 for min + v - 1 in min..max, or v < 0 for
// top + v + 1 in bottom..top (top 1: no second range). True when the
// stored value changed.
bool grab_two_ranges(int32_t& value, int32_t min, int32_t max, int32_t top, int32_t bottom, int less_key = 0,
                     int more_key = 0);

// The text edited at the insertion point (0: before the first character; a
// negative one is the end): at most max_length characters. A line count of
// 1 is a single-line editor; more is a block whose lines wrap at wrap_width
// characters. Returns the wrapped line holding the insertion point (0 for a
// single line).
int edit_text(std::string& text, int& insertion_point, int max_length, int line_count = 1, int wrap_width = 40);
