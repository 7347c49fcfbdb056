// centredview_test.cpp - the 320 x 200 view into the middle of the shown page
#include "field/centredview.h"

#include <gtest/gtest.h>

#include "presentation/frame.h"
#include "support/pagesfixture.h"

namespace {

using CentredView = PagesTest;

// The view starts at half the size difference: (640 - 320) / 2 = 160 and (400 - 200) / 2 = 100.
// Odd differences give a half, rounded to the even neighbour.
TEST_F(CentredView, ViewsTheMiddleOfTheShownPage) {
    struct Case {
        int32_t w, h, x, y;
    };
    const Case cases[] = {
        {640, 400, 160, 100},
        {320, 200, 0, 0},
        {641, 401, 160, 100},  // 160.5 and 100.5: halves to even, down
        {643, 403, 162, 102},  // 161.5 and 101.5: up
    };
    const int32_t saved_vpage = vpage;
    for (const Case& c : cases) {
        const int32_t shown = allocatepage(c.w, c.h);
        vpage = shown;
        const int32_t view = snapshot_screen();
        ASSERT_GE(view, 0);
        const Frame* f = vpages[size_t(view)];
        const Frame* base = vpages[size_t(shown)];
        EXPECT_EQ(f->w, 320) << c.w;
        EXPECT_EQ(f->h, 200) << c.w;
        // The view owns no pixels: it points into the page and steps by the page's pitch.
        EXPECT_EQ(f->image, base->image + c.y * base->pitch + c.x) << c.w << " x " << c.h;
        f->image[0] = 7;
        EXPECT_EQ(base->image[c.y * base->pitch + c.x], 7) << "drawn straight into the shown page";
        // The view goes before the page because it holds a reference to it. A count of 1 shows
        // that only the page's own reference is left.
        freepage(view);
        EXPECT_EQ(base->refcount, 1) << "the view's hold on the page went with it";
        vpage = saved_vpage;
        freepage(shown);
    }
}

TEST_F(CentredView, NoShownPageGivesNoView) {
    const int32_t saved_vpage = vpage;
    // No page has this number, so there is nothing to view; the answer is -1 and a log line.
    vpage = 77;
    EXPECT_EQ(snapshot_screen(), -1);
    vpage = saved_vpage;
    EXPECT_NE(read_log().find("snapshot_screen: invalid page 77"), std::string::npos) << read_log();
}

}  // namespace
