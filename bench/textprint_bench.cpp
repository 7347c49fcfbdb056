// textprint_bench.cpp - an 8-line, 38-column text box with tags in the
// outlined font, laid out and drawn by printstr, against drawing the same
// glyphs of both layers with direct drawclipped calls
#include <benchmark/benchmark.h>

#include <vector>

#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/textprint.h"

namespace {

constexpr int kLines = 8;
constexpr int kColumns = 38;

// Eight lines of 38 visible characters, some words coloured.
std::string box_text() {
    const std::string words = "The ${K12}quick${K-1} brown fox jumps over a lazy dog ";
    std::string text;
    for (int line = 0; line < kLines; ++line) {
        std::string visible, marked;
        size_t i = static_cast<size_t>(line * 3) % words.size();
        while (visible.size() < kColumns) {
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
        text += marked + (line + 1 < kLines ? "\n" : "");
    }
    return text;
}

struct Setup {
    Setup() {
        IntArray data;
        get_default_font(data);
        setfonts_from_legacy(data);
        page = frame_new(320, 200, 1, true);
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
        PrintStrState st;
        st.font = &fonts[1];
        st.fgcolor = 15;
        printstr(s.page, st, text, TEXT_ALL, 8, 8, kColumns * 8, nullptr, true, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(BM_PrintBox);

void BM_DirectGlyphs(benchmark::State& state) {
    Setup s;
    const Font& f = fonts[1];
    struct Glyph {
        Frame outline, main;
        int x, y;
    };
    std::vector<Glyph> glyphs;
    const std::string text = box_text();
    int x = 9, y = 9 + f.h, line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "${") == 0) {
            i = text.find('}', i);
            continue;
        }
        if (text[i] == '\n') {
            x = 9;
            y += f.h;
            ++line;
            continue;
        }
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        glyphs.push_back({font_glyph_frame(f.layers[0], ch), font_glyph_frame(f.layers[1], ch), x, y});
        x += f.w[ch];
    }
    Palette16 pal{};
    pal.col[1] = 15;
    pal.col[2] = 14;
    for (auto _ : state) {
        // Outlines of a line, then its glyphs, as printstr orders them.
        for (const Glyph& g : glyphs) drawclipped(&g.outline, s.page, &pal, g.x - 1, g.y - f.h - 1, true);
        for (const Glyph& g : glyphs) drawclipped(&g.main, s.page, &pal, g.x, g.y - f.h, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
}
BENCHMARK(BM_DirectGlyphs);

}  // namespace
