// slices_test.cpp - creating slices, their types and names, parenting,
// sibling order, deletion with the handle table, copies and debug printing
#include "ui/slices.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "support/slicefixture.h"

namespace {

using SlicesTest = SliceTest;

// The log lines, without their line ends.
std::vector<std::string> log_lines(const std::string& log) {
    // Splits at '\n' and drops one '\r' before it, so "a\r\nb" gives {"a", "b"}. A line end at the
    // very end adds no empty entry, but blank lines in between are kept, which lets the tests
    // compare whole logs exactly.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        // A last line without a line end runs to the end of the text; start then passes log.size()
        // and the loop stops.
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// ---- Creation and names ---------------------------------------------------

TEST_F(SlicesTest, NewSliceByTypeGivesEachPlainTypeItsSettings) {
    Slice* root = tree(slRoot);
    EXPECT_EQ(root->SliceType, slRoot);
    EXPECT_EQ(root->Attach, 1);
    EXPECT_TRUE(root->Protect);
    EXPECT_EQ(root->Width, 320);
    EXPECT_EQ(root->Height, 200);

    // The arguments are type, parent and lookup code; the code lands in Lookup and the new slice
    // goes to the end of the parent's children.
    Slice* special = NewSliceByType(slSpecial, root, 77);
    EXPECT_EQ(special->SliceType, slSpecial);
    EXPECT_TRUE(special->Protect);
    EXPECT_EQ(special->Lookup, 77);
    EXPECT_EQ(special->Parent, root);

    Slice* box = NewSliceByType(slContainer, root, 0);
    EXPECT_EQ(box->SliceType, slContainer);
    EXPECT_FALSE(box->Protect);
    // Flags use -1 for true, so these compare with -1 and not with 1.
    EXPECT_EQ(box->Visible, -1);
    EXPECT_EQ(box->Mobile, -1);
    EXPECT_FALSE(box->Clip);
    EXPECT_EQ(box->Width, 0);
    EXPECT_EQ(box->SliceData, nullptr);
    EXPECT_EQ(root->NumChildren, 2);
    EXPECT_EQ(LastChild(root), box);
    EXPECT_EQ(read_log(), "");
}

TEST_F(SlicesTest, TypesWithoutAConstructorAndUnknownTypesGivePlainSlices) {
    // 42 lies past the eleven known types, so creation falls back to slSpecial with a logged
    // warning.
    Slice* odd = tree(42);
    EXPECT_EQ(odd->SliceType, slSpecial);
    // The constructor table is shared by the whole test program. The entry is put back straight
    // after the one call that needs it empty, or later tests would lose their rectangles.
    const SliceConstructor saved = slice_constructors[slRectangle];
    slice_constructors[slRectangle] = nullptr;
    Slice* rect = NewSliceByType(slRectangle, odd, 5);
    slice_constructors[slRectangle] = saved;
    EXPECT_EQ(rect->SliceType, slSpecial) << "no slice of a type without its data";
    // The fallback changes only the type; the lookup code that was asked for is still applied.
    EXPECT_EQ(rect->Lookup, 5);
    const std::string log = read_log();
    EXPECT_NE(log.find("NewSliceByType: Warning! type 42 is invalid"), std::string::npos) << log;
    EXPECT_NE(log.find("NewSliceByType: type 3 (Rectangle) has no constructor"), std::string::npos) << log;
}

TEST_F(SlicesTest, ConstructorTableMakesTheTypeAndMapSlicesAreProtected) {
    // The whole table is saved so that the stand-alone map constructor below can't leak into other
    // tests.
    SliceConstructor saved[kSliceTypeCount];
    std::copy(std::begin(slice_constructors), std::end(slice_constructors), saved);
    // This constructor never touches Protect, so the flag checked at the end has to be set by the
    // creation code around it. A lambda without captures is needed to convert to a plain function
    // pointer.
    slice_constructors[slMap] = [](Slice* parent) {
        Slice* sl = NewSlice(parent);
        sl->SliceType = slMap;
        return sl;
    };
    Slice* map = tree(slMap);
    std::copy(std::begin(saved), std::end(saved), slice_constructors);
    EXPECT_EQ(map->SliceType, slMap);
    EXPECT_TRUE(map->Protect);
}

TEST(SliceNames, TypeNamesBothWays) {
    // The order matters: each name's index is its type code, and the loop checks the mapping in
    // both directions.
    const char* names[] = {"Root", "Special", "Container", "Rectangle", "Sprite", "Text",
                           "Menu", "MenuItem", "Map", "Grid", "Ellipse"};
    for (int32_t code = 0; code < kSliceTypeCount; ++code) {
        EXPECT_EQ(SliceTypeNameOfCode(code), names[code]);
        EXPECT_EQ(SliceTypeByName(names[code]), code);
    }
    // 11 is the first code past the table and -1 the first below it, so both edges are covered.
    EXPECT_EQ(SliceTypeNameOfCode(11), "Unknown");
    EXPECT_EQ(SliceTypeNameOfCode(-1), "Unknown");
}

TEST_F(SlicesTest, UnknownOrMiscasedTypeNameIsRootAndLogged) {
    // Matching is case-sensitive. The fallback 0 is also the code of a real type, Root, so a
    // caller can tell a failure from a match only by the log.
    EXPECT_EQ(SliceTypeByName("rectangle"), 0);
    EXPECT_EQ(SliceTypeName(nullptr), "<null ptr>");
    const std::string log = read_log();
    EXPECT_NE(log.find("Unrecognized slice name \"rectangle\""), std::string::npos) << log;
    EXPECT_NE(log.find("SliceTypeName null ptr"), std::string::npos) << log;
}

TEST(SliceNames, LookupCodeNames) {
    // The rows sit at the edges of the named ranges: -100019 has a name while -100020 prints as a
    // number. Map layers count downwards from -101000, so -101003 is layer 3, and -101008, one
    // past layer 7, is a number again.
    struct Case { int32_t code; const char* name; };
    const Case cases[] = {
        {0, ""},
        {42, "42"},
        {-5, "-5"},
        {-100001, "textbox_text"},
        {-100008, "maproot"},
        {-100015, "backdrop"},
        {-100019, "textbox_root"},
        {-100020, "-100020"},
        {-101000, "map_layer0"},
        {-101003, "map_layer3"},
        {-101007, "map_layer7"},
        {-101008, "-101008"},
    };
    for (const Case& c : cases) EXPECT_EQ(SliceLookupCodeName(c.code), c.name) << c.code;
    EXPECT_EQ(SliceLookupName(nullptr), "[null]");
}

// ---- Parenting and sibling order ------------------------------------------

TEST_F(SlicesTest, ParentingToSelfOrADescendantIsRefused) {
    Slice* top = tree();
    Slice* mid = NewSlice(top);
    Slice* low = NewSlice(mid);
    Slice* other = NewSlice(top);
    // Tries the slice itself, its child and its grandchild, so the ancestor check must climb more
    // than one level.
    for (Slice* proposed : {top, mid, low}) {
        // Cleared on each round so that the count of one belongs to this attempt alone.
        slice_reports().clear();
        SetSliceParent(top, proposed);
        // ASSERT stops the test here when no report came, since the next lines index the first
        // one.
        ASSERT_EQ(slice_reports().size(), 1u);
        EXPECT_EQ(slice_reports()[0].text, "Attempted to parent a slice to itself or descendents!");
        EXPECT_EQ(slice_reports()[0].level, 5);
    }
    // The same refusal below the top: mid has a parent to lose here, and the checks show that its
    // place among top's children is unchanged.
    SetSliceParent(mid, low);
    EXPECT_EQ(top->Parent, nullptr);
    EXPECT_EQ(mid->Parent, top);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{mid, other}));
    expect_consistent(top);

    SetSliceParent(low, other);  // allowed: moves over
    EXPECT_EQ(low->Parent, other);
    EXPECT_EQ(mid->NumChildren, 0);
    SetSliceParent(mid, nullptr);  // orphaned
    EXPECT_EQ(mid->Parent, nullptr);
    // mid is no longer reachable from top, so it is entered in roots as a tree of its own.
    roots.push_back(mid);
    expect_consistent(top);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{other}));
}

TEST_F(SlicesTest, InsertSliceBefore) {
    Slice* top = tree();
    Slice* a = NewSlice(top);
    Slice* b = NewSlice(top);
    Slice* c = NewSlice(top);
    // The second argument is the one that moves, to just before the first: a b c becomes c a b.
    InsertSliceBefore(a, c);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{c, a, b}));
    // Moves the first child into the middle, which changes the parent's first link as well: c a b
    // becomes a c b.
    InsertSliceBefore(b, c);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{a, c, b}));
    InsertSliceBefore(b, c);  // already before it: nothing changes
    // Inserting a slice before itself must leave the order alone and, as checked at the end, make
    // no report.
    InsertSliceBefore(b, b);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{a, c, b}));
    expect_consistent(top);

    Slice* elsewhere = tree();
    Slice* moved = NewSlice(elsewhere);
    // A slice from another tree is reparented on the way, so the old parent's count must drop to
    // 0.
    InsertSliceBefore(a, moved);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{moved, a, c, b}));
    EXPECT_EQ(elsewhere->NumChildren, 0);
    expect_consistent(top);
    EXPECT_TRUE(slice_reports().empty());
}

TEST_F(SlicesTest, InsertSliceBeforeRefusals) {
    Slice* top = tree();
    Slice* a = NewSlice(top);
    Slice* orphan = tree();
    // top has no parent, so there is no sibling list that orphan could join.
    InsertSliceBefore(top, orphan);
    // Being a sibling of a means being a child of top, so this would make top its own parent.
    InsertSliceBefore(a, top);
    ASSERT_EQ(slice_reports().size(), 2u);
    EXPECT_EQ(slice_reports()[0].text, "InsertSliceBefore: Root shouldn't have siblings");
    EXPECT_EQ(slice_reports()[1].text, "InsertSliceBefore: attempted to parent a slice to itself or descendents");
    EXPECT_EQ(slice_reports()[0].level, 5);
    EXPECT_EQ(slice_reports()[1].level, 5);
    // Null arguments go to the log instead of the reports, and nothing moves.
    InsertSliceBefore(nullptr, a);
    InsertSliceBefore(a, nullptr);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{a}));
    EXPECT_EQ(orphan->Parent, nullptr);
    const std::string log = read_log();
    EXPECT_NE(log.find("InsertSliceBefore: null sl"), std::string::npos) << log;
    EXPECT_NE(log.find("InsertSliceBefore: null newsl"), std::string::npos) << log;
}

TEST_F(SlicesTest, SwapSiblingSlices) {
    Slice* top = tree();
    Slice* a = NewSlice(top);
    Slice* b = NewSlice(top);
    Slice* c = NewSlice(top);
    // Swaps slices with another between them: a b c becomes c b a.
    SwapSiblingSlices(a, c);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{c, b, a}));
    // Swaps neighbours, where each one's link points at the other: c b a becomes c a b.
    SwapSiblingSlices(b, a);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{c, a, b}));
    // Swapping with itself or with null does nothing and reports nothing.
    SwapSiblingSlices(a, a);
    SwapSiblingSlices(a, nullptr);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{c, a, b}));
    expect_consistent(top);
    EXPECT_TRUE(slice_reports().empty());

    Slice* nephew = NewSlice(a);
    // b is a child of top and nephew a child of a, so they share no parent and the swap is
    // refused.
    SwapSiblingSlices(b, nephew);
    Slice* lone1 = tree();
    Slice* lone2 = tree();
    // The child gives lone1 something to lose, so a swap that went ahead would be easier to
    // notice.
    NewSlice(lone1);
    SwapSiblingSlices(lone1, lone2);  // two parentless slices: nothing changes
    // One report comes from the nephew and one from the parentless pair: two null parents are
    // equal but don't make siblings.
    ASSERT_EQ(slice_reports().size(), 2u);
    for (const SliceReport& r : slice_reports()) {
        EXPECT_EQ(r.text, "SwapSiblingSlices: slices are not siblings");
        EXPECT_EQ(r.level, 5);
    }
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{c, a, b}));
    EXPECT_EQ(lone1->NumChildren, 1);
    EXPECT_EQ(lone1->NextSibling, nullptr);
    EXPECT_EQ(lone2->PrevSibling, nullptr);
}

TEST_F(SlicesTest, IndexAmongSiblingsAndLastChild) {
    Slice* top = tree();
    EXPECT_EQ(LastChild(top), nullptr);
    // A slice without a parent counts as index 0, the same answer as a first child.
    EXPECT_EQ(SliceIndexAmongSiblings(top), 0);
    Slice* kids[4];
    // The loop variable is a reference to the array element, so each new slice is stored in kids
    // in creation order.
    for (Slice*& k : kids) k = NewSlice(top);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SliceIndexAmongSiblings(kids[i]), i);
    EXPECT_EQ(LastChild(top), kids[3]);
}

TEST_F(SlicesTest, LookupSliceSearchesPreOrderFromTheStart) {
    Slice* top = tree();
    top->Lookup = 9;
    Slice* a = NewSlice(top);
    Slice* deep = NewSlice(a);
    deep->Lookup = 4;
    Slice* b = NewSlice(top);
    b->Lookup = 4;
    EXPECT_EQ(LookupSlice(9, top), top) << "the start slice is tested first";
    // Both deep and b carry code 4. The visiting order is top, a, deep, b, so deep is met first.
    EXPECT_EQ(LookupSlice(4, top), deep) << "a child's subtree before its next sibling";
    EXPECT_EQ(LookupSlice(4, b), b);
    // Code 0 means no code: a was never given one, yet the search must not return it.
    EXPECT_EQ(LookupSlice(0, top), nullptr);
    EXPECT_EQ(LookupSlice(5, top), nullptr);
    // Without a start slice the search begins at SliceTable.Root, which isn't set yet.
    EXPECT_EQ(LookupSlice(4), nullptr) << "no game tree";
    SliceTable.Root = NewSliceByType(slRoot);
    SetSliceParent(top, SliceTable.Root);
    // top now belongs to the game tree, so its entry leaves roots; otherwise two owners would hold
    // the same slice.
    roots.erase(roots.begin());
    EXPECT_EQ(LookupSlice(4), deep) << "from the game's root";
}

TEST_F(SlicesTest, ReplaceSliceTypeKeepsPlaceAndChildren) {
    Slice* top = tree();
    Slice* sl = NewSlice(top);
    sl->X = 7;
    sl->Lookup = 3;
    Slice* kid = NewSlice(sl);
    // The Dispose lambda can't capture and still convert to a function pointer, so the counter is
    // static. The assignment below resets it, because the initializer runs only once even if the
    // test is repeated.
    static int disposed = 0;
    disposed = 0;
    sl->SliceData = &disposed;
    sl->Dispose = [](Slice* s) {
        ++disposed;
        s->SliceData = nullptr;
    };
    // The replacement is made without a parent, as ReplaceSliceType works only with orphans.
    Slice* other = NewSliceByType(slRoot);
    int data = 0;
    other->SliceData = &data;
    other->Draw = paint_rect;
    // sl gives up its old data through Dispose, then takes over type, data and draw function from
    // other. Position, lookup code, parent and children stay those of sl, and other is used up, so
    // the caller's pointer is nulled.
    ReplaceSliceType(sl, &other);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(sl->SliceType, slRoot);
    EXPECT_EQ(sl->SliceData, &data);
    EXPECT_EQ(sl->Draw, &paint_rect);
    EXPECT_EQ(sl->X, 7);
    EXPECT_EQ(sl->Lookup, 3);
    EXPECT_EQ(sl->Width, 0) << "the Root size is not carried over";
    // A Root slice is created with Attach 1, so 0 shows that this setting stays behind too.
    EXPECT_EQ(sl->Attach, 0);
    EXPECT_EQ(children_of(sl), (std::vector<Slice*>{kid}));
    // data is a local of this test while sl lives on in the tree, so the pointer is dropped before
    // the function returns.
    sl->SliceData = nullptr;
}

TEST_F(SlicesTest, ReplaceSliceTypeRefusals) {
    Slice* top = tree();
    Slice* sl = NewSlice(top);
    Slice* parented = NewSliceByType(slContainer, top);
    Slice* none = nullptr;
    // Three refusals in turn: no target, a reference holding null, and a replacement that still
    // has a parent. Each only logs, and the checks show both slices as they were.
    ReplaceSliceType(nullptr, &parented);
    ReplaceSliceType(sl, &none);
    ReplaceSliceType(sl, &parented);
    EXPECT_EQ(sl->SliceType, slSpecial);
    EXPECT_EQ(parented->Parent, top);
    const std::string log = read_log();
    EXPECT_NE(log.find("ReplaceSliceType null ptr"), std::string::npos) << log;
    EXPECT_NE(log.find("ReplaceSliceType newsl null ptr"), std::string::npos) << log;
    EXPECT_NE(log.find("ReplaceSliceType: Only works with orphaned slices"), std::string::npos) << log;
}

// ---- Deleting -------------------------------------------------------------

TEST_F(SlicesTest, DeleteSliceUnlinksDisposesAndNullsTheReference) {
    Slice* top = tree();
    Slice* a = NewSlice(top);
    Slice* b = NewSlice(top);
    Slice* c = NewSlice(top);
    // b gets a child and a grandchild, so the deletion must go two levels down.
    NewSlice(NewSlice(b));
    static int disposed = 0;
    disposed = 0;
    // All three slices share this counter, so 3 means that each was disposed once. It never
    // touches the slice, which makes it fit for any type.
    b->Dispose = [](Slice*) { ++disposed; };
    b->FirstChild->Dispose = b->Dispose;
    b->FirstChild->FirstChild->Dispose = b->Dispose;
    DeleteSlice(&b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(disposed, 3);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{a, c}));
    expect_consistent(top);

    Slice* none = nullptr;
    // A reference holding null and a null reference are both accepted silently, hence the empty
    // log.
    DeleteSlice(&none);
    DeleteSlice(nullptr);
    EXPECT_EQ(read_log(), "");
}

TEST_F(SlicesTest, DeletingThroughATreeLinkKeepsTheRestOfTheTree) {
    Slice* top = tree();
    NewSlice(top);
    Slice* second = NewSlice(top);
    Slice* third = NewSlice(top);
    // The argument is the address of the tree's own link. Unlinking rewrites that link to second
    // before the deletion ends, so the reference may be nulled only if it still names the deleted
    // slice.
    DeleteSlice(&top->FirstChild);
    EXPECT_EQ(top->FirstChild, second) << "the parent's link moved on; nulling it would lose the others";
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{second, third}));
    // The same with a sibling link: third was the last child, so unlinking it leaves null there.
    DeleteSlice(&second->NextSibling);
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{second}));
    DeleteSliceChildren(top);
    EXPECT_EQ(top->NumChildren, 0);
    EXPECT_EQ(top->FirstChild, nullptr);
}

TEST_F(SlicesTest, DeleteSliceClearsItsHandleAndReportsBadOnes) {
    Slice* top = tree();
    Slice* held = NewSlice(top);
    // A handle is a pair: the slice's TableSlot and the plotslices entry that points back. Both
    // must be set for the deletion to clear the entry without a report.
    held->TableSlot = 3;
    plotslices[3] = held;
    DeleteSlice(&held);
    EXPECT_EQ(plotslices[3], nullptr);
    EXPECT_TRUE(slice_reports().empty());

    Slice* past = NewSlice(top);
    // Six past the upper bound, so there is no entry to compare with.
    past->TableSlot = plotslices.ubound() + 6;
    Slice* mismatched = NewSlice(top);
    Slice* owner = NewSlice(top);
    // Slot 5 is a valid index, but it holds owner, so this slice's claim to it is false.
    mismatched->TableSlot = 5;
    plotslices[5] = owner;
    // The reports quote addresses, and deletion nulls both pointers, so the texts have to be taken
    // first.
    const std::string past_at = slice_address_text(past), mismatched_at = slice_address_text(mismatched);
    DeleteSlice(&past);
    DeleteSlice(&mismatched);
    EXPECT_EQ(past, nullptr) << "deleted all the same";
    EXPECT_EQ(mismatched, nullptr);
    EXPECT_EQ(plotslices[5], owner) << "another slice's handle stays";
    EXPECT_EQ(children_of(top), (std::vector<Slice*>{owner}));
    ASSERT_EQ(slice_reports().size(), 2u);
    // The lambda takes unsigned char because isdigit is undefined for negative char values.
    EXPECT_TRUE(!past_at.empty() && std::all_of(past_at.begin(), past_at.end(), [](unsigned char c) { return std::isdigit(c); }))
        << "addresses in unsigned decimal: " << past_at;
    EXPECT_EQ(slice_reports()[0].text,
              "DeleteSlice: TableSlot for " + past_at + " is invalid: " + std::to_string(plotslices.ubound() + 6));
    EXPECT_EQ(slice_reports()[0].level, 7);
    EXPECT_EQ(slice_reports()[1].text, "DeleteSlice: TableSlot mismatch! Slice " + mismatched_at +
                                           " slot is 5 which has " + slice_address_text(owner));
    EXPECT_EQ(slice_reports()[1].level, 7);
}

TEST_F(SlicesTest, DestroyGameSlicesLogsTheTreeAndNullsTheTable) {
    SliceTable.Root = NewSliceByType(slRoot);
    SliceTable.MapRoot = NewSliceByType(slContainer, SliceTable.Root, SL_MAPROOT);
    SliceTable.MapLayer[0] = NewSliceByType(slContainer, SliceTable.MapRoot, SL_MAP_LAYER0);
    // Layer codes count downwards, so layer 7 is the base code minus 7. Layers 1 to 6 stay null,
    // which the teardown has to accept.
    SliceTable.MapLayer[7] = NewSliceByType(slContainer, SliceTable.MapRoot, SL_MAP_LAYER0 - 7);
    SliceTable.WalkaboutLayer = NewSliceByType(slContainer, SliceTable.MapRoot, SL_WALKABOUT_LAYER);
    SliceTable.HeroLayer = NewSliceByType(slContainer, SliceTable.WalkaboutLayer, SL_HERO_LAYER);
    SliceTable.ScriptLayer = NewSliceByType(slSpecial, SliceTable.Root, SL_SCRIPT_LAYER);
    // A nonzero argument turns on the log: one line per slice in pre-order, with one more space
    // per level, then the type name, a space and the lookup name.
    DestroyGameSlices(1);
    EXPECT_EQ(log_lines(read_log()), (std::vector<std::string>{
                                         "Root ",
                                         " Container maproot",
                                         "  Container map_layer0",
                                         "  Container map_layer7",
                                         "  Container walkabout_layer",
                                         "   Container hero_layer",
                                         " Special script_layer",
                                     }));
    // Reads the table as an array of pointers, so every entry is checked without naming it. This
    // holds only while all members of SliceTable are Slice pointers.
    const auto* members = reinterpret_cast<Slice* const*>(&SliceTable);
    for (size_t i = 0; i < sizeof SliceTable / sizeof(Slice*); ++i) EXPECT_EQ(members[i], nullptr) << i;
}

TEST_F(SlicesTest, DeleteWithIndentMinusOneCountsAsOne) {
    // Not entered in roots, since the test deletes the tree itself.
    Slice* top = NewSliceByType(slContainer, nullptr, 12);
    NewSlice(top);
    // Indent 1 prints the top slice without leading spaces, as the Root line in the test above
    // shows, and -1 must give the same.
    DeleteSlice(&top, -1);
    EXPECT_EQ(log_lines(read_log()), (std::vector<std::string>{"Container 12", " Special "}));
}

// ---- Copies and printing --------------------------------------------------

TEST_F(SlicesTest, CloneSliceTreeCopiesPlacementAndMotionButNotScriptState) {
    // The source fields get values that differ from those of a new slice, so a field that was not
    // copied shows up. Visible and Mobile are therefore 0, as new slices have -1.
    Slice* top = tree();
    top->Lookup = 8;
    top->X = 1;
    top->Y = 2;
    top->Width = 30;
    top->Height = 40;
    top->Visible = 0;
    top->Mobile = 0;
    top->Clip = -1;
    top->VelX = 3;
    top->VelTicksY = -1;
    top->TargX = 50;
    top->TargTicks = 4;
    top->TargResidueX = 0.25;
    top->AlignHoriz = 2;
    top->AnchorVert = 1;
    top->PaddingTop = 1;
    top->PaddingLeft = 2;
    top->PaddingRight = 3;
    top->PaddingBottom = 4;
    top->Fill = -1;
    // The fields from here to ScreenX must not reach the copy; they are set so that the zeros
    // checked below mean something.
    top->AutoSort = 2;
    top->Sort = 6;
    top->TableSlot = 9;
    top->Extra0 = top->Extra1 = top->Extra2 = 11;
    top->Protect = -1;
    top->Attach = 1;
    top->ScreenX = 99;
    Slice* k1 = NewSlice(top);
    k1->Lookup = 101;
    Slice* k2 = NewSlice(top);
    k2->Lookup = 102;
    // A grandchild under the second child checks both the recursion and the order of siblings.
    NewSlice(k2)->Lookup = 103;

    // emplace_back returns a reference to the stored pointer, so the copy is entered in roots and
    // named in one step.
    Slice* copy = roots.emplace_back(CloneSliceTree(top));
    EXPECT_EQ(copy->Parent, nullptr);
    EXPECT_EQ(copy->SliceType, slContainer);
    EXPECT_EQ(copy->Lookup, 8);
    EXPECT_EQ(copy->X, 1);
    EXPECT_EQ(copy->Y, 2);
    EXPECT_EQ(copy->Width, 30);
    EXPECT_EQ(copy->Height, 40);
    EXPECT_EQ(copy->Visible, 0);
    EXPECT_EQ(copy->Mobile, 0);
    EXPECT_EQ(copy->Clip, -1);
    EXPECT_EQ(copy->VelX, 3);
    EXPECT_EQ(copy->VelTicksY, -1);
    EXPECT_EQ(copy->TargX, 50);
    EXPECT_EQ(copy->TargTicks, 4);
    EXPECT_EQ(copy->TargResidueX, 0.25);
    EXPECT_EQ(copy->AlignHoriz, 2);
    EXPECT_EQ(copy->AnchorVert, 1);
    EXPECT_EQ(copy->PaddingTop, 1);
    EXPECT_EQ(copy->PaddingLeft, 2);
    EXPECT_EQ(copy->PaddingRight, 3);
    EXPECT_EQ(copy->PaddingBottom, 4);
    EXPECT_EQ(copy->Fill, -1);
    // A copy starts unsorted, without a handle, unprotected and with its extra values cleared. A
    // copied TableSlot would claim an entry that belongs to the source.
    EXPECT_EQ(copy->AutoSort, 0);
    EXPECT_EQ(copy->Sort, 0);
    EXPECT_EQ(copy->TableSlot, 0);
    EXPECT_EQ(copy->Extra0, 0);
    EXPECT_EQ(copy->Extra1, 0);
    EXPECT_EQ(copy->Extra2, 0);
    EXPECT_EQ(copy->Protect, 0);
    EXPECT_EQ(copy->Attach, 0);
    EXPECT_EQ(copy->ScreenX, 0);
    // The following lines go through the child links, so the test must stop here if they are
    // missing.
    ASSERT_EQ(copy->NumChildren, 2);
    EXPECT_EQ(copy->FirstChild->Lookup, 101);
    EXPECT_EQ(copy->FirstChild->NextSibling->Lookup, 102);
    EXPECT_EQ(copy->FirstChild->NextSibling->FirstChild->Lookup, 103);
    EXPECT_NE(copy->FirstChild, k1);
    expect_consistent(copy);
}

TEST_F(SlicesTest, CloneRunsTheTypesCloneOperation) {
    Slice* top = tree();
    // The ordinary copy leaves Extra1 at 0, so 42 = 41 + 1 can come only from this function, which
    // gets the source first and the new slice second.
    top->Clone = [](Slice* src, Slice* dest) { dest->Extra1 = src->Extra0 + 1; };
    top->Extra0 = 41;
    Slice* copy = roots.emplace_back(CloneSliceTree(top));
    EXPECT_EQ(copy->Extra1, 42);
}

TEST_F(SlicesTest, PrintSliceTreeWritesTheSliceItsChildrenAndFollowingSiblings) {
    Slice* top = tree(slRoot);
    Slice* a = NewSliceByType(slContainer, top, SL_MAPROOT);
    a->X = -3;
    a->Y = 4;
    a->Width = 10;
    a->Height = 20;
    a->TableSlot = 2;
    NewSliceByType(slSpecial, a, 0);
    NewSliceByType(slContainer, top, 5);
    PrintSliceTree(top, 0);
    // Starting at a prints a, its child and then the sibling after it, all two levels deeper.
    // Together with the four lines of the first call that makes seven. "(P)" marks protected
    // slices.
    PrintSliceTree(a, 2);
    EXPECT_EQ(log_lines(read_log()), (std::vector<std::string>{
                                         "Root (P) lookup: handle:0 pos:0,0 size:320x200",
                                         " Container lookup:maproot handle:2 pos:-3,4 size:10x20",
                                         "  Special (P) lookup: handle:0 pos:0,0 size:0x0",
                                         " Container lookup:5 handle:0 pos:0,0 size:0x0",
                                         "  Container lookup:maproot handle:2 pos:-3,4 size:10x20",
                                         "   Special (P) lookup: handle:0 pos:0,0 size:0x0",
                                         "  Container lookup:5 handle:0 pos:0,0 size:0x0",
                                     }));
}

TEST_F(SlicesTest, ScreenSliceAndDebugTableStubs) {
    EXPECT_EQ(ScreenSlice->SliceType, slSpecial);
    EXPECT_EQ(ScreenSlice->Parent, nullptr);
    EXPECT_EQ(ScreenSlice->Width, 320);
    EXPECT_EQ(ScreenSlice->Height, 200);
    // The check is a stub here: it returns 0 and logs that it isn't enabled.
    EXPECT_EQ(SliceDebugCheck(ScreenSlice), 0);
    EXPECT_NE(read_log().find("SliceDebugCheck not enabled"), std::string::npos);
}

TEST_F(SlicesTest, FieldAccessors) {
    Slice* top = tree();
    Slice* a = NewSlice(top);
    Slice* b = NewSlice(top);
    set_slice_x(a, 5);
    set_slice_y(a, -6);
    set_slice_width(a, 7);
    set_slice_height(a, 8);
    // The flag setters turn nonzero values into -1, so 1 and 3 both read back as -1, while 0 stays
    // 0.
    set_slice_visible(a, 1);
    set_slice_mobile(a, 0);
    set_slice_clip(a, 3);
    EXPECT_EQ(slice_x(a), 5);
    EXPECT_EQ(slice_y(a), -6);
    EXPECT_EQ(slice_width(a), 7);
    EXPECT_EQ(slice_height(a), 8);
    EXPECT_EQ(slice_visible(a), -1);
    EXPECT_EQ(slice_mobile(a), 0);
    EXPECT_EQ(slice_clip(a), -1);
    EXPECT_EQ(slice_parent(a), top);
    EXPECT_EQ(slice_first_child(top), a);
    EXPECT_EQ(slice_next_sibling(a), b);
    EXPECT_EQ(slice_prev_sibling(b), a);
    EXPECT_EQ(slice_num_children(top), 2);
    // Through a null slice the getters give 0 or null and the setter does nothing, so callers may
    // pass on a failed lookup.
    EXPECT_EQ(slice_screen_x(nullptr), 0);
    set_slice_x(nullptr, 1);
    EXPECT_EQ(slice_parent(nullptr), nullptr);
}

}  // namespace
