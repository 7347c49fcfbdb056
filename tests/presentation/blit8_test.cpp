// blit8_test.cpp
#include "presentation/blit8.h"

#include <numeric>

#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

using Rows = std::vector<std::string>;

// Unloads its Frame when the scope ends, also when an ASSERT leaves the test early. Locals go in
// reverse order, so a view declared after its base is unloaded before the pixels it points into.
struct Owned {
    explicit Owned(Frame* frame) : f(frame) {}
    ~Owned() { frame_unload(&f); }
    Frame* f;
};

TEST(BlitRect, OpaqueTransparentAndRemapped) {
    uint8_t remap[256];
    // Starts from a table that changes nothing, so 3, 5 and 9 pass through and just 1 and 2 show
    // the remapping.
    std::iota(remap, remap + 256, 0);
    remap[1] = 7;
    remap[2] = 8;
    struct Case { bool transparent; bool with_remap; Rows expect; };
    // The part copied is "12" over "30", placed at (1, 1) to (2, 2). Drawn opaque, the 0 lands as
    // "." in "53.5"; drawn transparent, it leaves the 5 beneath. With the table, 1 and 2 arrive as
    // 7 and 8.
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
    // Replaces the mask contents, not the picture. The source has no 0, so the gaps in the result
    // can come from the mask alone: 1 and 3 pass in the first row, 5 in the second.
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
    // The picture's origin is (10, 10) and the scale is 2, so its 2 x 2 pixels fill columns and
    // rows 10 to 13.
    blit_scaled_8bit(src.f, dest.f, nullptr, 10, 10, 10, 10, 13, 13, false, 2);
    EXPECT_EQ(dest.f->image[13 * 16 + 11], 3);  // (11, 13) comes from source (0, 1)
    EXPECT_EQ(dest.f->image[10 * 16 + 10], 1);
    EXPECT_EQ(dest.f->image[11 * 16 + 12], 2);
    EXPECT_EQ(dest.f->image[13 * 16 + 13], 4);
    // The 16 pixels drawn are all nonzero, so a smaller count of 0 would mean a write outside the
    // square.
    EXPECT_EQ(count_colour(dest.f, 0), 256 - 16);

    uint8_t remap[256] = {};
    remap[1] = 9;
    // At scale 2 the two destination rows both come from the first source row, "10". The 1 becomes
    // 9 twice, and the 0 is transparent and leaves the 5s.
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

    // At zoom 1 the result is a plain copy, even with smoothing asked for.
    uint8_t one[2] = {};
    zoom_8bit(src, one, 2, 1, 2, 1, 1);
    EXPECT_EQ(one[0], 5);
    EXPECT_EQ(one[1], 7);

    const uint8_t col[3] = {1, 2, 3};
    uint8_t z5[15 * 5];
    // The picture is 3 wide and 1 high, so at zoom 5 column x takes source pixel x / 5 in all five
    // rows.
    zoom_8bit(col, z5, 3, 1, 15, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 15; ++x) EXPECT_EQ(z5[y * 15 + x], col[x / 5]);
}

// A staircase, and the same zoomed by 2 with its corners smoothed.
const uint8_t kStairs[9] = {1, 0, 0, 1, 1, 0, 1, 1, 1};
// Plain zooming gives "110000" twice and then "111100" twice. Smoothing fills (2, 1): its upper
// right 0 and lower left 1 differ, but its upper left and lower right are both 1. Row 3 gains its
// fifth pixel in the same way.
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
    // Gives values from 0 to 3 in an uneven pattern, so that some diagonals match and others do
    // not.
    for (int i = 0; i < w * h; ++i) src[i] = static_cast<uint8_t>((i * 7 + i / 3) % 4);
    for (int zoom = 1; zoom <= 4; ++zoom) {
        const int pw = w * zoom, ph = h * zoom;
        // Both buffers come from the same source and zoom, so any difference between them is the
        // work of smoothing.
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
        // Without this the loop above would also pass if smoothing did nothing.
        if (zoom == 2 || zoom == 3) {
            EXPECT_GT(changed, 0) << "zoom " << zoom;
        }
    }
}

TEST(Zoom32, ThroughTheColourTableComparingWholeColours) {
    // The two colours share their low byte: only whole-colour comparison
    // gives the staircase.
    uint32_t colours[256] = {};
    // Colours 0 and 1 of the staircase. They differ in the second byte, 02 against 01.
    colours[0] = 0x00000201;
    colours[1] = 0x00000101;
    uint32_t dest[36];
    zoom_8bit_to_32bit(kStairs, dest, 3, 3, 6, 2, 1, colours);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dest[y * 6 + x], colours[kSmoothedStairs[y][x] - '0']) << x << "," << y;

    // The same picture with its colours looked up beforehand must give exactly the result of the
    // route through the table.
    uint32_t src32[9];
    for (int i = 0; i < 9; ++i) src32[i] = colours[kStairs[i]];
    uint32_t again[36];
    zoom_32bit(src32, again, 3, 3, 6, 2, 1);
    EXPECT_EQ(0, memcmp(dest, again, sizeof dest));

    uint32_t wide[2 * 3 * 8] = {};  // zoom 3 into a pitch of 8 pixels
    // Two source pixels at zoom 3 fill 6 of the 8 columns. Column 6 is padding and has to keep its
    // 0.
    zoom_32bit(src32, wide, 2, 1, 8, 3, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(wide[y * 8 + x], src32[x / 3]);
        EXPECT_EQ(wide[y * 8 + 6], 0u);
    }
}

}  // namespace

// The zoom routines and the scaled blitter against literal readings of
// their rules, on padded destinations and on views of larger Frames.
#include <algorithm>

namespace {

// Small pseudo-random pictures with few colours, so that neighbours often
// agree and both diagonals often match with different colours.
std::vector<uint8_t> few_colour_picture(int w, int h, int colours, uint32_t seed) {
    std::vector<uint8_t> px(size_t(w * h));
    for (uint8_t& p : px) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is well defined and depends on the
        // seed alone.
        seed = seed * 1664525u + 1013904223u;
        // Uses the upper bits, because the low bits of this kind of generator repeat after a short
        // period.
        p = static_cast<uint8_t>((seed >> 16) % uint32_t(colours));
    }
    return px;
}

// Zooms a picture into rows of the given pitch (the padding keeps the
// marker), then smooths it when asked, exactly as the rules say.
template <typename Pixel>
std::vector<Pixel> reference_zoom(const std::vector<Pixel>& src, int w, int h, int pitch, int zoom, int smooth,
                                  Pixel marker) {
    // Starts full of the marker and writes just w * zoom columns of a row, so the padding still
    // holds it when the buffers are compared.
    std::vector<Pixel> out(size_t(pitch) * size_t(h * zoom), marker);
    for (int y = 0; y < h * zoom; ++y)
        for (int x = 0; x < w * zoom; ++x) out[size_t(y * pitch + x)] = src[size_t((y / zoom) * w + x / zoom)];
    // Smoothing is on for the value 1 alone; the cases with 2 and -1 expect the plain zoom, as do
    // zooms other than 2 and 3.
    if (smooth != 1 || (zoom != 2 && zoom != 3)) return out;
    const int rows = h * zoom, cols = w * zoom;
    // Zoom 2 visits the odd rows, the lower copy of each source row, and leaves out the bottom
    // one: a height of 7 gives 14 rows, and m runs 1, 3 up to 11. Zoom 3 visits all rows but the
    // first and last. A picture one row high has nothing to smooth at zoom 2.
    for (int m = 1; zoom == 2 ? m <= rows - 3 : m <= rows - 2; m += zoom == 2 ? 2 : 1)
        for (int x = 1; x <= cols - 2; ++x) {
            // The neighbours are read from the picture being changed, so the order matters. At
            // zoom 2 they lie in even rows, which are never altered. At zoom 3 the row above has
            // already been smoothed while the row below has not, so going from bottom to top could
            // give another picture.
            const Pixel tr = out[size_t((m - 1) * pitch + x + 1)], bl = out[size_t((m + 1) * pitch + x - 1)];
            const Pixel tl = out[size_t((m - 1) * pitch + x - 1)], br = out[size_t((m + 1) * pitch + x + 1)];
            // This diagonal is tried first and wins when both match. When neither matches, the
            // pixel keeps its zoomed colour.
            if (tr == bl)
                out[size_t(m * pitch + x)] = tr;
            else if (tl == br)
                out[size_t(m * pitch + x)] = tl;
        }
    return out;
}

// The padding is the number of extra pixels in a destination row beyond w * zoom.
struct ZoomCase { int w, h, zoom, smooth, padding; };

// The sizes go down to a single pixel, row or column, where few or no pixels have all four
// diagonal neighbours. The last five cases must come out unsmoothed because of their zoom or their
// smooth value.
const ZoomCase kZoomCases[] = {
    {9, 7, 2, 1, 0}, {9, 7, 2, 1, 5}, {9, 7, 3, 1, 0}, {9, 7, 3, 1, 4}, {16, 12, 2, 1, 3}, {16, 12, 3, 1, 1},
    {1, 1, 2, 1, 0}, {1, 1, 3, 1, 2}, {2, 2, 3, 1, 0}, {1, 5, 2, 1, 0}, {5, 1, 3, 1, 0}, {2, 3, 2, 1, 1},
    {9, 7, 2, 0, 2}, {9, 7, 3, 2, 0}, {9, 7, 2, -1, 0}, {9, 7, 4, 1, 3}, {9, 7, 1, 1, 2},
};

TEST(ZoomAgainstItsRules, EightBit) {
    for (const ZoomCase& c : kZoomCases)
        for (int colours : {2, 3}) {
            // The seed comes from the case itself, so a failing case gives the same picture when
            // run alone.
            const std::vector<uint8_t> src = few_colour_picture(c.w, c.h, colours, uint32_t(c.w * 31 + c.h + colours));
            const int pitch = c.w * c.zoom + c.padding;
            // 0xEE is no colour of the pictures, which use 0 to 2, so a pixel left unwritten or
            // padding overwritten makes the buffers differ.
            std::vector<uint8_t> got(size_t(pitch) * size_t(c.h * c.zoom), 0xEE);
            zoom_8bit(src.data(), got.data(), c.w, c.h, pitch, c.zoom, c.smooth);
            EXPECT_EQ(got, reference_zoom<uint8_t>(src, c.w, c.h, pitch, c.zoom, c.smooth, 0xEE))
                << c.w << "x" << c.h << " zoom " << c.zoom << " smooth " << c.smooth << " padding " << c.padding
                << " colours " << colours;
        }
}

TEST(ZoomAgainstItsRules, ThirtyTwoBit) {
    // Colours that share bytes, so that only whole colours tell them apart.
    uint32_t table[256] = {};
    table[0] = 0xFF102030;
    table[1] = 0xFF102031;
    table[2] = 0xFF112030;
    for (const ZoomCase& c : kZoomCases) {
        const std::vector<uint8_t> src = few_colour_picture(c.w, c.h, 3, uint32_t(c.w * 17 + c.h));
        std::vector<uint32_t> src32(src.size());
        // Turns the picture into whole colours once, so one expected result serves both 32-bit
        // routines. The marker 7 is none of the three colours.
        std::transform(src.begin(), src.end(), src32.begin(), [&](uint8_t v) { return table[v]; });
        const int pitch = c.w * c.zoom + c.padding;
        const std::vector<uint32_t> want = reference_zoom<uint32_t>(src32, c.w, c.h, pitch, c.zoom, c.smooth, 7);
        std::vector<uint32_t> through_table(size_t(pitch) * size_t(c.h * c.zoom), 7);
        zoom_8bit_to_32bit(src.data(), through_table.data(), c.w, c.h, pitch, c.zoom, c.smooth, table);
        EXPECT_EQ(through_table, want) << c.w << "x" << c.h << " zoom " << c.zoom << " smooth " << c.smooth;
        std::vector<uint32_t> direct(size_t(pitch) * size_t(c.h * c.zoom), 7);
        zoom_32bit(src32.data(), direct.data(), c.w, c.h, pitch, c.zoom, c.smooth);
        EXPECT_EQ(direct, want) << c.w << "x" << c.h << " zoom " << c.zoom << " smooth " << c.smooth;
    }
}

// Both diagonals agree, each on its own colour: the upper-right one wins.
TEST(ZoomAgainstItsRules, TheUpperRightDiagonalComesFirst) {
    const uint8_t src[4] = {1, 2, 2, 1};  // 2 x 2: a cross of both diagonals
    uint8_t two[4 * 4];
    // Row 2 is even and stays unsmoothed at zoom 2. So (2, 2) keeps its 1, although its upper
    // right and lower left are both 2, and the result is not symmetrical.
    zoom_8bit(src, two, 2, 2, 4, 2, 1);
    const uint8_t want2[16] = {1, 1, 2, 2,  //
                               1, 2, 2, 2,  // (1, 1): upper right 2 = lower left 2
                               2, 2, 1, 1,  //
                               2, 2, 1, 1};
    EXPECT_EQ(0, memcmp(two, want2, sizeof two));
    uint8_t three[6 * 6];
    // Zoom 3 smooths both rows 2 and 3, so here the two inner corners that held 1 both turn to 2.
    zoom_8bit(src, three, 2, 2, 6, 3, 1);
    const uint8_t want3[36] = {1, 1, 1, 2, 2, 2,  //
                               1, 1, 1, 2, 2, 2,  //
                               1, 1, 2, 2, 2, 2,  // (2, 2): upper right 2 = lower left 2
                               2, 2, 2, 2, 1, 1,  // (3, 3) likewise
                               2, 2, 2, 1, 1, 1,  //
                               2, 2, 2, 1, 1, 1};
    EXPECT_EQ(0, memcmp(three, want3, sizeof three));
}

// The destination pixel (x, y) of blit_scaled_8bit reads source index
// (x - ox) / scale + ((y - oy) / scale) * source pitch.
void reference_scaled(const Frame* src, Frame* dest, const uint8_t* remap, int ox, int oy, int x0, int y0, int x1,
                      int y1, bool transparent, int scale) {
    const uint8_t* mask = src->mask ? src->mask : src->image;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // One index serves the picture and the mask, as both are laid out with the same pitch.
            // The origin can lie before x0 and y0, which is how a clipped picture starts partway
            // in.
            const int i = (x - ox) / scale + ((y - oy) / scale) * src->pitch;
            if (transparent && mask[i] == 0) continue;
            dest->image[y * dest->pitch + x] = remap ? remap[src->image[i]] : src->image[i];
        }
}

// A base Frame of w x h whose pixel (x, y) is (x * 7 + y * 13) % 251 + 1,
// with a mask that leaves every third pixel transparent.
Frame* patterned(int w, int h) {
    Frame* f = frame_new(w, h, 1, false, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The values run from 1 to 251 and never reach 0. A 0 in a cleared destination
            // therefore means that nothing was drawn there, and transparency has to come from the
            // mask.
            f->image[y * f->pitch + x] = static_cast<uint8_t>((x * 7 + y * 13) % 251 + 1);
            // The transparent column moves one to the right with each row: 0 in row 0, 1 in row 1,
            // 2 in row 2, then round again. A mask read with the wrong row step would not line up.
            f->mask[y * f->pitch + x] = (x + 2 * y) % 3 ? 1 : 0;
        }
    return f;
}

TEST(BlitScaledThroughPitch, ViewsOfLargerFrames) {
    uint8_t remap[256];
    // Turns the pattern's values 1 to 251 into 254 to 4, so a remapped pixel is not mistaken for
    // an undrawn one either.
    for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(255 - i);
    struct Case { int scale; bool transparent; bool with_remap; int ox, oy; };
    const Case cases[] = {
        {1, false, false, 2, 1}, {2, false, false, 3, 2}, {3, true, false, 1, 4},
        {2, true, true, 0, 0},   {3, false, true, 5, 3}, {4, true, false, 2, 2},
    };
    for (const Case& c : cases) {
        Owned src_base(patterned(23, 17));
        Owned src(frame_new_view(src_base.f, 4, 3, 6, 5));  // pitch 23, 6 x 5
        Owned dest_base(frame_new(41, 37, 1, true));
        Owned dest(frame_new_view(dest_base.f, 5, 2, 30, 28));  // pitch 41
        Owned want_base(frame_new(41, 37, 1, true));
        Owned want(frame_new_view(want_base.f, 5, 2, 30, 28));
        // The test proves something only if the rows are longer than the views are wide, so that
        // pitch and width cannot be mixed up unseen.
        ASSERT_GT(src.f->pitch, src.f->w);
        ASSERT_GT(dest.f->pitch, dest.f->w);
        // Keeps the rectangle inside the view. None of the present cases reaches the limit: the
        // widest has scale 4 at 2, which ends at 2 + 24 - 1 = 25, below 29.
        const int x1 = std::min(c.ox + c.scale * src.f->w - 1, dest.f->w - 1);
        const int y1 = std::min(c.oy + c.scale * src.f->h - 1, dest.f->h - 1);
        const uint8_t* table = c.with_remap ? remap : nullptr;
        blit_scaled_8bit(src.f, dest.f, table, c.ox, c.oy, c.ox, c.oy, x1, y1, c.transparent, c.scale);
        reference_scaled(src.f, want.f, table, c.ox, c.oy, c.ox, c.oy, x1, y1, c.transparent, c.scale);
        // The whole base is compared: nothing outside the rectangle moves.
        EXPECT_EQ(pixels_of(dest_base.f), pixels_of(want_base.f))
            << "scale " << c.scale << " transparent " << c.transparent << " remap " << c.with_remap;
        // Two untouched Frames would also be equal, so this makes sure that something was drawn.
        EXPECT_GT(dest_base.f->w * dest_base.f->h - count_colour(dest_base.f, 0), 0);
    }
}

TEST(BlitScaledThroughPitch, APartOfTheSourceFromAnInnerStart) {
    // The clipped form: the rectangle starts inside the scaled picture.
    Owned src_base(patterned(19, 11));
    Owned src(frame_new_view(src_base.f, 2, 1, 5, 4));
    Owned dest_base(frame_new(33, 25, 1, true));
    Owned dest(frame_new_view(dest_base.f, 1, 1, 20, 20));
    Owned want_base(frame_new(33, 25, 1, true));
    Owned want(frame_new_view(want_base.f, 1, 1, 20, 20));
    // The origin is (2, 3) and the scale 3, so the first pixel, (5, 6), reads source (1, 1) and
    // the last, (13, 12), reads (3, 3). The final source row is cut after the first of its three
    // lines.
    blit_scaled_8bit(src.f, dest.f, nullptr, 2, 3, 5, 6, 13, 12, false, 3);
    reference_scaled(src.f, want.f, nullptr, 2, 3, 5, 6, 13, 12, false, 3);
    EXPECT_EQ(pixels_of(dest_base.f), pixels_of(want_base.f));
}

TEST(BlitRectThroughPitch, ViewsOfLargerFrames) {
    for (bool transparent : {false, true})
        for (bool with_remap : {false, true}) {
            uint8_t remap[256];
            for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(i ^ 0x55);
            Owned src_base(patterned(21, 15));
            Owned src(frame_new_view(src_base.f, 3, 2, 9, 8));
            Owned dest_base(frame_new(27, 19, 1, true));
            Owned dest(frame_new_view(dest_base.f, 4, 3, 12, 11));
            // Source offset: column 2, row 1 of the view; destination 3..9 x 2..8.
            const int offset = 1 * src.f->pitch + 2;
            // The expected pixels are worked out below from the base Frames instead of by another
            // blit, so the offset and both pitches are checked on their own.
            blit_rect_8bit(src.f, dest.f, with_remap ? remap : nullptr, offset, 3, 2, 9, 8, transparent);
            for (int y = 0; y < dest_base.f->h; ++y)
                for (int x = 0; x < dest_base.f->w; ++x) {
                    // The view starts at (4, 3) of its base, so base pixels left of it or above it
                    // get negative positions and fall outside the rectangle.
                    const int vx = x - 4, vy = y - 3;  // in the destination view
                    int want = 0;
                    if (vx >= 3 && vx <= 9 && vy >= 2 && vy <= 8) {
                        // Adds the view's origin, the source offset and the step into the
                        // rectangle. The first drawn pixel, (3, 2) in the destination view, comes
                        // from (5, 3) in the source base.
                        const int sx = 3 + 2 + (vx - 3), sy = 2 + 1 + (vy - 2);  // in the source base
                        const uint8_t v = src_base.f->image[sy * src_base.f->pitch + sx];
                        const bool opaque = src_base.f->mask[sy * src_base.f->pitch + sx] != 0;
                        // A masked pixel keeps the expected 0 of the cleared destination when
                        // drawing is transparent; otherwise the mask has no say.
                        if (!transparent || opaque) want = with_remap ? remap[v] : v;
                    }
                    ASSERT_EQ(dest_base.f->image[y * dest_base.f->pitch + x], want)
                        << x << "," << y << " transparent " << transparent << " remap " << with_remap;
                }
        }
}

}  // namespace
