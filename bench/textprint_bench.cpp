// textprint_bench.cpp - an 8-line, 38-column text box with tags in the
// outlined font, laid out and drawn by printstr, against drawing the same
// glyphs of both layers with direct drawclipped calls; then the goals for
// 1,000 characters: printstr against the direct calls, and the paletted
// transparent glyph blit against an opaque blit of the same glyphs
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_ratio.h"
#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/textprint.h"

namespace {

constexpr int kLines = 8;
constexpr int kColumns = 38;

// Lines of visible characters, some words coloured.
std::string box_text(int kLines = kLines, int kColumns = kColumns) {
    const std::string words = "The ${K12}quick${K-1} brown fox jumps over a lazy dog ";
    std::string text;
    for (int line = 0; line < kLines; ++line) {
        std::string visible, marked;
        size_t i = static_cast<size_t>(line * 3) % words.size();
        // Only visible is measured. A tag is copied whole into marked, so a line reaches exactly
        // kColumns printed characters however many tags it carries.
        while (visible.size() < size_t(kColumns)) {
            if (words.compare(i, 2, "${") == 0) {
                const size_t close = words.find('}', i);
                marked += words.substr(i, close - i + 1);
                i = (close + 1) % words.size();
                continue;
            }
            visible += words[i];
            marked += words[i];
            i = (i + 1) % words.size();
        }
        // Line feeds go between lines only; one after the last would start an extra, empty line.
        text += marked + (line + 1 < kLines ? "\n" : "");
    }
    return text;
}

// Loads the default font and makes the page, with clipping set to the page's edges. It has to be
// constructed before fonts[1] is read, and the destructor gives back both the page and the font
// slots.
struct Setup {
    explicit Setup(int w = 320, int h = 200) {
        IntArray data;
        get_default_font(data);
        setfonts_from_legacy(data);
        page = frame_new(w, h, 1, true);
        setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, page);
    }
    ~Setup() {
        frame_unload(&page);
        release_font_slots();
    }
    Frame* page = nullptr;
};

void BM_PrintBox(benchmark::State& state) {
    Setup s;
    const std::string text = box_text();
    for (auto _ : state) {
        // A fresh state for each print, so that no colour or position carries over from the
        // iteration before.
        PrintStrState st;
        st.font = &fonts[1];
        st.fgcolor = 15;
        // The box is 38 * 8 = 304 pixels wide from x = 8, so it ends at 312, inside the 320-pixel
        // page.
        printstr(s.page, st, text, TEXT_ALL, 8, 8, kColumns * 8, nullptr, true, true);
        benchmark::ClobberMemory();
    }
    // Counts printed characters, 8 * 38 = 304 an iteration. BM_DirectGlyphs counts one item per
    // glyph pair, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(BM_PrintBox);

struct Glyph {
    Frame outline, main;
    int x, y;
};

// The glyphs of both layers printstr draws for text, where it draws them.
std::vector<Glyph> glyphs_of(const Font& f, const std::string& text) {
    std::vector<Glyph> glyphs;
    // The main layer starts at 9, 9 once draw_glyphs takes f.h off y; the outline goes one pixel
    // up and left of it, at the 8, 8 given to printstr.
    int x = 9, y = 9 + f.h;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "${") == 0) {
            // Leaves i on the closing brace; the loop's increment then steps past it.
            i = text.find('}', i);
            continue;
        }
        if (text[i] == '\n') {
            x = 9;
            y += f.h;
            continue;
        }
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        glyphs.push_back({font_glyph_frame(f.layers[0], ch), font_glyph_frame(f.layers[1], ch), x, y});
        x += f.w[ch];
    }
    return glyphs;
}

// Outlines of a line, then its glyphs, as printstr orders them; pal null
// draws them opaque and unmapped.
void draw_glyphs(const std::vector<Glyph>& glyphs, const Font& f, Frame* page, const Palette16* pal) {
    const bool transparent = pal != nullptr;
    // The outlines of the whole text go down before the first main glyph, so no outline can cover
    // a neighbouring letter.
    for (const Glyph& g : glyphs) drawclipped(&g.outline, page, pal, g.x - 1, g.y - f.h - 1, transparent);
    for (const Glyph& g : glyphs) drawclipped(&g.main, page, pal, g.x, g.y - f.h, transparent);
}

Palette16 glyph_palette() {
    Palette16 pal{};
    // Matches the fgcolor of 15 that the printstr runs use.
    pal.col[1] = 15;
    pal.col[2] = 14;
    return pal;
}

void BM_DirectGlyphs(benchmark::State& state) {
    Setup s;
    const Font& f = fonts[1];
    // Built before the loop, so that finding the glyphs and their positions is not timed.
    const std::vector<Glyph> glyphs = glyphs_of(f, box_text());
    const Palette16 pal = glyph_palette();
    for (auto _ : state) {
        draw_glyphs(glyphs, f, s.page, &pal);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
}
BENCHMARK(BM_DirectGlyphs);

// ---- Goals: 1,000 characters ----------------------------------------------------

constexpr int kLongLines = 20;
constexpr int kLongColumns = 50;

void BM_Print1000AgainstDirect(benchmark::State& state) {
    // The text runs from x = 8 to 408, which the default width of 320 would clip.
    Setup s(640, 400);
    const std::string text = box_text(kLongLines, kLongColumns);
    const Font& f = fonts[1];
    const std::vector<Glyph> glyphs = glyphs_of(f, text);
    const Palette16 pal = glyph_palette();
    // The goal is a ratio: printstr, with its layout and tag handling, may take up to 1.2 times as
    // long as the bare draws.
    bench_ratio::against(
        state, 1.2,
        [&] {
            PrintStrState st;
            st.font = &f;
            st.fgcolor = 15;
            printstr(s.page, st, text, TEXT_ALL, 8, 8, kLongColumns * 8, nullptr, true, true);
            benchmark::ClobberMemory();
        },
        [&] {
            draw_glyphs(glyphs, f, s.page, &pal);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_Print1000AgainstDirect)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GlyphRemapAgainstOpaque(benchmark::State& state) {
    Setup s(640, 400);
    const Font& f = fonts[1];
    const std::vector<Glyph> glyphs = glyphs_of(f, box_text(kLongLines, kLongColumns));
    const Palette16 pal = glyph_palette();
    // Both sides draw the same glyphs at the same places; only the palette and the transparency
    // differ, so the ratio shows the cost of those two together.
    bench_ratio::against(
        state, 2.0,
        [&] {
            draw_glyphs(glyphs, f, s.page, &pal);
            benchmark::ClobberMemory();
        },
        [&] {
            draw_glyphs(glyphs, f, s.page, nullptr);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_GlyphRemapAgainstOpaque)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
