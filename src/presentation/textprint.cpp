// textprint.cpp
#include "presentation/textprint.h"

#include <algorithm>
#include <cstring>

#include "foundation/debuglog.h"
#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/gfxbackend.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"

namespace {

// Draws marked-up text onto frames by laying it out line by line and running each line's commands
// twice, once for the outline layer and once for the glyph layer. printstr keeps two states for
// this, and draw_text_line moves the pen, font and colours of whichever one it is given. Glyphs
// are mapped through the state's local palette, so render_text has to follow a change of font or
// palette. The page printers share the two text colours below and start each call from a fresh
// state.
int32_t text_fg = 15;
int32_t text_bg = 0;

int32_t outline_colour() { return ui_colour(kUiOutline); }

// A state for the page printers: the current text colours, all else 0.
PrintStrState wrapper_state(const Font* f) {
    PrintStrState st;
    st.font = f;
    st.fgcolor = text_fg;
    st.bgcolor = text_bg;
    // Background 0 means transparent here, so a solid background in colour 0 cannot be asked for
    // through these colours.
    st.opaque = text_bg != 0;
    return st;
}

const Font* font_or_log(int32_t fontnum, const char* routine) {
    if (fontnum < 0 || fontnum >= kFontSlots) {
        debug(std::string(routine) + ": invalid font " + std::to_string(fontnum));
        return nullptr;
    }
    return &fonts[static_cast<size_t>(fontnum)];
}

void print_on_page(const std::string& text, int32_t x, int32_t y, int32_t page, int32_t fontnum, bool withtags,
                   const char* routine) {
    Frame* dest = page_frame(page, routine);
    if (!dest) return;
    const Font* f = font_or_log(fontnum, routine);
    if (!f) return;
    PrintStrState st = wrapper_state(f);
    printstr(dest, st, text, TEXT_ALL, x, y, TEXT_ALL, nullptr, withtags, false);
}

}  // namespace

void set_text_color(int32_t foreground, int32_t background) {
    text_fg = foreground;
    text_bg = background;
}
int32_t text_foreground() { return text_fg; }
int32_t text_background() { return text_bg; }

void render_text(PrintStrState& st, const Palette16* pal) {
    if (pal) st.localpal = *pal;
    // The state's colours go in after the copy so that they win over the palette's entries 0 and
    // 1. A negative fgcolor leaves entry 1 alone.
    st.localpal.col[0] = static_cast<uint8_t>(st.bgcolor);
    if (st.fgcolor >= 0) st.localpal.col[1] = static_cast<uint8_t>(st.fgcolor);
    if (!pal && st.fgcolor == -1) debug("render_text: Drawing a font without a palette or foreground colour!");
    // Written last, so the outline colour wins even when outline_col is 0 or 1.
    if (st.font && st.font->outline_col >= 0 && st.font->outline_col < 16)
        st.localpal.col[st.font->outline_col] = static_cast<uint8_t>(outline_colour());
}

void draw_text_line(Frame* dest, PrintStrState& st, int layer, const TextLine& line, bool draw) {
    const bool transparent = !(layer == 1 && st.opaque);
    // The remap table of the local palette, made again only when the
    // palette has changed since the last glyph.
    uint8_t table[256];
    uint8_t table_of[16];
    bool have_table = false;
    for (const TextCmd& cmd : line) {
        switch (cmd.op) {
        case TextOp::Char: {
            const uint8_t ch = static_cast<uint8_t>(cmd.value);
            // Sent on the main layer only, so a character is not reported twice, and sent even
            // when draw is off.
            if (layer == 1 && dest && gfx_backend_slots.gfx_printchar) gfx_backend_slots.gfx_printchar(ch, st.x, st.y);
            const Font* f = st.font;
            if (!f) break;
            const FontLayer* fl = layer == 0 || layer == 1 ? f->layers[static_cast<size_t>(layer)] : nullptr;
            // Glyphs that start right of the clip are skipped, but the pen still moves below, so
            // later commands see the right x.
            if (draw && dest && fl && st.x <= cliprect.right) {
                const Frame glyph = font_glyph_frame(fl, ch);
                const FontChar& fc = fl->chr[ch];
                if (glyph.w > 0) {
                    // Comparing the 16 colours catches a change made by any command. have_table
                    // covers the first glyph, when table_of is not filled yet.
                    if (!have_table || std::memcmp(table_of, st.localpal.col, 16) != 0) {
                        palette_table(&st.localpal, table);
                        std::memcpy(table_of, st.localpal.col, 16);
                        have_table = true;
                    }
                    // st.y is the line's bottom, so fonts of different heights share a bottom
                    // edge: with y 20, height 8 and offy 0 the glyph's top is at 12.
                    drawclipped_remap(&glyph, dest, table, text_coord(int64_t(st.x) + fc.offx),
                                      text_coord(int64_t(st.y) - f->h + fc.offy), transparent);
                }
            }
            st.x = text_coord(int64_t(st.x) + f->w[ch]);  // as apply_text_command moves the pen
            break;
        }
        case TextOp::SwitchFont:
            st.font = cmd.font;
            if (draw && st.font) {
                if (st.fgcolor == -1) st.fgcolor = st.initial_fgcolor;
                render_text(st, st.font->pal);
            }
            break;
        case TextOp::SwitchPalette:
            if (draw) {
                // A palette that cannot be had leaves the colours as they are.
                if (Palette16* pal = palette16_load(cmd.value)) {
                    // With -1, render_text keeps entry 1 of the loaded palette. The colours are
                    // copied into the state, so the palette can be released right after.
                    st.fgcolor = -1;
                    render_text(st, pal);
                    palette16_unload(&pal);
                }
            }
            break;
        default:
            apply_text_command(st, cmd);
            break;
        }
    }
}

void printstr(Frame* dest, PrintStrState& st, const std::string& text, int32_t endchar, int32_t x, int32_t y,
              int32_t wide, const Palette16* pal, bool withtags, bool withnewlines) {
    if (!dest) {
        debug("printstr: NULL dest");
        return;
    }
    if (!st.font) {
        debug("printstr: no font");
        return;
    }
    // A clip already set on this frame is kept; one that belongs to another frame is replaced.
    if (cliprect.frame != dest) setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, dest);
    render_text(st, pal ? pal : st.font->pal);
    st.initial_font = st.font;
    st.initial_fgcolor = st.fgcolor;
    st.charnum = 0;
    st.x = text_coord(int64_t(x) + st.font->offset_x);
    st.y = text_coord(int64_t(y) + st.font->offset_y);
    st.startx = st.x;
    st.leftmargin = 0;
    st.rightmargin = wide;
    // TEXT_ALL shrinks to the text's length: 999999 with a text of 5 characters becomes 5, which
    // the loop's end test relies on.
    endchar = static_cast<int32_t>(std::min<int64_t>(endchar, static_cast<int64_t>(text.size())));

    // Copied before st lays out anything, so main replays the same commands from the same start.
    // Because st is a line ahead, a line's glyphs are drawn over the outlines of the line below.
    PrintStrState main = st;  // draws the glyph layer, one line behind
    TextLine previous;
    bool have_previous = false, previous_visible = false;
    for (;;) {
        int32_t endx = 0, height = 0;
        TextLine line = layout_text_fragment(text, endchar, st, endx, height, wide, withtags, withnewlines);
        const int64_t fh = st.font ? st.font->h : 0;
        // st.y is still the line's top here. One font height of slack is allowed on both sides:
        // with a clip of 0 to 199, font height 8 and line height 10, tops from -17 to 207 count as
        // visible.
        const bool visible = st.y <= cliprect.bottom + fh && int64_t(st.y) + height > cliprect.top - fh;
        st.y = text_coord(int64_t(st.y) + height);
        draw_text_line(dest, st, 0, line, visible);
        if (have_previous) {
            draw_text_line(dest, main, 1, previous, previous_visible);
            const int64_t mfh = main.font ? main.font->h : 0;
            // Tested on main, not st, so the loop cannot end before the last line's glyphs are
            // drawn.
            if (main.charnum >= endchar || main.y > cliprect.bottom + mfh) break;
        }
        previous = std::move(line);
        previous_visible = visible;
        have_previous = true;
        // Puts main at the bottom of the line just kept, ready for its glyph pass in the next
        // round.
        main.y = text_coord(int64_t(main.y) + height);
    }
    // st has run one line too far, so the caller gets the state of the glyph pass.
    st = main;
}

void print_with_font(Frame* dest, const std::string& text, int32_t x, int32_t y, int32_t wide, int32_t fontnum,
                     bool withtags, bool withnewlines) {
    const Font* f = font_or_log(fontnum, "print_with_font");
    if (!f) return;
    PrintStrState st = wrapper_state(f);
    printstr(dest, st, text, TEXT_ALL, x, y, wide, nullptr, withtags, withnewlines);
}

void print_plain(const std::string& text, int32_t x, int32_t y, int32_t page, bool withtags) {
    print_on_page(text, x, y, page, 0, withtags, "print_plain");
}

void print_outlined(const std::string& text, int32_t x, int32_t y, int32_t colour, int32_t page, bool withtags) {
    // The colours stay set after the call, so a later print_plain uses them too.
    set_text_color(colour, 0);
    print_on_page(text, x, y, page, 1, withtags, "print_outlined");
}
