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
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) sprite->image[y * 20 + x] = static_cast<uint8_t>(1 + (x + 20 * y) % 250);
    }
    void TearDown() override {
        frame_unload(&sprite);
        TempDirTest::TearDown();
    }
    Frame* sprite = nullptr;
};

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

bool same_picture(const Frame* a, const Frame* b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            bool oa = opaque(a, x, y), ob = b->mask ? opaque(b, x, y) : colour(b, x, y) != 0;
            if (oa != ob || (oa && colour(a, x, y) != colour(b, x, y))) return false;
        }
    return true;
}

Frame* dissolve(const Frame* src, int32_t t, int32_t style, int32_t T = kT) {
    Frame* r = frame_dissolved(src, T, t, style);
    EXPECT_NE(r, nullptr);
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
    Frame* a = dissolve(sprite, 4, DISSOLVE_SCATTER);
    Frame* b = dissolve(sprite, 4, DISSOLVE_SCATTER);
    Frame* c = dissolve(sprite, 6, DISSOLVE_SCATTER);
    EXPECT_EQ(shown(a), shown(b));
    EXPECT_NE(shown(a), shown(c));
    // About 4/9.5 of the pixels are gone, more at the later step.
    EXPECT_GT(count_opaque(a), 400 - 4 * 400 / 9.5 - 40);
    EXPECT_LT(count_opaque(a), 400 - 4 * 400 / 9.5 + 40);
    EXPECT_LT(count_opaque(c), count_opaque(a));
    frame_unload(&a);
    frame_unload(&b);
    frame_unload(&c);
}

TEST_F(DissolveTest, CheckerboardErasesOneColourThenTheOther) {
    Frame* half = dissolve(sprite, kT / 2, DISSOLVE_CHECKERBOARD);
    for (auto [x, y] : shown(half)) EXPECT_EQ((x + y) % 2, 1) << x << "," << y;
    EXPECT_EQ(count_opaque(half), 200);
    // A quarter of the way: the first 200 pixels visited lose their even squares.
    Frame* quarter = dissolve(sprite, 2, DISSOLVE_CHECKERBOARD, 8);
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
            ASSERT_EQ(opaque(r, x, y), y >= 10) << x << "," << y;
            if (y >= 10) { ASSERT_EQ(colour(r, x, y), colour(sprite, x, y - 10)); }
        }
    frame_unload(&r);
}

TEST_F(DissolveTest, SquashPressesEverythingIntoTheBottomRow) {
    Frame* r = dissolve(sprite, kT, DISSOLVE_SQUASH);
    EXPECT_EQ(count_opaque(r), 20);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(colour(r, x, 19), colour(sprite, x, 0));
    frame_unload(&r);
}

TEST_F(DissolveTest, SqueezeAndShrinkCloseOnTheCentre) {
    Frame* squeezed = dissolve(sprite, kT, DISSOLVE_SQUEEZE);
    Frame* shrunk = dissolve(sprite, kT, DISSOLVE_SHRINK);
    // 9.5 rounds to 10; the last source column lands there.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(colour(squeezed, 10, y), colour(sprite, 19, y));
    EXPECT_EQ(count_opaque(squeezed), 20);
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
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, 21);
}

TEST_F(DissolveTest, VaporiseRepeatsForTheSameSeedAndSparesTheLowerRows) {
    seed_mersenne_twister(1234);
    Frame* a = dissolve(sprite, kT / 2, DISSOLVE_VAPORISE);
    seed_mersenne_twister(1234);
    Frame* b = dissolve(sprite, kT / 2, DISSOLVE_VAPORISE);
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
    for (int x = 0; x < 20; ++x) {
        for (int y = 9; y <= 19; ++y) ASSERT_EQ(colour(r, x, y), colour(sprite, x, 19));
        for (int y = 0; y <= 8; ++y) ASSERT_EQ(colour(r, x, y), colour(sprite, x, 18));
    }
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
    Frame* view = frame_new_view(sprite, 5, 5, 4, 3);
    Frame* copy = dissolve(view, 0, 99);
    Frame* squeezed = dissolve(view, 0, DISSOLVE_SQUEEZE);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(colour(copy, x, y), colour(sprite, x + 5, y + 5));
            EXPECT_EQ(colour(squeezed, x, y), colour(sprite, x + 5, y + 5));
        }
    frame_unload(&copy);
    frame_unload(&squeezed);
    frame_unload(&view);
}

TEST_F(DissolveTest, EmptyAndNullSources) {
    Frame* empty = frame_new(0, 0);
    for (int32_t style = 0; style <= 10; ++style) {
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
