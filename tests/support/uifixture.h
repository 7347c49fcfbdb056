// uifixture.h - a fixture for boxes, lists and screens: the game folder,
// the four video pages, the default fonts, the sprite cache and a UI colour
// table of the test's own in the ui_colour hook
//
// UI colour word k is colour 100 + k, except the border sprite words
// 48..62, which are 0 (no border pieces) until a test gives a style a set.
// Border sets the test makes go straight into the sprite cache: set n's
// frame i is filled with colour i + 1, so each piece shows where it lands.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "support/gamefolder.h"
#include "support/pixels.h"

inline std::array<int, 63> test_ui_colours{};
inline std::vector<int> test_ui_colour_reads;  // every word asked for, in order

inline int test_ui_colour(int k) {
    test_ui_colour_reads.push_back(k);
    return k >= 0 && k < static_cast<int>(test_ui_colours.size()) ? test_ui_colours[static_cast<size_t>(k)] : k;
}

inline void install_test_ui_colours() {
    for (int k = 0; k < 63; ++k) test_ui_colours[static_cast<size_t>(k)] = k < 48 ? 100 + k : 0;
    test_ui_colour_reads.clear();
    presentation_hooks.ui_colour = test_ui_colour;
}

// Border set n in the sprite cache, frame i filled with colour i + 1.
inline void cache_test_border_set(int set) {
    Frame* f = frame_new(16, 16, 16);
    for (int i = 0; i < 16; ++i) frame_clear(&f[i], i + 1);
    sprite_add_cache(7 * kSpriteKeyTypeStep + set, f);
    frame_unload(&f);  // the cache keeps it
}

// count pixels of a Frame from (x, y), stepping by (dx, dy), as runs of
// "colour x count" joined by blanks: "1x16 3x4".
inline std::string pixel_runs(const Frame* f, int x, int y, int dx, int dy, int count) {
    std::string out;
    int i = 0;
    while (i < count) {
        const int c = readpixel(f, x + dx * i, y + dy * i);
        int n = 0;
        while (i < count && readpixel(f, x + dx * i, y + dy * i) == c) {
            ++i;
            ++n;
        }
        if (!out.empty()) out += ' ';
        out += std::to_string(c) + "x" + std::to_string(n);
    }
    return out;
}
inline std::string row_runs(const Frame* f, int y, int x0, int x1) { return pixel_runs(f, x0, y, 1, 0, x1 - x0 + 1); }
inline std::string column_runs(const Frame* f, int x, int y0, int y1) {
    return pixel_runs(f, x, y0, 0, 1, y1 - y0 + 1);
}

class UiTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        init_video_state();
        init_sprite_types();
        sprite_cache_init();
        IntArray data;
        get_default_font(data);
        setfonts_from_legacy(data);
        install_test_ui_colours();
    }
    void TearDown() override {
        sprite_empty_cache();
        release_font_slots();
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(static_cast<int32_t>(i));
        vpages.clear();
        reset_presentation_hooks();
        GameFolderTest::TearDown();
    }
    static Frame* page(int n) { return vpages[static_cast<size_t>(n)]; }
};
