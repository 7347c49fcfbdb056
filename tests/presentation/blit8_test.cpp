// blit8_test.cpp
#include "presentation/blit8.h"

#include <numeric>

#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

using Rows = std::vector<std::string>;

struct Owned {
    explicit Owned(Frame* frame) : f(frame) {}
    ~Owned() { frame_unload(&f); }
    Frame* f;
};

TEST(BlitRect, OpaqueTransparentAndRemapped) {
    uint8_t remap[256];
    std::iota(remap, remap + 256, 0);
    remap[1] = 7;
    remap[2] = 8;
    struct Case { bool transparent; bool with_remap; Rows expect; };
    const Case cases[] = {
        {false, false, {"5555", "5125", "53.5", "5555"}},
        {true, false, {"5555", "5125", "5355", "5555"}},   // 0 is transparent without a mask
        {false, true, {"5555", "5785", "53.5", "5555"}},
        {true, true, {"5555", "5785", "5355", "5555"}},
    };
    for (const Case& c : cases) {
        Owned src(frame_of({"912", "930"}));
        Owned dest(frame_of({"5555", "5555", "5555", "5555"}));
        // Source offset 1 skips the first column of the source.
        blit_rect_8bit(src.f, dest.f, c.with_remap ? remap : nullptr, 1, 1, 1, 2, 2, c.transparent);
        EXPECT_EQ(pixels_of(dest.f), c.expect) << c.transparent << c.with_remap;
    }
}

TEST(BlitRect, TransparencyFollowsTheMask) {
    Owned src(frame_of({"123", "456"}));
    frame_add_mask(src.f, true);
    set_pixels(src.f, {"1.1", ".1."}, true);
    Owned dest(frame_of({"...", "..."}));
    blit_rect_8bit(src.f, dest.f, nullptr, 0, 0, 0, 2, 1, true);
    EXPECT_EQ(pixels_of(dest.f), (Rows{"1.3", ".5."}));
}

TEST(BlitRect, WithinOneFrame) {
    Owned f(frame_of({"1234", "5678"}));
    blit_rect_8bit(f.f, f.f, nullptr, 0, 0, 0, 3, 1, false);  // onto itself
    EXPECT_EQ(pixels_of(f.f), (Rows{"1234", "5678"}));
}

TEST(BlitScaled, MapsEachDestinationPixelToItsSource) {
    Owned src(frame_of({"12", "34"}));
    Owned dest(frame_new(16, 16, 1, true));
    blit_scaled_8bit(src.f, dest.f, nullptr, 10, 10, 10, 10, 13, 13, false, 2);
    EXPECT_EQ(dest.f->image[13 * 16 + 11], 3);  // (11, 13) comes from source (0, 1)
    EXPECT_EQ(dest.f->image[10 * 16 + 10], 1);
    EXPECT_EQ(dest.f->image[11 * 16 + 12], 2);
    EXPECT_EQ(dest.f->image[13 * 16 + 13], 4);
    EXPECT_EQ(count_colour(dest.f, 0), 256 - 16);

    uint8_t remap[256] = {};
    remap[1] = 9;
    set_pixels(src.f, {"10", "01"});
    Owned small(frame_of({"5555", "5555"}));
    blit_scaled_8bit(src.f, small.f, remap, 0, 0, 0, 0, 3, 1, true, 2);
    EXPECT_EQ(pixels_of(small.f), (Rows{"9955", "9955"}));
}

TEST(Zoom8, BlocksOfTheZoomFactor) {
    const uint8_t src[2] = {5, 7};
    uint8_t dest[2 * 6] = {};
    zoom_8bit(src, dest, 2, 1, 6, 2, 0);
    const uint8_t expect[12] = {5, 5, 7, 7, 0, 0, 5, 5, 7, 7, 0, 0};  // pitch 6: two bytes untouched
    EXPECT_EQ(0, memcmp(dest, expect, 12));

    uint8_t one[2] = {};
    zoom_8bit(src, one, 2, 1, 2, 1, 1);
    EXPECT_EQ(one[0], 5);
    EXPECT_EQ(one[1], 7);

    const uint8_t col[3] = {1, 2, 3};
    uint8_t z5[15 * 5];
    zoom_8bit(col, z5, 3, 1, 15, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 15; ++x) EXPECT_EQ(z5[y * 15 + x], col[x / 5]);
}

// A staircase, and the same zoomed by 2 with its corners smoothed.
const uint8_t kStairs[9] = {1, 0, 0, 1, 1, 0, 1, 1, 1};
const char* kSmoothedStairs[6] = {"110000", "111000", "111100", "111110", "111111", "111111"};

TEST(Zoom8, SmoothingAtZoom2) {
    uint8_t dest[36];
    zoom_8bit(kStairs, dest, 3, 3, 6, 2, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(dest[y * 6 + x], kSmoothedStairs[y][x] - '0') << x << "," << y;
}

// Smoothing touches middle rows only, never the first or last column.
TEST(Zoom8, SmoothingLeavesEdgesAndOtherZoomsAlone) {
    constexpr int w = 7, h = 5;
    uint8_t src[w * h];
    for (int i = 0; i < w * h; ++i) src[i] = static_cast<uint8_t>((i * 7 + i / 3) % 4);
    for (int zoom = 1; zoom <= 4; ++zoom) {
        const int pw = w * zoom, ph = h * zoom;
        std::vector<uint8_t> plain(size_t(pw * ph)), smooth(size_t(pw * ph));
        zoom_8bit(src, plain.data(), w, h, pw, zoom, 0);
        zoom_8bit(src, smooth.data(), w, h, pw, zoom, 1);
        int changed = 0;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                if (plain[size_t(y * pw + x)] == smooth[size_t(y * pw + x)]) continue;
                ++changed;
                EXPECT_TRUE(zoom == 2 || zoom == 3) << "zoom " << zoom;
                EXPECT_NE(x, 0);
                EXPECT_NE(x, pw - 1);
                EXPECT_NE(y, 0);
                EXPECT_NE(y, ph - 1);
                if (zoom == 2) {
                    EXPECT_EQ(y % 2, 1) << "zoom 2 changes odd rows only";
                }
            }
        if (zoom == 2 || zoom == 3) {
            EXPECT_GT(changed, 0) << "zoom " << zoom;
        }
    }
}

TEST(Zoom32, ThroughTheColourTableComparingWholeColours) {
    // The two colours share their low byte: only whole-colour comparison
    // gives the staircase.
    uint32_t colours[256] = {};
    colours[0] = 0x00000201;
    colours[1] = 0x00000101;
    uint32_t dest[36];
    zoom_8bit_to_32bit(kStairs, dest, 3, 3, 6, 2, 1, colours);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dest[y * 6 + x], colours[kSmoothedStairs[y][x] - '0']) << x << "," << y;

    uint32_t src32[9];
    for (int i = 0; i < 9; ++i) src32[i] = colours[kStairs[i]];
    uint32_t again[36];
    zoom_32bit(src32, again, 3, 3, 6, 2, 1);
    EXPECT_EQ(0, memcmp(dest, again, sizeof dest));

    uint32_t wide[2 * 3 * 8] = {};  // zoom 3 into a pitch of 8 pixels
    zoom_32bit(src32, wide, 2, 1, 8, 3, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(wide[y * 8 + x], src32[x / 3]);
        EXPECT_EQ(wide[y * 8 + 6], 0u);
    }
}

}  // namespace
