// textslices.h - Text slices: wrapped, optionally outlined text with an
// optional blinking insertion cursor (text boxes, script strings)
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

struct Slice;

struct TextSliceData {
    int32_t col = 0;      // text colour; 0: UI colour 13
    int32_t bgcol = 0;    // background of plain text
    int32_t outline = 0;  // truth value: the outlined font
    std::string s;        // may hold line breaks (character 10)
    int32_t wrap = 0;     // truth value: words wrapped to the slice's width
    int32_t insert = 0;   // the cursor's character index in s, one per line break
    int32_t show_insert = 0;
    int32_t insert_tog = 0;  // cursor blink phase, flipped at every drawing
    int32_t first_line = 0;  // the first line drawn
    int32_t line_limit = 0;  // most lines drawn; 0: no limit
    int32_t line_count = 0;  // lines after wrapping, kept by WrapTextSlice
};

// ChangeTextSlice's text argument that keeps the text: characters 1 and 255.
extern const std::string kKeepSliceText;

// A Text slice with a copy of dat, as wide as its text.
Slice* NewTextSlice(Slice* parent, const TextSliceData& dat = {});
// The slice's record; null for a null slice (logged) or another type.
TextSliceData* GetTextSliceData(Slice* sl);
// Each argument left at its default keeps the property; outline and wrap
// of -1 or more are stored as truth values. The size follows the text.
void ChangeTextSlice(Slice* sl, const std::string& text = kKeepSliceText, int32_t col = -1, int32_t outline = -2,
                     int32_t wrap = -2, int32_t bgcol = -1);
// Height 10 per line drawn; a text that does not wrap also takes the width
// of the whole text in font 0. A wrapping text keeps the width it was given.
void UpdateTextSliceSize(Slice* sl);
// The lines to draw, from 0, and line_count: the text wrapped at 8 pixels a
// character to the slice's width (to the page's right edge from its X when
// narrower than a character), or as it is when it does not wrap.
void WrapTextSlice(Slice* sl, StrArray& lines);
