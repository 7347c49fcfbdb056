// slicelayout_test.cpp - screen positions from alignment, anchors, padding
// and filling, and drawing trees onto a page through clipping views
#include "ui/slicelayout.h"

#include <gtest/gtest.h>

#include "presentation/graphicscore.h"
#include "support/pixels.h"
#include "support/slicefixture.h"
#include "support/testbackend.h"

namespace {

// Where a colour lies on a Frame: its bounding box and how many pixels.
struct Painted {
    // A colour that does not occur keeps -1 for its box and 0 for its count.
    int left = -1, top = -1, right = -1, bottom = -1, count = 0;
    // Comparing the count along with the box also catches holes: a partly covered rectangle can
    // have the same bounds but fewer pixels.
    bool operator==(const Painted&) const = default;
};
Painted painted(const Frame* f, int colour) {
    Painted p;
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) {
            // Rows are pitch bytes apart, which need not equal the width.
            if (f->image[y * f->pitch + x] != colour) continue;
            // The first hit sets all four sides; otherwise the initial -1 would win each later
            // min.
            if (p.count++ == 0) p.left = p.right = x, p.top = p.bottom = y;
            p.left = std::min(p.left, x);
            p.right = std::max(p.right, x);
            p.top = std::min(p.top, y);
            p.bottom = std::max(p.bottom, y);
        }
    return p;
}
// A filled rectangle from left, top to right, bottom inclusive.
Painted rect(int left, int top, int right, int bottom) {
    // Both ends are included, hence the + 1: 20 to 39 is 20 pixels wide.
    return {left, top, right, bottom, (right - left + 1) * (bottom - top + 1)};
}
// Lets a failed comparison print the box and count in readable form.
std::ostream& operator<<(std::ostream& os, const Painted& p) {
    return os << p.left << "," << p.top << " .. " << p.right << "," << p.bottom << " (" << p.count << " pixels)";
}

int live_pages() {
    int n = 0;
    // Counts the occupied page slots, so a temporary page left behind by clipping shows up as a
    // higher number.
    for (Frame* f : vpages) n += f != nullptr;
    return n;
}

using SliceLayoutTest = SliceTest;

// ---- Positions ------------------------------------------------------------

TEST_F(SliceLayoutTest, FillingChildTakesThePaddedArea) {
    Slice* root = tree(slRoot);
    Slice* box = NewSliceByType(slContainer, root);
    box->X = 10;
    box->Y = 20;
    box->Width = 100;
    box->Height = 50;
    box->PaddingTop = 2;
    box->PaddingLeft = 3;
    box->PaddingRight = 4;
    box->PaddingBottom = 5;
    Slice* filler = NewSlice(box);
    filler->Fill = -1;
    filler->X = 500;  // ignored, as is the anchor
    filler->AnchorHoriz = 2;
    RefreshSliceScreenPos(filler);
    // The box at 10,20 plus the left padding 3 and top padding 2 gives 13,22. The size is what the
    // padding leaves: 100 - 3 - 4 = 93 and 50 - 2 - 5 = 43, written into the filler's own Width
    // and Height.
    EXPECT_EQ(filler->ScreenX, 13);
    EXPECT_EQ(filler->ScreenY, 22);
    EXPECT_EQ(filler->Width, 93);
    EXPECT_EQ(filler->Height, 43);
    EXPECT_EQ(box->ScreenX, 10) << "the chain above is refreshed first";
}

TEST_F(SliceLayoutTest, AlignmentAndAnchorCodes) {
    // The parent: at 100,50, 41 x 21, paddings top 1, left 2, right 3, bottom 4.
    // The child: 10 x 6 at X 7, Y -1.
    struct Case { int32_t align, anchor; int32_t x, y; };
    // The padded area runs from 102 to 138 and from 51 to 67. Align picks its start, middle or end
    // as the base, X and Y are added, and anchor then takes off nothing, half or the whole of the
    // child's 10 x 6.
    const Case cases[] = {
        {0, 0, 102 + 7, 51 - 1},
        {1, 0, 102 + 18 + 7, 51 + 8 - 1},           // inner 36 x 16: halves 18 and 8
        {2, 0, 138 + 7, 67 - 1},
        {0, 1, 102 + 7 - 5, 51 - 1 - 3},
        {0, 2, 102 + 7 - 10, 51 - 1 - 6},
        {2, 2, 138 + 7 - 10, 67 - 1 - 6},
        {3, 0, 0 + 7, 0 - 1},                       // other codes count as 0
        {0, -1, 102 + 7, 51 - 1},
    };
    for (const Case& c : cases) {
        Slice* par = tree();
        par->Attach = 1;
        par->X = 100;
        par->Y = 50;
        par->Width = 41;
        par->Height = 21;
        par->PaddingTop = 1;
        par->PaddingLeft = 2;
        par->PaddingRight = 3;
        par->PaddingBottom = 4;
        Slice* ch = NewSlice(par);
        ch->Width = 10;
        ch->Height = 6;
        ch->X = 7;
        ch->Y = -1;
        ch->AlignHoriz = ch->AlignVert = c.align;
        ch->AnchorHoriz = ch->AnchorVert = c.anchor;
        RefreshSliceScreenPos(ch);
        EXPECT_EQ(ch->ScreenX, c.x) << "align " << c.align << " anchor " << c.anchor;
        EXPECT_EQ(ch->ScreenY, c.y) << "align " << c.align << " anchor " << c.anchor;
    }
}

TEST_F(SliceLayoutTest, CentreOfAnOddWidthTruncates) {
    Slice* par = tree();
    par->Width = 11;
    Slice* ch = NewSlice(par);
    ch->AlignHoriz = 1;
    ch->AnchorHoriz = 1;
    ch->Width = 4;
    DefaultChildRefresh(par, ch);
    // 11 / 2 = 5 for the parent's middle less 4 / 2 = 2 for the child's gives 3.
    EXPECT_EQ(ch->ScreenX, 3);
    par->Width = -11;  // truncation toward zero, not down
    ch->Width = -5;
    DefaultChildRefresh(par, ch);
    // -11 / 2 is -5 and -5 / 2 is -2, so the result is -5 + 2 = -3. Rounding down would have given
    // -6 and -3.
    EXPECT_EQ(ch->ScreenX, -5 + 2);
    EXPECT_EQ(SliceEdgeX(ch, 1), -2);
    EXPECT_EQ(SliceEdgeY(ch, 2), 0);
}

TEST_F(SliceLayoutTest, AttachParentChoice) {
    Slice* top = tree();
    Slice* other = NewSlice(top);
    Slice* ch = NewSlice(top);
    EXPECT_EQ(GetSliceDrawAttachParent(top), ScreenSlice) << "no parent";
    EXPECT_EQ(GetSliceDrawAttachParent(ch), top);
    ch->Attached = other;
    EXPECT_EQ(GetSliceDrawAttachParent(ch), other);
    ch->Attach = 1;
    // Attach takes precedence over Attached, which is still set here, and Attached over the tree
    // parent.
    EXPECT_EQ(GetSliceDrawAttachParent(ch), ScreenSlice);
    EXPECT_EQ(GetSliceDrawAttachParent(nullptr), nullptr);
    EXPECT_NE(read_log().find("GetSliceDrawAttachParent null ptr"), std::string::npos);
}

TEST_F(SliceLayoutTest, PositionsNearTheEndsOfTheRangeWrapWithoutFault) {
    Slice* par = tree();
    par->Attach = 1;
    par->X = INT32_MAX;
    Slice* ch = NewSlice(par);
    ch->X = 1;
    RefreshSliceScreenPos(ch);
    // INT32_MAX + 1 comes round to INT32_MIN. Plain signed addition would be undefined here, so
    // the position sums have to wrap explicitly.
    EXPECT_EQ(ch->ScreenX, INT32_MIN);
}

TEST_F(SliceLayoutTest, NullArgumentsAreLogged) {
    EXPECT_EQ(SliceXAlign(nullptr, ScreenSlice), 0);
    EXPECT_EQ(SliceYAlign(nullptr, ScreenSlice), 0);
    EXPECT_EQ(SliceXAnchor(nullptr), 0);
    EXPECT_EQ(SliceYAnchor(nullptr), 0);
    EXPECT_EQ(SliceEdgeX(nullptr, 1), 0);
    EXPECT_EQ(SliceEdgeY(nullptr, 1), 0);
    DefaultChildRefresh(ScreenSlice, nullptr);
    DrawSlice(nullptr, 0);
    DrawSliceAt(nullptr, 0, 0, 1, 1, 0, false);
    // Here a plain return is enough; the list below expects no text for it.
    RefreshSliceScreenPos(nullptr);
    const std::string log = read_log();
    for (const char* text : {"SliceXAlign null ptr", "SliceYAlign null ptr", "SliceXAnchor null ptr",
                             "SliceYAnchor null ptr", "SliceEdgeX null ptr", "SliceEdgeY null ptr",
                             "DefaultChildRefresh null ptr", "DrawSlice null ptr", "DrawSliceAt null ptr"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
}

// ---- Drawing --------------------------------------------------------------

TEST_F(SliceLayoutTest, ParentsDrawBeforeChildrenAndLaterSiblingsOnTop) {
    Slice* root = tree(slRoot);
    Slice* back = painter(root, 10, 10, 20, 20, 1);
    painter(back, 5, 5, 10, 10, 2);  // over its parent
    painter(root, 20, 20, 20, 20, 3);  // over both
    Slice* hidden = painter(root, 0, 0, 5, 5, 4);
    painter(hidden, 0, 0, 50, 50, 5);
    hidden->Visible = 0;
    DrawSlice(root, 0);
    EXPECT_EQ(painted(vpages[0], 3), rect(20, 20, 39, 39));
    // Colour 2 covers 15 to 24 both ways, and the last sibling hides its 5 x 5 corner from 20 on.
    EXPECT_EQ(painted(vpages[0], 2).count, 100 - 25);
    // Of the 400 pixels of the back slice, 100 lie under the last sibling and a further 75 under
    // the child's visible part.
    EXPECT_EQ(painted(vpages[0], 1).count, 400 - 75 - 100);
    EXPECT_EQ(painted(vpages[0], 4).count, 0) << "an invisible slice draws nothing";
    EXPECT_EQ(painted(vpages[0], 5).count, 0) << "nor does its subtree";
}

TEST_F(SliceLayoutTest, DrawingSortsChildrenFirst) {
    Slice* root = tree(slRoot);
    root->AutoSort = 2;
    // Created in the wrong order on purpose: the slice at Y 9 comes first, and sorting by Y has to
    // put the one at Y 5 before it.
    painter(root, 0, 9, 10, 10, 1)->Lookup = 1;
    painter(root, 0, 5, 10, 10, 2)->Lookup = 2;
    DrawSlice(root, 0);
    EXPECT_EQ(root->FirstChild->Lookup, 2);
    EXPECT_EQ(painted(vpages[0], 1), rect(0, 9, 9, 18)) << "the lower slice is drawn last";
}

TEST_F(SliceLayoutTest, ClippingShowsOnlyThePaddedRectangle) {
    Slice* root = tree(slRoot);
    Slice* clip = painter(root, 5, 5, 10, 10, 0);
    clip->Clip = -1;
    // Reaches from -5 to 24 on the page, past the clipping slice on all four sides, so what
    // remains visible is exactly the clip.
    painter(clip, -10, -10, 30, 30, 7);
    const int pages = live_pages();
    DrawSlice(root, 0);
    EXPECT_EQ(painted(vpages[0], 7), rect(5, 5, 14, 14));
    // Drawing into a clip shifts these offsets. They must return to 0, or whatever is drawn next
    // would be displaced.
    EXPECT_EQ(SliceDrawOffsetX, 0);
    EXPECT_EQ(SliceDrawOffsetY, 0);
    EXPECT_EQ(live_pages(), pages) << "the temporary page is released";

    clearpage(0, 0);
    clip->PaddingLeft = 2;
    clip->PaddingTop = 3;
    clip->PaddingRight = 1;
    clip->PaddingBottom = 4;
    DrawSlice(root, 0);
    // 5 + 2 and 5 + 3 at the top left, 14 - 1 and 14 - 4 at the bottom right.
    EXPECT_EQ(painted(vpages[0], 7), rect(7, 8, 13, 10));
}

TEST_F(SliceLayoutTest, NestedClipsPaintTheirIntersection) {
    Slice* root = tree(slRoot);
    Slice* outer = painter(root, 10, 10, 40, 40, 0);
    outer->Clip = -1;
    Slice* inner = painter(outer, 30, -5, 40, 20, 0);  // 40..79 x 5..24 on the page
    inner->Clip = -1;
    painter(inner, -100, -100, 300, 300, 6);
    Slice* beside = painter(outer, 0, 0, 5, 5, 8);  // drawn after the inner clip, still in the outer view
    DrawSlice(root, 0);
    // The outer slice ends at 49 and starts at row 10, which cuts the inner 40..79 x 5..24 down to
    // this.
    EXPECT_EQ(painted(vpages[0], 6), rect(40, 10, 49, 24));
    // Shows that leaving the inner clip brings back the outer view and its offset, not the whole
    // page.
    EXPECT_EQ(painted(vpages[0], 8), rect(10, 10, 14, 14));
    EXPECT_EQ(SliceDrawOffsetX, 0);
    EXPECT_EQ(SliceDrawOffsetY, 0);
    EXPECT_EQ(live_pages(), 4);
    (void)beside;
}

TEST_F(SliceLayoutTest, AttachedChildOfAClipSitsFromThePageCornerStillClipped) {
    Slice* root = tree(slRoot);
    Slice* clip = painter(root, 50, 50, 20, 20, 0);
    clip->Clip = -1;
    // If it were placed inside the clip it would sit at 95,95 and be cut away altogether.
    Slice* pinned = painter(clip, 45, 45, 10, 10, 9);
    pinned->Attach = 1;
    DrawSlice(root, 0);
    EXPECT_EQ(pinned->ScreenX, 45) << "measured from the page's corner";
    // 45 to 54 on the page, of which the clip starting at 50 leaves 50 to 54.
    EXPECT_EQ(painted(vpages[0], 9), rect(50, 50, 54, 54)) << "but only inside the clip";
    EXPECT_EQ(SliceDrawOffsetX, 0);
    EXPECT_EQ(live_pages(), 4);
}

TEST_F(SliceLayoutTest, ClipsPartlyOrWhollyOffThePage) {
    Slice* root = tree(slRoot);
    Slice* left = painter(root, -5, -3, 10, 10, 0);  // the view's origin is clipped at 0
    left->Clip = -1;
    painter(left, 2, 1, 20, 20, 4);
    Slice* gone = painter(root, 400, 10, 10, 10, 0);
    gone->Clip = -1;
    painter(gone, 0, 0, 10, 10, 5);
    Slice* inverted = painter(root, 20, 20, 4, 4, 0);  // padding larger than the slice
    inverted->Clip = -1;
    inverted->PaddingLeft = 9;
    painter(inverted, 0, 0, 10, 10, 6);
    DrawSlice(root, 0);
    // The clipping slice covers -5 to 4 and -3 to 6. Its child starts at -3,-2 and is larger, so
    // the part that is on the page gets filled from the corner.
    EXPECT_EQ(painted(vpages[0], 4), rect(0, 0, 4, 6));
    EXPECT_EQ(painted(vpages[0], 5).count, 0);
    // Padding of 9 in a slice 4 wide gives a negative width, which is treated as nothing to paint.
    EXPECT_EQ(painted(vpages[0], 6).count, 0);
    EXPECT_EQ(SliceDrawOffsetX, 0);
    EXPECT_EQ(SliceDrawOffsetY, 0);
    EXPECT_EQ(live_pages(), 4);
}

TEST_F(SliceLayoutTest, ACallersClipOnThePageHoldsAfterAClippingSlice) {
    Slice* root = tree(slRoot);
    Slice* clip = painter(root, 0, 0, 50, 50, 0);
    clip->Clip = -1;
    painter(clip, 0, 0, 50, 50, 1);
    painter(root, 0, 0, 100, 100, 2);  // after the clipping slice, under the caller's clip
    // Set by the caller before drawing. The clipping slice works in a view of its own and must
    // leave this one in force for the sibling drawn after it.
    setclip(0, 0, 29, 29, vpages[0]);
    DrawSlice(root, 0);
    EXPECT_EQ(painted(vpages[0], 2), rect(0, 0, 29, 29));
    // Takes the clip off the page again.
    setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, vpages[0]);
}

TEST_F(SliceLayoutTest, DrawingOnAPageThatDoesNotExist) {
    Slice* root = tree(slRoot);
    root->Clip = -1;
    // The missing page is met with both a clipping slice and a child to draw, so neither may try
    // to use it.
    painter(root, 0, 0, 10, 10, 3);
    DrawSlice(root, 17);
    EXPECT_NE(read_log().find("DefaultChildDraw: invalid page 17"), std::string::npos);
    EXPECT_EQ(live_pages(), 4);
}

TEST_F(SliceLayoutTest, DrawSliceAtUsesTheGivenRectangleAsParent) {
    Slice* top = tree();
    Slice* sl = painter(top, 3, 4, 10, 10, 5);
    sl->AlignHoriz = 2;
    sl->AnchorHoriz = 2;
    painter(sl, 1, 1, 2, 2, 6);
    DrawSliceAt(sl, 100, 50, 40, 30, 0, false);
    // The rectangle's right edge 140, plus X 3, less the child's own width 10, is 133. The nested
    // slice follows at 133 + 1.
    EXPECT_EQ(painted(vpages[0], 5).left, 100 + 40 + 3 - 10);
    EXPECT_EQ(painted(vpages[0], 5).top, 54);
    EXPECT_EQ(painted(vpages[0], 6).left, 134);

    clearpage(0, 0);
    // The last argument leaves X and Y out of the placement, so the slice sits flush in the top
    // right corner at 130,50.
    DrawSliceAt(sl, 100, 50, 40, 30, 0, true);
    Painted expected = rect(130, 50, 139, 59);
    expected.count -= 4;  // under the child
    EXPECT_EQ(painted(vpages[0], 5), expected) << "drawn as if X and Y were 0";
    // The slice keeps its position for later draws, although this one ignored it.
    EXPECT_EQ(sl->X, 3);
    EXPECT_EQ(sl->Y, 4);

    clearpage(0, 0);
    sl->Visible = 0;
    DrawSliceAt(sl, 100, 50, 40, 30, 0, false);
    EXPECT_EQ(painted(vpages[0], 5).count, 0);
}

// Adds a running graphics system on the test backend to the slice fixture, so window resizes can
// be fed in by hand.
class ScreenSliceTest : public SliceTest {
protected:
    void SetUp() override {
        SliceTest::SetUp();
        use_test_backend();
        init_graphics();
    }
    void TearDown() override {
        // Size and resolution are put back while graphics is still open; the backend list and the
        // test backend's state are reset after closing, so a queued resize does not reach the next
        // test.
        set_resizable(320, 200);
        reset_resolution();
        close_graphics();
        init_backend_list();
        testgfx_reset();
        SliceTest::TearDown();
    }
};

TEST_F(ScreenSliceTest, FollowsAResizedWindow) {
    EXPECT_FALSE(UpdateScreenSlice(0));
    // Queues a resize, which the next UpdateScreenSlice call picks up.
    testgfx_state().resizes.push_back({400, 300});
    EXPECT_TRUE(UpdateScreenSlice(0));
    EXPECT_EQ(ScreenSlice->Width, 400);
    EXPECT_EQ(ScreenSlice->Height, 300);
    EXPECT_EQ(vpages[0]->w, 400);
    // The resize has been used up, so a second call reports no change.
    EXPECT_FALSE(UpdateScreenSlice(0));

    Slice* pinned = tree();
    pinned->AlignHoriz = 2;
    pinned->AnchorHoriz = 2;
    pinned->Width = 10;
    RefreshSliceScreenPos(pinned);
    // A slice with no parent is placed against the screen slice: its right edge at 400 less its
    // own width 10. The old width of 320 would have given 310.
    EXPECT_EQ(pinned->ScreenX, 390) << "placed against the screen slice";
    EXPECT_EQ(ScreenSlice->ScreenX, 0);
}

}  // namespace
