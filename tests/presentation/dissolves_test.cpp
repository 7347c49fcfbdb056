// dissolves_test.cpp
#include "presentation/dissolves.h"

#include <functional>
#include <vector>

#include "foundation/randomgen.h"
#include "presentation/frame.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

constexpr int32_t kT = 10;

class DissolveTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Opaque everywhere, no mask, every pixel told apart by its colour.
        sprite = frame_new(20, 20);
        // Colours run from 1 to 250 in reading order and start again at (10, 12). They avoid 0,
        // which counts as transparent in a frame without a mask.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) sprite->image[y * 20 + x] = static_cast<uint8_t>(1 + (x + 20 * y) % 250);
    }
    void TearDown() override {
        frame_unload(&sprite);
        TempDirTest::TearDown();
    }
    Frame* sprite = nullptr;
};

// Needs a frame with a mask. The pitch, not the width, leads to the next row, since a view's rows
// lie further apart than it is wide.
bool opaque(const Frame* f, int x, int y) { return f->mask[y * f->pitch + x] != 0; }
uint8_t colour(const Frame* f, int x, int y) { return f->image[y * f->pitch + x]; }

int count_opaque(const Frame* f) {
    int n = 0;
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) n += opaque(f, x, y);
    return n;
}

// The pixels still showing, as (x, y) pairs in reading order.
std::vector<std::pair<int, int>> shown(const Frame* f) {
    std::vector<std::pair<int, int>> v;
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x)
            if (opaque(f, x, y)) v.push_back({x, y});
    return v;
}

// The first frame must have a mask; the second may lack one, and then its zero pixels are
// transparent. Colours count only where both are opaque, so what lies under the mask may differ.
bool same_picture(const Frame* a, const Frame* b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            bool oa = opaque(a, x, y), ob = b->mask ? opaque(b, x, y) : colour(b, x, y) != 0;
            if (oa != ob || (oa && colour(a, x, y) != colour(b, x, y))) return false;
        }
    return true;
}

// Checks what each result must satisfy and hands it to the caller, who releases it with one
// frame_unload. The length T comes last here so that it can default, although frame_dissolved
// takes it before t.
Frame* dissolve(const Frame* src, int32_t t, int32_t style, int32_t T = kT) {
    Frame* r = frame_dissolved(src, T, t, style);
    EXPECT_NE(r, nullptr);
    // EXPECT_NE does not leave the function, so a null result has to be kept away from the checks
    // below.
    if (r) {
        EXPECT_EQ(r->refcount, 1);
        EXPECT_NE(r->mask, nullptr);
        EXPECT_EQ(r->w, src->w);
        EXPECT_EQ(r->h, src->h);
    }
    return r;
}

TEST_F(DissolveTest, EveryStepOfEveryStyleIsAFreshMaskedFrame) {
    for (int32_t style = 0; style <= 10; ++style)
        for (int32_t t : {0, kT / 2, kT}) {
            Frame* r = dissolve(sprite, t, style);
            EXPECT_NE(r->image, sprite->image);
            frame_unload(&r);
        }
    // The sprite began without a mask, and the results must have got theirs without adding one to
    // it.
    EXPECT_EQ(sprite->mask, nullptr);  // the source is left alone
    EXPECT_EQ(read_log(), "");
}

TEST_F(DissolveTest, AtTheStartMostStylesShowTheWholeSprite) {
    for (int32_t style : {0, 1, 3, 4, 8, 9, 10}) {
        Frame* r = dissolve(sprite, 0, style);
        EXPECT_TRUE(same_picture(r, sprite)) << "style " << style;
        frame_unload(&r);
    }
    Frame* r = dissolve(sprite, 0, DISSOLVE_DIAGONAL);
    EXPECT_FALSE(opaque(r, 0, 0));
    // The diagonal wipe has already taken one corner pixel at step 0: 400 - 1.
    EXPECT_EQ(count_opaque(r), 399);
    frame_unload(&r);
}

TEST_F(DissolveTest, AtTheEndWipesAndSinksLeaveNothing) {
    for (int32_t style : {0, 1, 2, 3}) {
        Frame* r = dissolve(sprite, kT, style);
        EXPECT_EQ(count_opaque(r), 0) << "style " << style;
        frame_unload(&r);
    }
}

TEST_F(DissolveTest, PastTheEndOrWithNoLengthNothingShows) {
    struct Case { int32_t T, t; };
    // Both a step beyond the length and a length of zero or less leave nothing. That holds even
    // for a negative step when T is -3, and for style 11, which would otherwise be a plain copy.
    const Case cases[] = {{kT, kT + 1}, {0, 0}, {0, 5}, {-3, 0}, {-3, -5}};
    for (int32_t style : {0, 1, 5, 7, 10, 11})
        for (const Case& c : cases) {
            Frame* r = dissolve(sprite, c.t, style, c.T);
            EXPECT_EQ(count_opaque(r), 0) << "style " << style << " T " << c.T << " t " << c.t;
            frame_unload(&r);
        }
}

TEST_F(DissolveTest, UnknownStylesGiveAPlainMaskedCopy) {
    for (int32_t style : {11, -1, 1000}) {
        Frame* r = dissolve(sprite, kT / 2, style);
        EXPECT_TRUE(same_picture(r, sprite));
        EXPECT_EQ(count_opaque(r), 400);
        frame_unload(&r);
    }
}

TEST_F(DissolveTest, ANegativeStepCountsAsTheStart) {
    for (int32_t style = 0; style <= 10; ++style) {
        // Some styles draw from the shared random generator. Without the same seed before both
        // calls they could differ for that reason alone.
        seed_mersenne_twister(3);
        Frame* a = dissolve(sprite, -4, style);
        seed_mersenne_twister(3);
        Frame* b = dissolve(sprite, 0, style);
        EXPECT_TRUE(same_picture(a, b)) << "style " << style;
        frame_unload(&a);
        frame_unload(&b);
    }
}

TEST_F(DissolveTest, ScatterRepeatsForTheSameWidthAndStep) {
    // There is no seeding here: scatter takes its picks from the width and the step.
    Frame* a = dissolve(sprite, 4, DISSOLVE_SCATTER);
    Frame* b = dissolve(sprite, 4, DISSOLVE_SCATTER);
    Frame* c = dissolve(sprite, 6, DISSOLVE_SCATTER);
    EXPECT_EQ(shown(a), shown(b));
    EXPECT_NE(shown(a), shown(c));
    // About 4/9.5 of the pixels are gone, more at the later step.
    EXPECT_GT(count_opaque(a), 400 - 4 * 400 / 9.5 - 40);
    // 4 * 400 / 9.5 is about 168 pixels gone, so some 232 remain, give or take 40.
    EXPECT_LT(count_opaque(a), 400 - 4 * 400 / 9.5 + 40);
    EXPECT_LT(count_opaque(c), count_opaque(a));
    frame_unload(&a);
    frame_unload(&b);
    frame_unload(&c);
}

TEST_F(DissolveTest, CheckerboardErasesOneColourThenTheOther) {
    Frame* half = dissolve(sprite, kT / 2, DISSOLVE_CHECKERBOARD);
    // Halfway through, the squares with an even x + y have gone and the 200 odd ones are left.
    for (auto [x, y] : shown(half)) EXPECT_EQ((x + y) % 2, 1) << x << "," << y;
    EXPECT_EQ(count_opaque(half), 200);
    // A quarter of the way: the first 200 pixels visited lose their even squares.
    Frame* quarter = dissolve(sprite, 2, DISSOLVE_CHECKERBOARD, 8);
    // The whole effect makes two passes, 800 visits, so 2 of 8 ticks cover 200 of them: rows 0 to
    // 9, where half the pixels are even. That leaves 300. (1, 9) is even and already visited,
    // while (0, 10) is even but next in line.
    EXPECT_EQ(count_opaque(quarter), 300);
    EXPECT_FALSE(opaque(quarter, 1, 9));
    EXPECT_TRUE(opaque(quarter, 0, 10));
    frame_unload(&half);
    frame_unload(&quarter);
}

TEST_F(DissolveTest, SinkSlidesTheSpriteDown) {
    Frame* r = dissolve(sprite, kT / 2, DISSOLVE_SINK);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // At half time the picture has moved down ten rows: the upper half is empty and row 10
            // shows source row 0.
            ASSERT_EQ(opaque(r, x, y), y >= 10) << x << "," << y;
            if (y >= 10) { ASSERT_EQ(colour(r, x, y), colour(sprite, x, y - 10)); }
        }
    frame_unload(&r);
}

TEST_F(DissolveTest, SquashPressesEverythingIntoTheBottomRow) {
    Frame* r = dissolve(sprite, kT, DISSOLVE_SQUASH);
    EXPECT_EQ(count_opaque(r), 20);
    // All rows meet in row 19, and the top source row is the one that remains visible.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(colour(r, x, 19), colour(sprite, x, 0));
    frame_unload(&r);
}

TEST_F(DissolveTest, SqueezeAndShrinkCloseOnTheCentre) {
    Frame* squeezed = dissolve(sprite, kT, DISSOLVE_SQUEEZE);
    Frame* shrunk = dissolve(sprite, kT, DISSOLVE_SHRINK);
    // 9.5 rounds to 10; the last source column lands there.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(colour(squeezed, 10, y), colour(sprite, 19, y));
    EXPECT_EQ(count_opaque(squeezed), 20);
    // The shrink closes on the centre column but on the bottom row, so its last pixel is (10, 19),
    // coloured by the source's last column and row.
    EXPECT_EQ(shown(shrunk), (std::vector<std::pair<int, int>>{{10, 19}}));
    EXPECT_EQ(colour(shrunk, 10, 19), colour(sprite, 19, 19));
    frame_unload(&squeezed);
    frame_unload(&shrunk);
}

TEST_F(DissolveTest, SqueezeKeepsTheSourcesOwnTransparency) {
    Frame* masked = frame_of({"1.2", ".3.", "4.5"});
    frame_add_mask(masked);
    masked->image[0] = 9;  // masked out, so its colour must not show
    masked->mask[0] = 0;
    Frame* r = dissolve(masked, 0, DISSOLVE_SQUEEZE, 4);
    // At step 0 nothing is squeezed yet. The top left pixel shows as empty although its colour is
    // 9, because the mask decides and not the colour.
    EXPECT_EQ(pixels_of(r, true), (std::vector<std::string>{"..2", ".3.", "4.5"}));
    frame_unload(&r);
    frame_unload(&masked);
}

TEST_F(DissolveTest, FlickerShowsAllOrNothing) {
    int hidden = 0;
    for (int32_t t = 0; t <= 20; ++t) {
        Frame* r = dissolve(sprite, t, DISSOLVE_FLICKER, 20);
        const int n = count_opaque(r);
        EXPECT_TRUE(n == 0 || n == 400) << "t " << t;
        hidden += n == 0;
        frame_unload(&r);
    }
    // Nothing is seeded, so the test asks only for at least one hidden and one visible step among
    // the 21.
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, 21);
}

TEST_F(DissolveTest, VaporiseRepeatsForTheSameSeedAndSparesTheLowerRows) {
    seed_mersenne_twister(1234);
    Frame* a = dissolve(sprite, kT / 2, DISSOLVE_VAPORISE);
    seed_mersenne_twister(1234);
    Frame* b = dissolve(sprite, kT / 2, DISSOLVE_VAPORISE);
    // The same seed must give the same pixels, since the style takes its randomness from the
    // shared generator.
    EXPECT_EQ(shown(a), shown(b));
    EXPECT_TRUE(same_picture(a, b));
    for (int y = 11; y < 20; ++y)  // n = round(19 / 2) = 10
        for (int x = 0; x < 20; ++x) ASSERT_EQ(colour(a, x, y), colour(sprite, x, y));
    EXPECT_LT(count_opaque(a), 400);
    frame_unload(&a);
    frame_unload(&b);
}

TEST_F(DissolveTest, StreaksAndMeltStayInsideShallowSprites) {
    for (int h : {1, 2, 3}) {
        Frame* thin = frame_new(5, h, 1, true);
        std::fill(thin->image, thin->image + 5 * h, 7);
        for (int32_t style : {DISSOLVE_STREAKS, DISSOLVE_MELT})
            for (int32_t t : {0, 2, 4}) {
                Frame* r = dissolve(thin, t, style, 4);
                // With one row the streak starts from that row or covers it again, so its five
                // pixels survive at each of these steps.
                if (style == DISSOLVE_STREAKS && h == 1) { EXPECT_EQ(count_opaque(r), 5) << "t " << t; }
                frame_unload(&r);
            }
        frame_unload(&thin);
    }
}

TEST_F(DissolveTest, StreaksDragTheEdgeRowsUpwards) {
    // t = T: n = 19, rows 0..17 erased, then rows 19..9 take row 19 and
    // rows 8..0 take row 18.
    Frame* r = dissolve(sprite, kT, DISSOLVE_STREAKS);
    // Each streak is eleven rows high. The upper one would run from 8 to -2 and is cut off at the
    // top edge.
    for (int x = 0; x < 20; ++x) {
        for (int y = 9; y <= 19; ++y) ASSERT_EQ(colour(r, x, y), colour(sprite, x, 19));
        for (int y = 0; y <= 8; ++y) ASSERT_EQ(colour(r, x, y), colour(sprite, x, 18));
    }
    // The streaks cover every erased row, so the sprite is opaque again throughout.
    EXPECT_EQ(count_opaque(r), 400);
    frame_unload(&r);
}

TEST_F(DissolveTest, MeltLetsTheTopFall) {
    Frame* r = dissolve(sprite, kT, DISSOLVE_MELT);
    EXPECT_LT(count_opaque(r), 400);
    for (int x = 0; x < 20; ++x) EXPECT_FALSE(opaque(r, x, 0));
    frame_unload(&r);
}

TEST_F(DissolveTest, ViewsAreReadThroughTheirPitch) {
    // The view shares the sprite's rows, which are 20 bytes apart, not 4. Its pixel (3, 2) is the
    // sprite's (8, 7), colour 149.
    Frame* view = frame_new_view(sprite, 5, 5, 4, 3);
    // 99 is an unknown style, which gives the plain copy; the squeeze at step 0 reads the view by
    // its own route and must agree.
    Frame* copy = dissolve(view, 0, 99);
    Frame* squeezed = dissolve(view, 0, DISSOLVE_SQUEEZE);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(colour(copy, x, y), colour(sprite, x + 5, y + 5));
            EXPECT_EQ(colour(squeezed, x, y), colour(sprite, x + 5, y + 5));
        }
    frame_unload(&copy);
    frame_unload(&squeezed);
    // The view is released while the sprite it was made from still exists.
    frame_unload(&view);
}

TEST_F(DissolveTest, EmptyAndNullSources) {
    Frame* empty = frame_new(0, 0);
    for (int32_t style = 0; style <= 10; ++style) {
        // An empty source still gives a frame to release, unlike a null one. The call bypasses the
        // helper and so does not ask for a mask.
        Frame* r = frame_dissolved(empty, kT, kT / 2, style);
        ASSERT_NE(r, nullptr);
        frame_unload(&r);
    }
    frame_unload(&empty);
    EXPECT_EQ(frame_dissolved(nullptr, kT, 0, 0), nullptr);
    EXPECT_NE(read_log().find("frame_dissolved null ptr"), std::string::npos);
}

TEST(DefaultDissolveTime, Table) {
    struct Case { int32_t style, base, ticks; };
    // Styles 4 and 6 to 9 take a fifth of the base, 8 of 40, and the others half, unknown ones
    // included. A fifth of 2 is 0.4, which rounds to 0.
    const Case cases[] = {
        {6, 40, 8}, {0, 40, 20}, {4, 40, 8}, {7, 40, 8}, {8, 40, 8}, {9, 40, 8},
        {1, 40, 20}, {5, 40, 20}, {10, 40, 20}, {11, 40, 20},
        {0, 5, 2}, {0, 7, 4},    // 2.5 and 3.5: halves go to even
        {6, 2, 0},               // a short base gives no time at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(default_dissolve_time(c.style, c.base), c.ticks) << c.style << " " << c.base;
}

}  // namespace

// Scatter, melt and streaks against literal readings of their rules.
#include <cmath>

namespace {

// A w x h sprite with a mask: pixel (x, y) has colour 1 + (3x + 5y) % 200
// and is transparent where (x + 2y) % 7 is 3.
Frame* masked_sprite(int w, int h) {
    Frame* f = frame_new(w, h, 1, false, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            f->image[y * f->pitch + x] = static_cast<uint8_t>(1 + (3 * x + 5 * y) % 200);
            // Transparent pixels keep a nonzero colour, so a step that ignores the mask shows up
            // at once. (3, 0) is the first of them.
            f->mask[y * f->pitch + x] = (x + 2 * y) % 7 == 3 ? 0 : 1;
        }
    return f;
}

// What a dissolve step shows: per pixel its colour, or -1 where transparent.
using Shown = std::vector<std::vector<int>>;

Shown shown_of(const Frame* f) {
    // Indexed by row, then column. Colours under the mask are left out, so two results are equal
    // when they look alike.
    Shown out(size_t(f->h), std::vector<int>(size_t(f->w), -1));
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x)
            if (opaque(f, x, y)) out[size_t(y)][size_t(x)] = colour(f, x, y);
    return out;
}

// The picture the rules start from: the source's colours and mask.
struct Pic {
    // Rows follow each other without gaps, unlike a frame with a pitch. A nonzero mask value means
    // opaque, and the values are ints so that -1 fits into the result.
    int w, h;
    std::vector<int> image, mask;
    int& img(int x, int y) { return image[size_t(y * w + x)]; }
    int& msk(int x, int y) { return mask[size_t(y * w + x)]; }
    Shown shown() {
        Shown out(size_t(h), std::vector<int>(size_t(w), -1));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (msk(x, y)) out[size_t(y)][size_t(x)] = img(x, y);
        return out;
    }
};

Pic pic_of(const Frame* f) {
    Pic p{f->w, f->h, {}, {}};
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) {
            p.image.push_back(f->image[y * f->pitch + x]);
            // Without a mask the colour itself serves as one, so zero pixels become transparent.
            p.mask.push_back(f->mask ? f->mask[y * f->pitch + x] : f->image[y * f->pitch + x]);
        }
    return p;
}

int round_half_even(double v) { return static_cast<int>(std::nearbyint(v)); }

Shown reference_scatter(Pic p, int T, int t) {
    // The start value depends on the width and step alone, 80 for width 20 at step 4, which is why
    // equal calls repeat.
    uint32_t state = uint32_t(p.w) * uint32_t(t);
    // The limit is a share of 2 to the 20th: 4 of 10 ticks give 441506. At t = T it exceeds the
    // range of the draws, so everything goes, and at t = 0 nothing does.
    const int64_t limit = round_half_even(1048576.0 * t / (T - 0.5));
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // The product must wrap at 32 bits. One number is drawn per pixel in reading order,
            // for transparent pixels too; skipping them would shift the picks after them.
            state = state * 1103515245u + 12345u;
            if (int64_t(state >> 12) < limit) p.msk(x, y) = 0;
        }
    return p.shown();
}

Shown reference_melt(Pic p, int T, int t) {
    const int W = p.w, H = p.h;
    const double pr = double(t) / T;
    std::vector<int64_t> speed(static_cast<size_t>(H), 0);
    // Speeds are in 1/256 of a row. Near 256 each row keeps its place; as time passes they fall
    // towards 0 and the rows pile up at the bottom. With pr = 1 the first entry is already 0.
    for (int i = 0; i < H; ++i) speed[size_t(i)] = round_half_even(256 * std::exp(-std::exp(10 * pr - 8 + 6.0 * i / H)));
    // drop holds the height of the pile in each column, again in 1/256 of a row. The two extra
    // columns let the smoothing read past both edges.
    std::vector<int64_t> drop(size_t(W) + 2, 0);  // columns -1 .. W
    auto d = [&](int x) -> int64_t& { return drop[size_t(x + 1)]; };
    // Works from the bottom up. No speed exceeds 256, so a pixel lands in its own row or lower,
    // and rows not yet read are never overwritten. For the same reason the pile height stays a
    // valid index into speed.
    for (int y = H - 1; y >= 0; --y) {
        for (int x = 0; x < W; ++x) {
            const int target = (H - 1) - int(d(x) / 256);
            const int m = p.msk(x, y);
            // Cleared before the target is written: when target equals y, the next lines put the
            // value back. The other way round the pixel would be lost.
            p.msk(x, y) = 0;
            p.img(x, target) = p.img(x, y);
            p.msk(x, target) = m;
            // A transparent pixel adds the speed for its source row, an opaque one the speed for
            // the height the pile has reached.
            d(x) += m == 0 ? speed[size_t(y)] : speed[size_t(d(x) / 256)];
        }
        // The outer columns repeat their neighbours, so the smoothing at an edge does not pull
        // towards 0.
        d(-1) = d(0);
        d(W) = d(W - 1);
        // Smooths every third column, starting one further along on each row. The neighbours are
        // not changed in the same pass. Piles of 256, 512 and 256 turn the middle one into 64 +
        // 256 + 64 = 384, with each term divided as an integer.
        for (int x = y % 3; x < W; x += 3) d(x) = d(x - 1) / 4 + d(x) / 2 + d(x + 1) / 4;
    }
    return p.shown();
}

Shown reference_streaks(Pic p, int T, int t) {
    const int H = p.h;
    // For 20 rows n goes from 1 at the start to 19 at the end. For a single row it can be 1, just
    // below the picture, which is why the tests on n below check both ends.
    const int n = round_half_even((H - 2) * (double(t) / T) + 1);
    // Erases down to row n - 2 and leaves rows n - 1 and n, from which the streaks are drawn.
    for (int y = 0; y <= n - 2 && y < H; ++y)
        for (int x = 0; x < p.w; ++x) p.msk(x, y) = 0;
    for (int x = 0; x < p.w; ++x) {
        const bool a = n >= 0 && n < H && p.msk(x, n);
        const bool b = n - 1 >= 0 && n - 1 < H && p.msk(x, n - 1);
        // Where row n is transparent the column gets no streak, not even from row n - 1.
        if (!a) continue;
        const int av = p.img(x, n), bv = b ? p.img(x, n - 1) : 0;
        // The lower streak covers row n and up to ten rows above it, cut off at the top. It
        // overwrites row n - 1, so that row's colour and mask are read beforehand.
        const int top = std::max(n - 10, 0);
        for (int y = n; y >= top; --y) {
            p.img(x, y) = av;
            p.msk(x, y) = 1;
        }
        if (!b) continue;
        // The upper streak takes the next eleven rows at most, and none when the lower one has
        // reached row 0.
        for (int y = top - 1; y >= top - 11 && y >= 0; --y) {
            p.img(x, y) = bv;
            p.msk(x, y) = 1;
        }
    }
    return p.shown();
}

TEST_F(DissolveTest, ScatterErasesWhatItsGeneratorPicks) {
    struct Case { int w, h, T, t; };
    const Case cases[] = {{20, 20, 10, 4}, {20, 20, 10, 1}, {20, 20, 10, 9}, {7, 5, 3, 1}, {7, 5, 3, 2},
                          {13, 3, 8, 7}, {3, 13, 8, 3}, {9, 9, 1, 0}, {6, 4, 2, 2}, {31, 2, 25, 12}};
    for (const Case& c : cases) {
        Frame* src = masked_sprite(c.w, c.h);
        Frame* r = dissolve(src, c.t, DISSOLVE_SCATTER, c.T);
        // The reference starts from the source itself, so the comparison also covers pixels that
        // were transparent from the outset.
        EXPECT_EQ(shown_of(r), reference_scatter(pic_of(src), c.T, c.t))
            << c.w << "x" << c.h << " T " << c.T << " t " << c.t;
        frame_unload(&r);
        frame_unload(&src);
    }
    // At 4 of 10 ticks the share erased is about 4 / 9.5, not 4 / 10.
    Frame* src = frame_new(100, 100);
    std::fill(src->image, src->image + 100 * 100, 5);
    Frame* r = dissolve(src, 4, DISSOLVE_SCATTER, 10);
    const double erased = (10000 - count_opaque(r)) / 10000.0;
    // 4 / 9.5 is 0.421, and the tolerance of 0.015 is smaller than its distance from 0.4, so the
    // two rules can be told apart.
    EXPECT_NEAR(erased, 4 / 9.5, 0.015);
    frame_unload(&r);
    frame_unload(&src);
}

TEST_F(DissolveTest, MeltAndStreaksOfShallowAndTallSprites) {
    // The lowest heights cut the streaks off at the top, while 25 rows are more than the 22 that
    // both streaks cover, so erased rows remain above them. Steps 0 to 4 of 4 include both ends.
    for (int h : {1, 2, 3, 4, 15, 25})
        for (int t = 0; t <= 4; ++t) {
            Frame* src = masked_sprite(6, h);
            Frame* melted = dissolve(src, t, DISSOLVE_MELT, 4);
            EXPECT_EQ(shown_of(melted), reference_melt(pic_of(src), 4, t)) << "melt, height " << h << " t " << t;
            Frame* streaked = dissolve(src, t, DISSOLVE_STREAKS, 4);
            EXPECT_EQ(shown_of(streaked), reference_streaks(pic_of(src), 4, t))
                << "streaks, height " << h << " t " << t;
            frame_unload(&melted);
            frame_unload(&streaked);
            frame_unload(&src);
        }
    // Melt on a tall sprite without a mask (its zero pixels transparent).
    Frame* r = dissolve(sprite, 7, DISSOLVE_MELT, 10);
    EXPECT_EQ(shown_of(r), reference_melt(pic_of(sprite), 10, 7));
    frame_unload(&r);
}

}  // namespace
