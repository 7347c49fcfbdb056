// lineedit.h - one tick of editing a line of text, for the text prompts,
// the slice editor and hero naming; the lower layers reach it through the
// edit_line_string hook (foundation/services.h)
#pragma once
#include <string>

// Backspace newly pressed or repeating removes the last character; then
// the text typed this tick (8-bit characters) is appended and the result
// cut to maxlen characters (none below 0). True when the text changed.
bool field_edit_line_string(std::string& text, int maxlen);
