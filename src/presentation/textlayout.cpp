// textlayout.cpp
#include "presentation/textlayout.h"

#include <algorithm>
#include <limits>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "presentation/fonts.h"

namespace {

// Breaks text into lines of drawing commands and measures text by replaying those commands.
// layout_text_fragment works on its own copy of the state and returns one line, whose closing SetX
// and SetCharnum say where the next line starts. The caller's state catches up only when the
// commands go through apply_text_command, in order, since a font switch changes the widths after
// it. No command moves y: both measuring loops add the line height themselves, and stop when
// charnum no longer advances.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The character must arrive unsigned, so that codes above 127 index the upper half of the width
// table.
int32_t advance(const Font* f, uint8_t c) { return f ? f->w[c] : 0; }

const Font* font_slot(int32_t n) {
    if (n < 0 || n >= kFontSlots) return nullptr;
    return &fonts[static_cast<size_t>(n)];
}

// A tag at i that the layout accepts: its commands go to out and its effect
// to the layout's own state. Returns the index after it, or 0 when the text
// there is to be printed as it stands.
size_t layout_tag(const std::string& text, size_t i, PrintStrState& st, TextLine& out, int32_t& line_height,
                  int32_t wide) {
    std::string letters;
    int32_t n = 0;
    // Zero can mean failure because a closing brace stands at index 4 or later.
    const size_t close = parse_markup_tag(text, i, letters, n);
    if (!close) return 0;
    if (letters == "F") {
        const Font* f = n == -1 ? st.initial_font : font_slot(n);
        // Font -1 is the state's first font and needs no initialised check; a numbered slot does.
        if (!f || (n != -1 && f->initialised == 0)) return 0;
        st.font = f;
        // The height only grows within a line, so switching to a smaller font keeps the taller
        // one's height.
        line_height = std::max(line_height, f->h);
        out.push_back({TextOp::SwitchFont, n, f});
    } else if (letters == "K") {
        if (n > 255) return 0;
        const int32_t colour = n < 0 ? st.initial_fgcolor : n;
        // A state printing from its palette has no colour to go back to:
        // entry 1 then keeps the palette's colour.
        if (colour >= 0) out.push_back({TextOp::SetPalEntry1, colour, nullptr});
        out.push_back({TextOp::SetFgColor, colour, nullptr});
        st.fgcolor = colour;
    } else if (letters == "KP") {
        // When gen is too short to hold the limit, -1 refuses every palette number.
        const int32_t highest = genMaxPal <= gen.ubound() ? gen[genMaxPal] : -1;
        if (n < 0 || n > highest) return 0;
        out.push_back({TextOp::SwitchPalette, n, nullptr});
        st.fgcolor = -1;
    } else if (letters == "LM") {
        // x stays where it is: the new left margin counts from the next wrapped line on.
        st.leftmargin = n;
        out.push_back({TextOp::SetLeftMargin, n, nullptr});
    } else if (letters == "RM") {
        // The tag counts inwards from the right edge: with wide 320, a value of 20 puts the margin
        // at 300.
        st.rightmargin = text_coord(int64_t(wide) - n);
        out.push_back({TextOp::SetRightMargin, st.rightmargin, nullptr});
    } else {
        return 0;
    }
    return close + 1;
}

}  // namespace

// For "${K14}" at pos 0 this gives letters "K", number 14 and returns 5, the index of the brace.
// letters and number are written only on success.
size_t parse_markup_tag(const std::string& text, size_t pos, std::string& letters, int32_t& number) {
    if (pos + 1 >= text.size() || text[pos] != '$' || text[pos + 1] != '{') return 0;
    // The shortest tag, such as "${F1}", has its brace at pos + 4, so an earlier one cannot close
    // a tag.
    const size_t close = text.find('}', pos + 4);
    if (close == std::string::npos) return 0;
    size_t j = pos + 2;
    while (j < close && is_letter(text[j])) ++j;
    const size_t nletters = j - (pos + 2);
    if (nletters < 1 || nletters > 4) return 0;
    bool negative = false;
    if (text[j] == '-' || text[j] == '+') negative = text[j++] == '-';
    // A sign without digits, as in "${F-}", ends here.
    if (j >= close) return 0;
    int64_t value = 0;
    for (; j < close; ++j) {
        if (text[j] < '0' || text[j] > '9') return 0;
        value = value * 10 + (text[j] - '0');
        // One more than the largest int32 passes for now, because -2147483648 needs it; the check
        // after the sign is applied refuses it as a positive number. Testing at each digit also
        // keeps the 64-bit value from overflowing.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return 0;  // not a 32-bit number
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return 0;
    letters = text.substr(pos + 2, nletters);
    // Clearing bit 0x20 makes upper case, which works because only A-Z and a-z got this far.
    for (char& c : letters) c = static_cast<char>(c & ~0x20);
    number = static_cast<int32_t>(value);
    return close;
}

// Lays out the line that starts at st.charnum. Reaching endchar does not stop the loop: the line
// is first broken as if it went on, then cut back to the mark, so the break falls where it would
// in the full text.
TextLine layout_text_fragment(const std::string& text, int32_t endchar, PrintStrState st, int32_t& line_end_x,
                              int32_t& line_height, int32_t wide, bool withtags, bool withnewlines, bool marktags) {
    TextLine out;
    out.reserve(64);  // a line of a text box in one allocation
    const int64_t len = static_cast<int64_t>(text.size());
    line_height = st.font ? st.font->h : 0;
    int64_t x = st.x;

    struct Mark {
        bool seen = false;
        int64_t index = 0;
        int64_t x = 0;
        size_t outlen = 0;
        int32_t height = 0;
    };
    Mark space;  // the last space of the line: where it may break
    Mark end;    // where endchar was reached
    int glyphs = 0;
    bool after_newline = false;

    // Each return goes through here, so SetX and SetCharnum are the last two commands of a line.
    auto finish = [&](int64_t next_x, int64_t next_charnum) {
        out.push_back({TextOp::SetX, text_coord(next_x), nullptr});
        out.push_back({TextOp::SetCharnum, text_coord(next_charnum), nullptr});
        return out;
    };
    auto cut_at_end = [&]() {
        if (end.seen && out.size() > end.outlen) out.resize(end.outlen);
    };

    int64_t i = std::max<int64_t>(st.charnum, 0);
    while (i < len) {
        // Marked before the character is put out, so a cut here leaves out the character at
        // endchar itself. An endchar inside a skipped tag is never marked.
        if (i == endchar) end = {true, i, x, out.size(), line_height};
        const uint8_t c = static_cast<uint8_t>(text[static_cast<size_t>(i)]);

        if (c == '\n' && withnewlines) {
            // In "ab\ncd" with endchar 4 the newline at 2 ends the line here. With endchar 3 or
            // less it leaves the loop instead, so that the line can still be cut at endchar.
            if (i + 1 < endchar) {
                line_end_x = text_coord(x);
                return finish(st.startx, i + 1);  // no left margin after a newline
            }
            ++i;
            after_newline = true;
            break;
        }
        if (c == 8 && i + 1 < len && text[static_cast<size_t>(i + 1)] == '{') {
            // The closing brace is looked for from the third character after the backspace.
            const size_t close = text.find('}', static_cast<size_t>(i + 3));
            if (close != std::string::npos) {
                i = static_cast<int64_t>(close) + 1;
                // A reader that counts one character per glyph would fall behind at skipped text;
                // this command puts its charnum right.
                if (marktags) out.push_back({TextOp::SetCharnum, text_coord(i), nullptr});
                continue;
            }
        }
        if (c == 15 || c == 16 || c == 17) {
            // The code and the character after it print nothing; the minimum keeps i inside the
            // text when the code comes last.
            i = std::min(i + 2, len);
            if (marktags) out.push_back({TextOp::SetCharnum, text_coord(i), nullptr});
            continue;
        }
        if (c == '$' && withtags) {
            // A refused tag falls through, and its dollar sign is printed like any other glyph.
            const size_t next = layout_tag(text, static_cast<size_t>(i), st, out, line_height, wide);
            if (next) {
                i = static_cast<int64_t>(next);
                if (marktags) out.push_back({TextOp::SetCharnum, text_coord(i), nullptr});
                continue;
            }
        }
        // Marked before the space is put out, so breaking here drops the space and all that
        // follows it.
        if (c == ' ') space = {true, i, x, out.size(), line_height};

        out.push_back({TextOp::Char, c, nullptr});
        x += advance(st.font, c);
        // The right margin counts from startx, and a glyph ending exactly on it still fits.
        if (x <= int64_t(st.startx) + st.rightmargin) {
            ++glyphs;
            ++i;
            continue;
        }

        // Overflow. A short last word moves to the next line whole; a long
        // one is split where it overflows.
        const int64_t room = int64_t(st.rightmargin) - st.leftmargin;
        // With a room of 100 and an overflow at x 104, a space at 70 gives 2 * 34 = 68 and the
        // word moves down; a space at 40 gives 128 and the word is split.
        if (space.seen && 2 * (x - space.x) < room) {
            int64_t next_x = int64_t(st.startx) + st.leftmargin;
            // endchar lies before the break, so the line ends there and x stays at that character,
            // while charnum still moves on past the space.
            if (end.seen && end.index <= space.index) {
                out.resize(end.outlen);
                next_x = line_end_x = text_coord(end.x);
            } else {
                out.resize(space.outlen);
                line_end_x = text_coord(space.x);
            }
            // A taller font that came in with the moved word must not raise this line.
            line_height = space.height;
            return finish(next_x, space.index + 1);
        }
        int64_t next = i;
        if (glyphs == 0) {
            // Without this step the next line would start at the same glyph and the callers would
            // make no progress.
            next = i + 1;  // a glyph wider than the line still goes on it, alone
        } else {
            // The overflowing glyph was the last command put out; it goes, with its width, and
            // opens the next line.
            out.pop_back();
            x -= advance(st.font, c);
        }
        line_end_x = text_coord(x);
        int64_t next_x = int64_t(st.startx) + st.leftmargin;
        if (end.seen) {
            cut_at_end();
            next_x = line_end_x = text_coord(end.x);
        }
        return finish(next_x, next);
    }

    // The end of the text, or a newline at the end character.
    cut_at_end();
    int64_t next_x = after_newline ? st.startx : int64_t(st.startx) + st.leftmargin;
    line_end_x = text_coord(x);
    // When endchar was reached, SetX leaves x at that character rather than at the start of a new
    // line.
    if (end.seen) next_x = line_end_x = text_coord(end.x);
    return finish(next_x, i);
}

void apply_text_command(PrintStrState& st, const TextCmd& cmd) {
    switch (cmd.op) {
    case TextOp::Char:
        // Only x moves; charnum changes through SetCharnum alone, so a caller that needs it glyph
        // by glyph counts for itself.
        st.x = text_coord(int64_t(st.x) + advance(st.font, static_cast<uint8_t>(cmd.value)));
        break;
    case TextOp::SetX: st.x = cmd.value; break;
    case TextOp::SetLeftMargin: st.leftmargin = cmd.value; break;
    case TextOp::SetRightMargin: st.rightmargin = cmd.value; break;
    case TextOp::SetFgColor: st.fgcolor = cmd.value; break;
    case TextOp::SetPalEntry1: st.localpal.col[1] = static_cast<uint8_t>(cmd.value); break;
    case TextOp::SetCharnum: st.charnum = cmd.value; break;
    case TextOp::SwitchPalette: break;
    case TextOp::SwitchFont: st.font = cmd.font; break;
    }
}

namespace {

// A state for measuring in font slot n; false (logged) when there is no such slot.
bool measuring_state(PrintStrState& st, int32_t fontnum, int32_t x, int32_t y, int32_t wide, const char* routine) {
    const Font* f = font_slot(fontnum);
    if (!f) {
        debug(std::string(routine) + ": invalid font " + std::to_string(fontnum));
        return false;
    }
    st = PrintStrState{};
    st.font = st.initial_font = f;
    // The font's offset goes into startx too, so margins are measured from the shifted origin.
    st.x = st.startx = text_coord(int64_t(x) + f->offset_x);
    st.y = text_coord(int64_t(y) + f->offset_y);
    st.rightmargin = wide;
    return true;
}

}  // namespace

void find_text_char_position(TextLayoutSummary* out, const std::string& text, int32_t endchar, int32_t wide,
                             int32_t fontnum, bool withtags, bool withnewlines) {
    if (!out) return;
    *out = TextLayoutSummary{};
    PrintStrState st;
    if (!measuring_state(st, fontnum, 0, 0, wide, "find_text_char_position")) return;
    const int64_t len = static_cast<int64_t>(text.size());
    // Equality lets an endchar that opens a line have that line laid out and counted: in "ab\ncd"
    // endchar 3 gives two lines.
    while (st.charnum < len && st.charnum <= endchar) {
        const int32_t start = st.charnum;
        int32_t endx = 0, height = 0;
        const TextLine line = layout_text_fragment(text, endchar, st, endx, height, wide, withtags, withnewlines);
        ++out->lines;
        out->w = std::max(out->w, endx);
        out->lastw = endx;
        out->lasth = height;
        st.y = text_coord(int64_t(st.y) + height);
        for (const TextCmd& cmd : line) apply_text_command(st, cmd);
        // The line that began at endchar is the last one wanted; a charnum that did not advance
        // would loop for ever.
        if (start == endchar || st.charnum <= start) break;
    }
    out->endy = st.y;
    // This is where the next line would start, which can lie well past endchar.
    out->charnum = st.charnum;
    out->finalfont = st.font;
}

// The result is the furthest line end, with the font's offset_x included, as measuring starts from
// x 0 plus that offset.
int32_t textwidth(const std::string& text, int32_t fontnum, bool withtags, bool withnewlines) {
    TextLayoutSummary s;
    find_text_char_position(&s, text, TEXT_ALL, TEXT_ALL, fontnum, withtags, withnewlines);
    return s.w;
}

// Replays each line glyph by glyph until one has its right edge beyond px on a line whose bottom
// is below py. It asks the layout for charnum marks, so that its own count stays right across
// tags.
void find_point_in_text(TextPointResult* out, int32_t px, int32_t py, const std::string& text, int32_t wide,
                        int32_t startx, int32_t starty, int32_t fontnum, bool withtags, bool withnewlines) {
    if (!out) return;
    *out = TextPointResult{};
    PrintStrState st;
    if (!measuring_state(st, fontnum, startx, starty, wide, "find_point_in_text")) return;
    const int64_t len = static_cast<int64_t>(text.size());
    int32_t line_height = 0;
    bool stop_pending = false;  // the point lies right of a line: the next line's first character
    bool found = false;
    int32_t last_end_x = st.x;
    do {
        const int32_t start = st.charnum;
        int32_t endx = 0;
        const TextLine line = layout_text_fragment(text, TEXT_ALL, st, endx, line_height, wide, withtags,
                                                   withnewlines, true);
        // From here st.y is the bottom of the line, which the tests against py rely on. A point
        // above the text therefore counts as on the first line.
        st.y = text_coord(int64_t(st.y) + line_height);
        for (const TextCmd& cmd : line) {
            if (cmd.op != TextOp::Char) {
                if (cmd.op != TextOp::SwitchPalette) apply_text_command(st, cmd);
                continue;
            }
            if (stop_pending) {
                found = true;
                break;
            }
            const int32_t w = advance(st.font, static_cast<uint8_t>(cmd.value));
            st.x = text_coord(int64_t(st.x) + w);
            // With glyphs 8 wide from x 0, px 10 passes the first edge at 8 and stops at the
            // second, 16: character 1, with x set back to 8. A point left of the line gets its
            // first glyph.
            if (py < st.y && px < st.x) {
                out->exact = true;
                st.x -= w;
                found = true;
                break;
            }
            ++st.charnum;
        }
        if (found) break;
        last_end_x = endx;
        if (py < st.y && !stop_pending) {
            // The line's last command has moved charnum to the next line's start, so the character
            // before it is the one the line ended on. A space or newline there is the answer;
            // after a split word the search goes on to the next line's first glyph.
            const int32_t before = st.charnum - 1;
            const char c = before >= 0 && before < len ? text[static_cast<size_t>(before)] : 0;
            if (c == ' ' || (c == '\n' && withnewlines)) {
                out->exact = true;
                st.x = endx;
                st.charnum = before;
                found = true;
                break;
            }
            stop_pending = true;
        }
        if (st.charnum <= start) break;
    } while (st.charnum < len);
    // Past the end of the text: the caret goes after its last character.
    if (!found) st.x = last_end_x;
    const int32_t fh = st.font ? st.font->h : 0;
    out->charnum = st.charnum;
    out->x = st.x;
    out->y = st.y - fh;
    out->fontheight = fh;
    out->lineheight = line_height;
}
