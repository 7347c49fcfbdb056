// videopages_test.cpp
#include "presentation/videopages.h"

#include "presentation/drawing.h"
#include "presentation/presentationhooks.h"
#include "support/pagesfixture.h"
#include "support/pixels.h"

namespace {

// A test here replaces the UI colour hook, so the hooks are reset after the pages are torn down;
// otherwise the replacement would reach later tests.
class VideoPagesTest : public PagesTest {
protected:
    void TearDown() override {
        PagesTest::TearDown();
        reset_presentation_hooks();
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
};

TEST_F(VideoPagesTest, StartsWithFourClearedPagesAndTheClipOnPage0) {
    ASSERT_EQ(vpages.size(), 4u);
    for (Frame* f : vpages) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->w, 320);
        EXPECT_EQ(f->h, 200);
        EXPECT_EQ(f->mask, nullptr);
        EXPECT_EQ(f->refcount, 1);
        EXPECT_EQ(count_colour(f, 0), 64000);
    }
    EXPECT_EQ(cliprect.frame, vpages[0]);
    EXPECT_EQ(cliprect.right, 319);
    EXPECT_EQ(cliprect.bottom, 199);
    EXPECT_EQ(clip_page, 0);

    init_video_state();  // again: the old pages are released, not leaked
    EXPECT_EQ(vpages.size(), 4u);
}

// The shapes don't overlap, so each count is exact: the one-pixel box is 2 * 320 + 2 * 198 because
// the corners belong to the top and bottom rows, and the line includes both ends, 50 to 59.
TEST_F(VideoPagesTest, DrawingOnPagesNeedsNoWindow) {
    rectangle_page(10, 10, 5, 4, 3, 1);
    drawbox(0, 0, 320, 200, 4, 1, 1);
    fuzzyrect(20, 20, 10, 10, 5, 1, 100);
    drawline(50, 50, 59, 50, 6, 1);
    putpixel(100, 100, 7, 1);
    EXPECT_EQ(count_colour(vpages[1], 3), 20);
    EXPECT_EQ(count_colour(vpages[1], 4), 2 * 320 + 2 * 198);
    EXPECT_EQ(count_colour(vpages[1], 5), 100);
    EXPECT_EQ(count_colour(vpages[1], 6), 10);
    EXPECT_EQ(readpixel(100, 100, 1), 7);
    EXPECT_EQ(read_log(), "");

    setclip_page(0, 0, 99, 99, 2);
    EXPECT_EQ(clip_page, 2);
    putpixel(150, 150, 7, 2);  // outside the clip
    // Reading obeys the clip as well: the point is on the 320 x 200 page, yet it reads as 0 and is
    // logged.
    EXPECT_EQ(readpixel(150, 150, 2), 0);
    EXPECT_TRUE(logged("attempt to readpixel off-screen 150,150 on page 2"));
}

// A new frame has one reference and each slot adds one, so one frame in two slots counts 3.
// freepage gives back its slot's reference only, and the test releases the last one itself.
TEST_F(VideoPagesTest, RegisterReusesTheFirstFreeSlot) {
    freepage(2);
    EXPECT_EQ(vpages[2], nullptr);
    Frame* f = frame_new(10, 10, 1, true);
    EXPECT_EQ(registerpage(f), 2);
    EXPECT_EQ(f->refcount, 2);
    EXPECT_EQ(registerpage(f), 4);  // no free slot: a new one at the end
    EXPECT_EQ(vpages.size(), 5u);
    EXPECT_EQ(f->refcount, 3);
    freepage(4);
    freepage(2);
    EXPECT_EQ(f->refcount, 1);
    frame_unload(&f);
    EXPECT_EQ(registerpage(nullptr), -1);
    EXPECT_TRUE(logged("registerpage null ptr"));
}

// Page 4 is one past the last slot. A freed slot stays in the table as null and is reported like a
// number outside the table.
TEST_F(VideoPagesTest, BadPageNumbersAreReported) {
    for (int32_t page : {99, -1, 4}) {
        freepage(page);
        EXPECT_TRUE(logged("Tried to free unallocated/invalid page " + std::to_string(page))) << page;
    }
    freepage(3);
    freepage(3);  // already free
    EXPECT_TRUE(logged("Tried to free unallocated/invalid page 3"));
    rectangle_page(0, 0, 5, 5, 1, 7);
    EXPECT_TRUE(logged("rectangle_page: invalid page 7"));
    frame_draw(vpages[0], nullptr, 0, 0, 1, false, 3);
    EXPECT_TRUE(logged("frame_draw: invalid page 3"));
    EXPECT_EQ(duplicatepage(-5), -1);
    copypage(0, 3);
    clearpage(2147483647, 0);
    EXPECT_TRUE(logged("clearpage: invalid page 2147483647"));
    EXPECT_EQ(readpixel(0, 0, 3), 0);
    EXPECT_EQ(allocatepage(-1, 10), -1);
    EXPECT_EQ(allocatepage(1000000, 1000000), -1);
}

TEST_F(VideoPagesTest, AllocateDuplicateCopyClear) {
    const int32_t p = allocatepage(40, 30);
    ASSERT_GE(p, 4);
    EXPECT_EQ(vpages[size_t(p)]->w, 40);
    EXPECT_EQ(vpages[size_t(p)]->refcount, 1);  // the table's only reference
    rectangle_page(0, 0, 40, 30, 8, p);
    const int32_t d = duplicatepage(p);
    EXPECT_EQ(vpages[size_t(d)]->refcount, 1);
    EXPECT_EQ(count_colour(vpages[size_t(d)], 8), 1200);
    EXPECT_NE(vpages[size_t(d)]->image, vpages[size_t(p)]->image);

    // The small page is 40 * 30 = 1200 pixels. copypage leaves the rest of the larger page alone,
    // which is why pixel (40, 29) is still 0.
    copypage(p, 0);  // the smaller page lands in the top-left corner
    EXPECT_EQ(count_colour(vpages[0], 8), 1200);
    EXPECT_EQ(readpixel(39, 29, 0), 8);
    EXPECT_EQ(readpixel(40, 29, 0), 0);

    clearpage(0, 5);
    EXPECT_EQ(count_colour(vpages[0], 5), 64000);
    clearpage(0);  // the UI background colour: 0 until UI colours exist
    EXPECT_EQ(count_colour(vpages[0], 0), 64000);
    // Colour -1 is looked up through this hook as kUiBackground, here 17.
    presentation_hooks.ui_colour = [](int index) { return index == kUiBackground ? 17 : index; };
    clearpage(1, -1);
    EXPECT_EQ(count_colour(vpages[1], 17), 64000);
    freepage(d);
    freepage(p);
}

// Freeing the page under the clip must also drop the clip's frame pointer, or it would dangle. The
// next draw then covers all of page 0, not the old 50 x 50 area.
TEST_F(VideoPagesTest, FreeingTheClipPageResetsIt) {
    const int32_t p = allocatepage(50, 50);
    setclip_page(0, 0, 999999, 999999, p);
    EXPECT_EQ(clip_page, p);
    freepage(p);
    EXPECT_EQ(clip_page, 0);
    EXPECT_EQ(cliprect.frame, nullptr);
    rectangle_page(0, 0, 320, 200, 2, 0);
    EXPECT_EQ(count_colour(vpages[0], 2), 64000);
}

// A view shares its parent's pixels, so a fill clipped to its 100 x 50 area colours 5000 pixels of
// page 0. After frame_unload the page table holds the only reference to the view, and freeing that
// page also gives back the view's reference to page 0.
TEST_F(VideoPagesTest, AViewAsAPage) {
    Frame* v = frame_new_view(vpages[0], 10, 10, 100, 50);
    const int32_t p = registerpage(v);
    frame_unload(&v);
    rectangle_page(0, 0, 999, 999, 3, p);
    EXPECT_EQ(count_colour(vpages[0], 3), 5000);
    EXPECT_EQ(readpixel(10, 10, 0), 3);
    EXPECT_EQ(readpixel(9, 10, 0), 0);
    freepage(p);
    EXPECT_EQ(vpages[0]->refcount, 1);
}

}  // namespace
