// slicetreecommands_test.cpp - scripts building and rearranging the slice
// tree through handles: containers, collections, freeing, parents, sibling
// order, sorting, walks, lookup codes and the point and collision searches
#include "scripts/slicetreecommands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/sliceeditor.h"
#include "field/textboxes.h"
#include "field/walkabouts.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "support/slicecommandfixture.h"
#include "support/testfiles.h"
#include "ui/gameslices.h"
#include "ui/slicefiles.h"
#include "ui/slices.h"

namespace {

// Script command numbers, passed to call() as they are. Reports name most of these commands by a
// word, but those of 448 and 465 begin with the number, as in "cmd465:".
enum : int32_t {
    kSliceIsSprite = 359,
    kSpriteLayer = 360,
    kFreeSlice = 361,
    kFirstChild = 362,
    kNextSibling = 363,
    kCreateContainer = 364,
    kSetParent = 365,
    kCheckParentage = 366,
    kSliceIsContainer = 369,
    kSliceIsRect = 371,
    kSliceToFront = 402,
    kSliceToBack = 403,
    kLastChild = 404,
    kYSortChildren = 405,
    kSetSortOrder = 406,
    kSortChildren = 407,
    kPreviousSibling = 408,
    kGetSortOrder = 409,
    kSliceIsText = 427,
    kSliceAtPixel = 433,
    kFindCollidingSlice = 434,
    kParentSlice = 435,
    kChildCount = 436,
    kLookupSlice = 437,
    kSliceHandleIsValid = 439,
    kMoveSliceBelow = 446,
    kMoveSliceAbove = 447,
    kSliceChild = 448,
    kSliceIsGrid = 454,
    kLoadSliceCollection = 461,
    kGetSliceLookup = 464,
    kSetSliceLookup = 465,
    kSliceIsEllipse = 511,
};

// Builds small trees through the script commands themselves, so the tests start from handles as a
// script would hold them. Positions are written straight into the slices.
class SliceTreeCommands : public SliceCommandTest {
protected:
    // A container made by the script command, placed at x, y.
    int32_t container(int32_t w, int32_t h, int32_t x = 0, int32_t y = 0) {
        const int32_t handle = call(kCreateContainer, {w, h});
        at(handle)->X = x;
        at(handle)->Y = y;
        return handle;
    }
    // A container under parent, placed at x, y.
    int32_t child_of(int32_t parent, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0) {
        const int32_t handle = container(w, h, x, y);
        // The new parent takes the slice as its last child, so children come out in the order in
        // which they are made. X and Y are kept and count from the new parent.
        call(kSetParent, {handle, parent});
        return handle;
    }
    // The children's handles in sibling order.
    std::vector<int32_t> children(int32_t parent) {
        std::vector<int32_t> list;
        // Gives handles and not pointers, so a test can compare the order directly with the
        // handles it got when making the slices.
        for (Slice* ch = at(parent)->FirstChild; ch; ch = ch->NextSibling) list.push_back(handle_of(ch));
        return list;
    }
};

TEST_F(SliceTreeCommands, CreateContainerGoesUnderTheScriptLayer) {
    const int32_t h = call(kCreateContainer, {100, 50});
    ASSERT_GT(h, 0);
    Slice* sl = at(h);
    EXPECT_EQ(sl->SliceType, slContainer);
    EXPECT_EQ(sl->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(sl->Width, 100);
    EXPECT_EQ(sl->Height, 50);
    // Asking for the parent and asking for the layer must give the same number, as a slice doesn't
    // get a second handle when it is reached by another route.
    EXPECT_EQ(call(kParentSlice, {h}), call(kSpriteLayer));
    EXPECT_EQ(call(kSpriteLayer), handle_of(SliceTable.ScriptLayer));
}

TEST_F(SliceTreeCommands, FreeSliceTakesTheSubtreeAndItsHandles) {
    const int32_t box = container(100, 50, 10, 10);
    const int32_t a = child_of(box, 20, 20);
    const int32_t b = child_of(box, 30, 10);
    // Shows that both children are in place before the box is freed. The box lies at 10, 10, so a
    // covers 10 to 29 both ways and b covers 10 to 39 by 10 to 19; the point 15, 15 is in both.
    EXPECT_EQ(call(kSliceAtPixel, {box, 15, 15, -1, 0}), 2);
    call(kFreeSlice, {box});
    EXPECT_EQ(at(box), nullptr);
    // Validity is asked without a report, whereas an ordinary command on the same handle must say
    // that it was deleted.
    for (const int32_t h : {a, b}) {
        EXPECT_EQ(call(kSliceHandleIsValid, {h}), 0);
        call(kChildCount, {h});
        expect_reported("childcount: slice handle " + std::to_string(h) + " has already been deleted");
    }
    // The box was the one slice under the script layer. A child moved up to the layer instead of
    // being freed would show here.
    EXPECT_EQ(SliceTable.ScriptLayer->NumChildren, 0);
}

// This is the command a script can use to probe a handle, so zero, negative and far too large
// numbers all give 0 and the log stays empty.
TEST_F(SliceTreeCommands, SliceHandleIsValidNeverReports) {
    const int32_t h = container(1, 1);
    for (const int32_t bad : {0, -1, 100000}) EXPECT_EQ(call(kSliceHandleIsValid, {bad}), 0) << bad;
    EXPECT_EQ(call(kSliceHandleIsValid, {h}), 1);
    EXPECT_EQ(read_log(), "");
}

TEST_F(SliceTreeCommands, TypeTests) {
    const int32_t box = container(1, 1);
    // The backdrop supplies a sprite that the game made itself, which the type tests must know as
    // well as slices made by scripts.
    const int32_t backdrop = call(kLookupSlice, {SL_BACKDROP, 0});
    struct Case {
        int32_t id;
        int32_t handle;
        int32_t want;
    };
    const Case cases[] = {
        {kSliceIsContainer, box, 1},     {kSliceIsSprite, box, 0},   {kSliceIsRect, box, 0},
        {kSliceIsText, box, 0},          {kSliceIsGrid, box, 0},     {kSliceIsEllipse, box, 0},
        {kSliceIsSprite, backdrop, 1},   {kSliceIsContainer, backdrop, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.id, {c.handle}), c.want) << c.id << " of " << c.handle;
    // The two lists are matched by position: the slice made from made[i] must pass tests[i]. Keep
    // them in step, and change the loop's 4 with them.
    const int32_t made[] = {slRectangle, slText, slGrid, slEllipse};
    const int32_t tests[] = {kSliceIsRect, kSliceIsText, kSliceIsGrid, kSliceIsEllipse};
    for (size_t i = 0; i < 4; ++i) {
        const int32_t h = handle_of(NewSliceByType(made[i], SliceTable.ScriptLayer));
        EXPECT_EQ(call(tests[i], {h}), 1) << made[i];
        EXPECT_EQ(call(kSliceIsContainer, {h}), 0) << made[i];
    }
}

// Moving a slice under itself or under anything below it would cut the branch off from the root
// and close it into a loop. The commands must refuse at any depth, and the tree must stay as it
// was.
TEST_F(SliceTreeCommands, SetParentRefusesTheSlicesOwnSubtree) {
    const int32_t h = container(10, 10);
    const int32_t kid = child_of(h, 5, 5);
    const int32_t grandkid = child_of(kid, 2, 2);
    const std::string before = shape(SliceTable.Root);
    // A child, a grandchild and the slice itself. The checking command answers 0 for the very
    // pairs that setting the parent refuses, so a script can ask beforehand.
    for (const int32_t below : {kid, grandkid, h}) {
        call(kSetParent, {h, below});
        expect_reported("Attempted to parent a slice to itself or descendents!");
        EXPECT_EQ(call(kCheckParentage, {h, below}), 0);
    }
    EXPECT_EQ(shape(SliceTable.Root), before);
    EXPECT_EQ(call(kCheckParentage, {grandkid, h}), 1);
    // Moving up within the same branch is allowed. The grandchild leaves kid and becomes the last
    // child of h, after kid.
    call(kSetParent, {grandkid, h});
    EXPECT_EQ(children(h), (std::vector<int32_t>{kid, grandkid}));
}

// Tries every route by which a script could remove a protected slice from its place: freeing, a
// new parent, and a move beside a slice elsewhere.
TEST_F(SliceTreeCommands, ProtectedSlicesStay) {
    Slice* walkabout = create_walkabout_slices(SliceTable.HeroLayer);
    const int32_t w = handle_of(walkabout);
    const int32_t box = container(10, 10);
    const std::string before = shape(SliceTable.Root);
    call(kFreeSlice, {w});
    expect_reported("free slice: cannot free protected Container slice " + std::to_string(w));
    // The report for a refused new parent also begins with "free slice:", so the expected text has
    // to keep that prefix.
    call(kSetParent, {w, box});
    expect_reported("free slice: cannot reparent protected Container slice " + std::to_string(w));
    // The walkabout lies under the hero layer and the box under the script layer, so placing one
    // next to the other would change the parent. That is what the report objects to.
    call(kMoveSliceBelow, {w, box});
    expect_reported("moveslicebelow: tried to change the parent of a protected slice");
    call(kMoveSliceAbove, {w, box});
    expect_reported("movesliceabove: tried to change the parent of a protected slice");
    // The script layer is refused as a special slice, and the report names its kind accordingly.
    const int32_t root = call(kLookupSlice, {SL_SCRIPT_LAYER, 0});
    call(kFreeSlice, {root});
    expect_reported("free slice: cannot free protected Special slice " + std::to_string(root));
    EXPECT_EQ(shape(SliceTable.Root), before);
    // The same handle must still lead to the same slice, which the comparison of shapes alone
    // wouldn't show.
    EXPECT_EQ(at(w), walkabout);
}

TEST_F(SliceTreeCommands, TheTextBoxSlicesCannotBeFreed) {
    // The field holds the box's root until the box closes.
    build_textbox_slices(textbox_state);
    // With 0 as the start the lookup covers the whole tree, so the box is found without a handle
    // from the code that built it.
    const int32_t h = call(kLookupSlice, {SL_TEXTBOX_ROOT, 0});
    ASSERT_GT(h, 0);
    call(kFreeSlice, {h});
    expect_reported("free slice: cannot free protected Container slice " + std::to_string(h));
    EXPECT_EQ(at(h), textbox_state.sl);
    clear_textbox_state();
    // The free command refuses this slice, so the test deletes it directly through the pointer
    // that textbox_state holds, and nothing is left for the tests that follow.
    DeleteSlice(&textbox_state.sl);
}

TEST_F(SliceTreeCommands, SiblingOrder) {
    const int32_t p = container(10, 10);
    const int32_t a = child_of(p, 1, 1), b = child_of(p, 1, 1), c = child_of(p, 1, 1);
    struct Step {
        const char* what;
        int32_t id;
        std::vector<int32_t> args;
        std::vector<int32_t> order;
    };
    // The steps build on each other: every order is the result of applying the step to the line
    // before, starting from a, b, c. Front means last in the list, and above means directly after
    // the other slice. For example, with b, a, c, putting c below b gives c, b, a. Adding or
    // moving a step changes the orders expected after it.
    const Step steps[] = {
        {"to front", kSliceToFront, {a}, {b, c, a}},
        {"front of the last changes nothing", kSliceToFront, {a}, {b, c, a}},
        {"to back", kSliceToBack, {a}, {a, b, c}},
        {"above the last child", kMoveSliceAbove, {a, c}, {b, c, a}},
        {"above a middle child", kMoveSliceAbove, {c, b}, {b, c, a}},
        {"above the first", kMoveSliceAbove, {a, b}, {b, a, c}},
        {"below the first", kMoveSliceBelow, {c, b}, {c, b, a}},
        {"below the last", kMoveSliceBelow, {c, a}, {b, c, a}},
    };
    for (const Step& s : steps) {
        call(s.id, s.args);
        EXPECT_EQ(children(p), s.order) << s.what;
    }
    // Steps that change nothing, such as bringing the front slice to the front, are not errors and
    // must not be reported.
    EXPECT_EQ(read_log(), "");
}

// A move beside a slice with another parent also takes over that parent. Slice a starts under p
// and lands between b and c under q.
TEST_F(SliceTreeCommands, MovesNextToAnotherParentsChildChangeTheParent) {
    const int32_t p = container(10, 10), q = container(10, 10);
    const int32_t a = child_of(p, 1, 1), b = child_of(q, 1, 1), c = child_of(q, 1, 1);
    call(kMoveSliceAbove, {a, b});
    EXPECT_EQ(children(q), (std::vector<int32_t>{b, a, c}));
    // Both slices now share a parent, so this second move merely swaps their order.
    call(kMoveSliceBelow, {a, b});
    EXPECT_EQ(children(q), (std::vector<int32_t>{a, b, c}));
    // The old parent's count must drop as well, or p would claim a child that it no longer has.
    EXPECT_EQ(at(p)->NumChildren, 0);
}

// Covers a slice beside itself, beside its own descendant and beside the root, which can have no
// siblings. The two directions word their reports differently, so both are listed.
TEST_F(SliceTreeCommands, RefusedMovesReportAndChangeNothing) {
    const int32_t p = container(10, 10);
    const int32_t a = child_of(p, 1, 1), kid = child_of(a, 1, 1);
    const int32_t root = handle_of(SliceTable.Root);
    struct Case {
        int32_t id;
        std::vector<int32_t> args;
        const char* message;
    };
    const Case cases[] = {
        {kMoveSliceBelow, {a, a}, "moveslicebelow: tried to move a slice below itself"},
        {kMoveSliceAbove, {a, a}, "movesliceabove: tried to move a slice above itself"},
        {kMoveSliceBelow, {a, kid}, "InsertSliceBefore: attempted to parent a slice to itself or descendents"},
        {kMoveSliceAbove, {p, kid}, "Attempted to parent a slice to itself or descendents!"},
        {kMoveSliceBelow, {a, root}, "InsertSliceBefore: Root shouldn't have siblings"},
        {kMoveSliceAbove, {a, root}, "movesliceabove: Root shouldn't have siblings"},
        {kSliceToBack, {root}, "slice to back: invalid on root slice"},
    };
    // Every case is compared with this one snapshot, so a change made by one case would fail there
    // and in those after it.
    const std::string before = shape(SliceTable.Root);
    for (const Case& c : cases) {
        call(c.id, c.args);
        expect_reported(c.message);
        EXPECT_EQ(shape(SliceTable.Root), before) << c.message;
    }
}

TEST_F(SliceTreeCommands, BadHandlesLeaveTheTreeUnchanged) {
    const int32_t p = container(10, 10);
    const int32_t a = child_of(p, 1, 1);
    // Freed at once, so that gone is a number which once named a slice. Its report differs from
    // that for a number never given out, such as 999.
    const int32_t gone = container(1, 1);
    call(kFreeSlice, {gone});
    const std::string before = shape(SliceTable.Root);
    struct Case {
        int32_t id;
        std::vector<int32_t> args;
        const char* message;
    };
    // Where a command takes two handles, some cases spoil the second one, since checking the first
    // alone isn't enough. The lookup uses the freed handle as its start because 0 is valid there
    // and means the whole tree.
    const Case cases[] = {
        {kFreeSlice, {0}, "freeslice: invalid slice handle 0"},
        {kFreeSlice, {gone}, " has already been deleted"},
        {kSetParent, {a, 999}, "setparent: invalid slice handle 999"},
        {kSetParent, {-1, p}, "setparent: invalid slice handle -1"},
        {kSliceToFront, {gone}, "slicetofront: slice handle"},
        {kSliceToBack, {0}, "slicetoback: invalid slice handle 0"},
        {kMoveSliceAbove, {a, gone}, " has already been deleted"},
        {kMoveSliceBelow, {gone, a}, " has already been deleted"},
        {kYSortChildren, {0}, "ysortchildren: invalid slice handle 0"},
        {kSortChildren, {gone, 1}, " has already been deleted"},
        {kSetSortOrder, {0, 5}, "setsortorder: invalid slice handle 0"},
        {kSetSliceLookup, {gone, 5}, " has already been deleted"},
        {kSliceAtPixel, {0, 1, 1, -1, 1}, "sliceatpixel: invalid slice handle 0"},
        {kFindCollidingSlice, {p, gone, -1, 1}, " has already been deleted"},
        {kLookupSlice, {5, gone}, " has already been deleted"},
        {kSliceChild, {0, 0}, "cmd448: invalid slice handle 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.id, c.args), 0) << c.message;
        expect_reported(c.message);
        EXPECT_EQ(shape(SliceTable.Root), before) << c.message;
    }
}

TEST_F(SliceTreeCommands, Walks) {
    const int32_t p = container(10, 10);
    // A parent without children gives 0 at both ends and no report.
    EXPECT_EQ(call(kFirstChild, {p}), 0);
    EXPECT_EQ(call(kLastChild, {p}), 0);
    const int32_t a = child_of(p, 1, 1), b = child_of(p, 1, 1), c = child_of(p, 1, 1);
    struct Case {
        int32_t id;
        std::vector<int32_t> args;
        int32_t want;
    };
    // Walking off an end is a normal answer and not an error: the sibling after c, the one before
    // a, the root's parent and the child numbers 3 and -1 of a parent with three children all give
    // 0. A script can thus loop until it gets 0.
    const Case cases[] = {
        {kFirstChild, {p}, a},       {kLastChild, {p}, c},      {kNextSibling, {a}, b},
        {kNextSibling, {c}, 0},      {kPreviousSibling, {b}, a}, {kPreviousSibling, {a}, 0},
        {kParentSlice, {b}, p},      {kChildCount, {p}, 3},     {kChildCount, {a}, 0},
        {kSliceChild, {p, 0}, a},    {kSliceChild, {p, 2}, c},  {kSliceChild, {p, 3}, 0},
        {kSliceChild, {p, -1}, 0},   {kParentSlice, {handle_of(SliceTable.Root)}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.id, c.args), c.want) << c.id;
    EXPECT_EQ(read_log(), "");
}

// Slices that the game made can be reached by walking from the layer, and they receive handles
// that work like those of a script's own slices.
TEST_F(SliceTreeCommands, WalksGiveTheGamesSlicesHandles) {
    const int32_t root = call(kParentSlice, {call(kSpriteLayer)});
    ASSERT_GT(root, 0);
    EXPECT_EQ(at(root), SliceTable.Root);
    const int32_t maproot = call(kFirstChild, {root});
    EXPECT_EQ(at(maproot), SliceTable.MapRoot);
    EXPECT_EQ(call(kFirstChild, {root}), maproot);  // the same handle again
}

TEST_F(SliceTreeCommands, Sorting) {
    const int32_t p = container(10, 10);
    const int32_t a = child_of(p, 1, 1, 0, 30), b = child_of(p, 1, 1, 0, 10), c = child_of(p, 1, 1, 0, 10);
    // Sorts by Y, with b and c tied at 10. Slices with equal keys keep their order, so the result
    // is b, c, a and never c, b, a.
    call(kYSortChildren, {p});
    EXPECT_EQ(children(p), (std::vector<int32_t>{b, c, a}));
    call(kSetSortOrder, {a, -4});
    call(kSetSortOrder, {b, 7});
    call(kSetSortOrder, {c, 7});
    EXPECT_EQ(call(kGetSortOrder, {b}), 7);
    // The orders are a = -4 and b = c = 7, so a comes first and the tie again leaves b before c. A
    // second argument of 0 keeps the numbers, as the -4 read afterwards shows.
    call(kSortChildren, {p, 0});
    EXPECT_EQ(children(p), (std::vector<int32_t>{a, b, c}));
    EXPECT_EQ(call(kGetSortOrder, {a}), -4);
    call(kSetSortOrder, {a, 9});
    // With 1 the numbers are set back to 0 after sorting. Slice a, now 9, goes to the end first,
    // and then all three read 0.
    call(kSortChildren, {p, 1});
    EXPECT_EQ(children(p), (std::vector<int32_t>{b, c, a}));
    for (const int32_t h : {a, b, c}) EXPECT_EQ(call(kGetSortOrder, {h}), 0);
}

TEST_F(SliceTreeCommands, LookupCodes) {
    const int32_t p = container(10, 10);
    const int32_t a = child_of(p, 1, 1), kid = child_of(a, 1, 1);
    // The child and the container at the top carry the same code, so the results below depend on
    // where the search starts and on its order.
    call(kSetSliceLookup, {kid, 42});
    call(kSetSliceLookup, {p, 42});
    EXPECT_EQ(call(kGetSliceLookup, {kid}), 42);
    EXPECT_EQ(call(kLookupSlice, {42, 0}), p);  // the start slice before its subtree
    EXPECT_EQ(call(kLookupSlice, {42, a}), kid);
    EXPECT_EQ(call(kLookupSlice, {43, 0}), 0);
    // Code 0 means that no code is set. It finds nothing, although slices without a code, such as
    // a, do read back as 0.
    EXPECT_EQ(call(kLookupSlice, {0, 0}), 0);
    EXPECT_EQ(at(call(kLookupSlice, {SL_BACKDROP, 0})), SliceTable.Backdrop);
    EXPECT_EQ(read_log(), "");

    // Negative codes belong to the game's own slices. If scripts could set them, a lookup for such
    // a slice might find the wrong one.
    call(kSetSliceLookup, {a, -5});
    expect_reported("cmd465: negative lookup codes are reserved, they can't be set.");
    const int32_t layer = call(kSpriteLayer);
    // The code 3 would be fine on an ordinary slice; here the slice itself is refused. The layer
    // has to keep its code, by which it is looked up.
    call(kSetSliceLookup, {layer, 3});
    expect_reported("cmd465: can't modify the lookup code of a special slice.");
    EXPECT_EQ(call(kGetSliceLookup, {a}), 0);
    EXPECT_EQ(call(kGetSliceLookup, {layer}), SL_SCRIPT_LAYER);
}

// The n argument selects what comes back: -1 gives the number of slices under the point, while 0
// and up picks one of them, or 0 past the end. The start slice p isn't counted.
TEST_F(SliceTreeCommands, SliceAtPixel) {
    const int32_t p = container(100, 50, 10, 10);
    const int32_t a = child_of(p, 40, 40);            // screen 10..49
    const int32_t kid = child_of(a, 10, 10, 5, 5);    // screen 15..24
    const int32_t b = child_of(p, 20, 20, 10, 0);     // screen 20..39
    Slice* special = NewSliceByType(slSpecial, at(p));  // never matches
    // Spans 100 by 100 from p's corner, so it lies under nearly all the points tested. Had it
    // matched, the counts would be one too high.
    special->Width = special->Height = 100;
    struct Case {
        int32_t x, y, n, descend;
        int32_t want;
    };
    // The search takes a slice, then its children, then its next sibling. At 21, 21 with descend
    // the order is a, kid, b, so n = 1 gives kid and n = 2 gives b; without descend n = 1 is b. At
    // 25, 25 kid has ended at 24, leaving a and b. Column 49 is the last one of a, so 50 finds
    // nothing.
    const Case cases[] = {
        {15, 15, -1, 0, 1},  {15, 15, -1, 1, 2}, {15, 15, 0, 1, a}, {15, 15, 1, 1, kid},
        {15, 15, 2, 1, 0},   {21, 21, 1, 0, b},  {21, 21, 1, 1, kid}, {21, 21, 2, 1, b},
        {25, 25, -1, 1, 2},  {50, 15, -1, 1, 0}, {49, 15, 0, 0, a},   {9, 10, -1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(kSliceAtPixel, {p, c.x, c.y, c.n, c.descend}), c.want)
            << c.x << "," << c.y << " n " << c.n << " descend " << c.descend;
    // Hidden slices count like shown ones.
    at(b)->Visible = 0;
    // Slice b is hidden, yet a and b still make 2.
    EXPECT_EQ(call(kSliceAtPixel, {p, 21, 21, -1, 0}), 2);
}

TEST_F(SliceTreeCommands, FindCollidingSlice) {
    const int32_t p = container(100, 100);
    const int32_t h = child_of(p, 10, 10, 20, 20);     // 20..29
    const int32_t inside = child_of(h, 4, 4, 2, 2);    // 22..25
    const int32_t left = child_of(p, 10, 10, 11, 20);  // 11..20: overlaps by one
    const int32_t touch = child_of(p, 10, 10, 10, 20); // 10..19: only touches
    const int32_t far = child_of(p, 10, 10, 60, 60);
    (void)touch;
    (void)far;
    // Without descend just the children of p are tried, and h isn't reported as hitting itself.
    // The slice left shares column 20 with h and counts; touch ends at 19 and doesn't.
    EXPECT_EQ(call(kFindCollidingSlice, {p, h, -1, 0}), 1);
    EXPECT_EQ(call(kFindCollidingSlice, {p, h, 0, 0}), left);
    EXPECT_EQ(call(kFindCollidingSlice, {p, h, 1, 0}), 0);
    // With descend the children of h are tried too, so inside joins the result. It comes before
    // left because h, its parent, stands before left under p.
    EXPECT_EQ(call(kFindCollidingSlice, {p, h, -1, 1}), 2);
    EXPECT_EQ(call(kFindCollidingSlice, {p, h, 0, 1}), inside);
    EXPECT_EQ(call(kFindCollidingSlice, {p, h, 1, 1}), left);
    // A slice elsewhere in the tree is placed before the test.
    const int32_t other = container(10, 10, 55, 55);
    // This one spans 55 to 64 and overlaps far, which starts at 60. No other child of p reaches
    // that region.
    EXPECT_EQ(call(kFindCollidingSlice, {p, other, -1, 0}), 1);
}

TEST_F(SliceTreeCommands, LoadSliceCollection) {
    // Nothing has been saved under this id yet, so the command reports it and gives 0 instead of
    // an empty container.
    EXPECT_EQ(call(kLoadSliceCollection, {7}), 0);
    expect_reported(": invalid slice collection id 7");

    makedir(workingdir);
    // Built without a parent, so this tree stays outside the game's own. It is saved and then
    // deleted, and what the command returns can come only from the file.
    Slice* top = NewSliceByType(slContainer);
    top->Width = 320;
    Slice* rect = NewSliceByType(slRectangle, top);
    rect->Lookup = 12;
    SliceSaveToFile(top, slice_collection_filename(0, 7));
    DeleteSlice(&top);

    const int32_t h = call(kLoadSliceCollection, {7});
    ASSERT_GT(h, 0);
    EXPECT_EQ(at(h)->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(at(h)->Width, 320);
    EXPECT_EQ(call(kChildCount, {h}), 1);
    // Starting at h limits the search to the loaded collection. Finding code 12 there shows that
    // the lookup codes are saved and loaded with the slices.
    const int32_t found = call(kLookupSlice, {12, h});
    EXPECT_EQ(call(kSliceIsRect, {found}), 1);

    // Named in another letter case, the file is still found.
    rename_file(slice_collection_filename(0, 7), join_path(workingdir, "SliceTree_0_8.RELD"));
    // The rename also changes the id from 7 to 8, hence the different argument.
    EXPECT_GT(call(kLoadSliceCollection, {8}), 0);
}

// Unlike an id with no file, a file that can't be read still yields a valid handle. The script
// gets a container without children, and the failure shows up in the log.
TEST_F(SliceTreeCommands, ADamagedCollectionGivesAnEmptyContainer) {
    makedir(workingdir);
    write_test_file(slice_collection_filename(0, 3), "not a tree document");
    const int32_t h = call(kLoadSliceCollection, {3});
    ASSERT_GT(h, 0);
    EXPECT_EQ(call(kChildCount, {h}), 0);
    expect_reported("SliceLoadFromFile");
}

}  // namespace
