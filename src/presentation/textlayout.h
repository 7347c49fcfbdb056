// textlayout.h - laying marked-up text out in lines, measuring it, and
// finding the character under a point
//
// Markup (when tags are on): ${F n} font, ${K n} colour, ${KP n} 16-colour
// palette, ${LM n} and ${RM n} margins, written without blanks as ${K12}.
// A backspace followed by "{" hides everything up to the next "}". Bytes
// 15, 16 and 17 are dropped with the byte after each.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/palette16.h"

struct Font;

// 999999 as an end character or a width means "all" and "unlimited".
constexpr int32_t TEXT_ALL = 999999;

// The text render state.
struct PrintStrState {
    const Font* font = nullptr;
    const Font* initial_font = nullptr;  // what ${F-1} goes back to
    int32_t bgcolor = 0;                 // drawn for glyph pixel 0 when opaque
    int32_t fgcolor = 0;                 // glyph pixel 1; -1: colours from the palette
    int32_t initial_fgcolor = 0;         // what ${K-1} goes back to
    bool opaque = false;                 // main-layer glyphs drawn with their background
    int32_t leftmargin = 0;              // added to lines begun by wrapping
    int32_t rightmargin = 0;             // a line overflows past startx + rightmargin
    int32_t x = 0;
    int32_t y = 0;                       // once a line is laid out: its bottom
    int32_t startx = 0;
    int32_t charnum = 0;                 // next character to lay out
    Palette16 localpal{};                // glyph pixels are mapped through this
};

// A laid-out line: characters and the state changes between them, in order.
// Every line ends with SetX (where the next line starts) and SetCharnum.
enum class TextOp : uint8_t {
    Char,            // value: the character code
    SetX,
    SetLeftMargin,
    SetRightMargin,
    SetFgColor,
    SetPalEntry1,    // entry 1 of the local palette
    SetCharnum,
    SwitchPalette,   // value: 16-colour palette number
    SwitchFont,      // font
};
struct TextCmd {
    TextOp op;
    int32_t value;
    const Font* font;
};
using TextLine = std::vector<TextCmd>;

// The index of the closing "}" of a valid tag at pos (letters upper-cased),
// else 0.
size_t parse_markup_tag(const std::string& text, size_t pos, std::string& letters, int32_t& number);

// The line that starts at state.charnum and state.x. With marktags, each
// consumed tag, hidden span or dropped byte is followed by SetCharnum to
// the index just past it.
TextLine layout_text_fragment(const std::string& text, int32_t endchar, PrintStrState state, int32_t& line_end_x,
                              int32_t& line_height, int32_t wide, bool withtags, bool withnewlines,
                              bool marktags = false);
// Pen arithmetic is done in 64 bits and saturated back to 32.
inline int32_t text_coord(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
// Applies one command to the state without drawing (a character moves x).
void apply_text_command(PrintStrState& state, const TextCmd& cmd);

struct TextLayoutSummary {
    int32_t endy = 0;         // pen y after the last line
    int32_t w = 0;            // largest line end x
    int32_t charnum = 0;      // reached
    int32_t lastw = 0;        // end x of the last line
    int32_t lasth = 0;        // height of the last line
    int32_t lines = 0;
    const Font* finalfont = nullptr;
};

struct TextPointResult {
    int32_t charnum = 0;
    bool exact = false;       // on a character, or on the space or newline ending its line
    int32_t x = 0;            // left edge of that character
    int32_t y = 0;            // top of its line
    int32_t fontheight = 0;
    int32_t lineheight = 0;
};

void find_text_char_position(TextLayoutSummary* out, const std::string& text, int32_t endchar, int32_t wide,
                             int32_t fontnum, bool withtags, bool withnewlines);
// Width of the widest line, including the font's x offset.
int32_t textwidth(const std::string& text, int32_t fontnum = 0, bool withtags = true, bool withnewlines = true);
void find_point_in_text(TextPointResult* out, int32_t px, int32_t py, const std::string& text, int32_t wide,
                        int32_t startx, int32_t starty, int32_t fontnum, bool withtags, bool withnewlines);
