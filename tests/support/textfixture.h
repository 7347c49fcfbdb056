// textfixture.h - a fixture for laying out and printing text: the default
// fonts in the four slots, a cleared 320 x 200 Frame with the clip on it,
// and helpers that print, lay out and measure
#pragma once
#include <string>
#include <vector>

#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/gfxbackend.h"
#include "presentation/presentationhooks.h"
#include "presentation/textlayout.h"
#include "presentation/textprint.h"
#include "support/gamefolder.h"
#include "support/pixels.h"

constexpr int kBlockInk = 6 * 7;  // ink pixels of a block glyph

// Every glyph but the space is a block of ink in columns 0-5, rows 0-6.
inline IntArray block_font_data() {
    IntArray data(0, 1023);
    for (int g = 0; g < 256; ++g) {
        if (g == ' ') continue;
        for (int x = 0; x < 6; ++x) {
            const int at = 8 * g + x;
            data[at / 2] |= 0x7F << (8 * (at % 2));
        }
    }
    return data;
}

inline std::string word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

class TextTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        IntArray data;
        get_default_font(data);
        setfonts_from_legacy(data);
        dest = frame_new(320, 200, 1, true);
        setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, dest);
        set_text_color(15, 0);
    }
    void TearDown() override {
        frame_unload(&dest);
        release_font_slots();
        reset_presentation_hooks();
        gfx_backend_slots.gfx_printchar = nullptr;
        gen[38] = 0;
        GameFolderTest::TearDown();
    }
    void use_block_font() { setfonts_from_legacy(block_font_data()); }

    PrintStrState state_in(int fontnum, int fg = 15) const {
        PrintStrState st;
        st.font = &fonts[static_cast<size_t>(fontnum)];
        st.fgcolor = fg;
        return st;
    }
    // Prints in font 0 (or another) with colour 15 on a clear page.
    PrintStrState print(const std::string& text, int x = 0, int y = 0, int wide = TEXT_ALL, bool withtags = true,
                        bool withnewlines = true, int endchar = TEXT_ALL, int fontnum = 0) {
        PrintStrState st = state_in(fontnum);
        printstr(dest, st, text, endchar, x, y, wide, nullptr, withtags, withnewlines);
        return st;
    }
    // The characters of each laid-out line, in font 0.
    std::vector<std::string> lines_of(const std::string& text, int wide, bool withtags = true,
                                      bool withnewlines = true, std::vector<int>* line_starts = nullptr) {
        PrintStrState st = state_in(0);
        st.initial_font = st.font;
        st.rightmargin = wide;
        std::vector<std::string> lines;
        while (st.charnum < static_cast<int>(text.size())) {
            int endx = 0, height = 0;
            const TextLine line = layout_text_fragment(text, TEXT_ALL, st, endx, height, wide, withtags, withnewlines);
            if (line_starts) line_starts->push_back(st.x);
            std::string s;
            for (const TextCmd& c : line)
                if (c.op == TextOp::Char) s += static_cast<char>(c.value);
            lines.push_back(s);
            for (const TextCmd& c : line) apply_text_command(st, c);
            if (lines.size() > 100) break;
        }
        return lines;
    }
    // Columns of the page holding any nonzero pixel in rows y0..y1.
    std::string ink_columns(int y0, int y1, int width = 100) const {
        std::string s;
        for (int x = 0; x < width; ++x) {
            bool any = false;
            for (int y = y0; y <= y1; ++y) any |= readpixel(dest, x, y) != 0;
            s += any ? '#' : '.';
        }
        return s;
    }
    int nonzero() const { return dest->w * dest->h - count_colour(dest, 0); }
    int ink_of(const std::string& chars) const {
        int n = 0;
        const FontLayer* layer = fonts[0].layers[1];
        for (unsigned char c : chars) {
            Frame g = font_glyph_frame(layer, c);
            n += g.w * g.h - count_colour(&g, 0);
        }
        return n;
    }

    Frame* dest = nullptr;
};
