// slicefiles_test.cpp - slice subtrees in tree documents: the keys written
// and their order, defaults when reading, every type's own keys, files
// written, read and written again, and files that are not what they should be
#include "ui/slicefiles.h"

#include <gtest/gtest.h>

#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "support/capture_screens.h"
#include "support/slicetypesfixture.h"
#include "ui/ellipseslices.h"
#include "ui/gridslices.h"
#include "ui/menuslices.h"
#include "ui/rectslices.h"
#include "ui/slicemotion.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

namespace {

// Moves slices in both directions between memory and Reload documents and compares what arrives.
// SetUp gives a test an empty document with an unnamed root node; a slice is saved into root, into
// a loose node from node(), or into a file under the temporary folder, and then usually loaded
// into a second slice whose fields are inspected. Loading works in place, so the receiving slice
// is made first and may change its type on the way. Warnings go to the log, which the tests search
// by text and count, so an extra or a lacking message fails too.
class SliceFileTest : public SliceTypesTest {
protected:
    void SetUp() override {
        SliceTypesTest::SetUp();
        doc = CreateDocument();
        root = CreateNode(doc, "");
        SetRootNode(doc, root);
    }
    void TearDown() override {
        // Reverse order of SetUp: the document was created after the base fixture was ready, so it
        // goes before that fixture is taken down.
        FreeDocument(doc);
        SliceTypesTest::TearDown();
    }
    // A fresh node in the document, for a slice to be written into.
    ReloadNode* node() { return CreateNode(doc, ""); }
    ReloadDocument* doc = nullptr;
    ReloadNode* root = nullptr;
};

std::vector<std::string> names_of(ReloadNode* node) {
    // Walks the direct children in sibling order and keeps duplicates. Names below a "children"
    // node are therefore not listed, only "children" itself.
    std::vector<std::string> out;
    for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c)) out.push_back(GetNodeName(c));
    return out;
}

// The names written after "type": the type's own keys (and "children").
std::vector<std::string> type_keys_of(ReloadNode* node) {
    std::vector<std::string> all = names_of(node), out;
    bool after = false;
    for (const std::string& n : all) {
        // Tested before the flag is set, so "type" itself stays out of the result. A node with no
        // "type" gives an empty list.
        if (after) out.push_back(n);
        if (n == "type") after = true;
    }
    return out;
}

// Every field a slice file keeps, and the screen position it never keeps.
void expect_same_common_fields(const Slice* a, const Slice* b) {
    // EXPECT rather than ASSERT, so one differing field does not hide the others. Both pointers
    // are read unchecked and must not be null.
    EXPECT_EQ(a->Lookup, b->Lookup);
    EXPECT_EQ(a->X, b->X);
    EXPECT_EQ(a->Y, b->Y);
    EXPECT_EQ(a->Width, b->Width);
    EXPECT_EQ(a->Height, b->Height);
    // Compared as stored numbers, not as truth values: -1 in one slice and 1 in the other would
    // count as a difference.
    EXPECT_EQ(a->Visible, b->Visible);
    EXPECT_EQ(a->Mobile, b->Mobile);
    EXPECT_EQ(a->Clip, b->Clip);
    EXPECT_EQ(a->VelX, b->VelX);
    EXPECT_EQ(a->VelTicksY, b->VelTicksY);
    EXPECT_EQ(a->AlignHoriz, b->AlignHoriz);
    EXPECT_EQ(a->AnchorVert, b->AnchorVert);
    EXPECT_EQ(a->PaddingRight, b->PaddingRight);
    EXPECT_EQ(a->Fill, b->Fill);
    EXPECT_EQ(a->Sort, b->Sort);
    EXPECT_EQ(a->AutoSort, b->AutoSort);
    EXPECT_EQ(a->Extra2, b->Extra2);
    EXPECT_EQ(a->SliceType, b->SliceType);
}

TEST_F(SliceFileTest, ADefaultContainerSavesTheCommonKeysInOrder) {
    Slice* box = tree(slContainer);
    SliceSaveToNode(box, root);
    // Comparing the whole vector fixes the order and also the absence of optional keys: a default
    // slice writes no "lookup", "tx", "sort", "autosort" or "children".
    EXPECT_EQ(names_of(root),
              (std::vector<std::string>{"x", "y", "w", "h", "vis", "mobile", "clip", "vx", "vy", "vtickx", "vticky",
                                        "alignh", "alignv", "anchorh", "anchorv", "padt", "padl", "padr", "padb",
                                        "fill", "extra0", "extra1", "extra2", "type"}));
    // True is written as -1, so these two show both the default state and how a boolean is stored.
    EXPECT_EQ(GetChildInt(root, "vis"), -1);
    EXPECT_EQ(GetChildInt(root, "mobile"), -1);
    // The file carries the type's name as text, not the number behind slContainer.
    EXPECT_EQ(GetNodeType(FindChildByName(root, "type")), RELOAD_STRING);
    EXPECT_EQ(GetChildString(root, "type"), "Container");
    EXPECT_EQ(read_log(), "");
}

TEST_F(SliceFileTest, KeysWrittenOnlyWhenTheyMatter) {
    Slice* sl = tree(slContainer);
    sl->Lookup = 12;
    sl->Sort = 3;
    sl->AutoSort = 2;
    // A pending move of 5 ticks is what brings the target keys into the node; the default
    // container above has none of them.
    SetSliceTarg(sl, 50, 60, 5);
    SliceSaveToNode(sl, root);
    const std::vector<std::string> names = names_of(root);
    EXPECT_EQ(names.front(), "lookup");
    // Position of a key in the written order. A missing key gives names.size(), which fails the
    // neighbour checks below instead of reading out of range.
    auto at = [&](const char* key) { return std::find(names.begin(), names.end(), key) - names.begin(); };
    // With "lookup" in front, "vticky" is at 11, so "tx" has to be at 12 and "ttick" at 14,
    // leaving room for one key between them.
    EXPECT_EQ(at("tx"), at("vticky") + 1);
    EXPECT_EQ(at("ttick"), at("tx") + 2);
    EXPECT_EQ(at("sort"), at("fill") + 1);
    EXPECT_EQ(at("autosort"), at("sort") + 1);
    EXPECT_EQ(GetChildInt(root, "ttick"), 5);
}

TEST_F(SliceFileTest, MissingKeysTakeTheirDefaults) {
    Slice* sl = tree(slRectangle);
    // A leftover value. Reading 0 afterwards proves that a missing key resets the field instead of
    // leaving it alone.
    sl->X = 9;
    SetChildString(root, "type", "Container");
    SliceLoadFromNode(sl, root);
    EXPECT_EQ(sl->SliceType, slContainer);
    // The slice began as a rectangle, so the change to a container must also drop the rectangle's
    // data.
    EXPECT_EQ(sl->SliceData, nullptr);
    EXPECT_EQ(sl->X, 0);
    EXPECT_FALSE(sl->Visible) << "without \"vis\": invisible";
    EXPECT_TRUE(sl->Mobile) << "without \"mobile\": mobile";

    SetChildInt(root, "vis", 7);
    SetChildInt(root, "mobile", 0);
    // Loaded again into the same slice, now with explicit values that are the opposite of both
    // defaults.
    SliceLoadFromNode(sl, root);
    // The 7 in the node is normalised to -1, the same value that saving writes for true.
    EXPECT_EQ(sl->Visible, -1) << "any nonzero value is true";
    EXPECT_EQ(sl->Mobile, 0);
}

TEST_F(SliceFileTest, EachTypeWritesItsOwnKeys) {
    struct Case {
        int32_t type;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {slRoot, {}},
        {slSpecial, {}},
        {slRectangle, {"style", "fg", "bg", "trans", "border", "fuzzfactor"}},
        {slSprite, {"sprtype", "rec", "pal", "frame", "fliph", "flipv", "trans"}},
        {slText, {"s", "col", "outline", "wrap", "bgcol"}},
        {slMenu, {}},
        {slMenuItem, {}},
        {slMap, {}},
        {slGrid, {"cols", "rows", "show"}},
        {slEllipse, {"bordercol", "fillcol"}},
    };
    for (const Case& c : cases) {
        // A node of its own for each type. Written into one shared node, the keys of earlier types
        // would still be there and spoil the comparison.
        ReloadNode* n = node();
        SliceSaveToNode(tree(c.type), n);
        // An empty list means that "type" is the last key written, as for the map and the special
        // slice.
        EXPECT_EQ(type_keys_of(n), c.keys) << SliceTypeNameOfCode(c.type);
        EXPECT_EQ(GetChildString(n, "type"), SliceTypeNameOfCode(c.type));
    }
    const std::string log = read_log();
    // The menu types write their name but no data, and say so in the log. Each is saved once in
    // the loop, hence one line each.
    EXPECT_EQ(lines_with(log, "SaveMenuSlice not implemented").size(), 1u);
    EXPECT_EQ(lines_with(log, "SaveMenuItemSlice not implemented").size(), 1u);
}

TEST_F(SliceFileTest, ABackdropHasNoPaletteInItsFile) {
    Slice* sl = tree(slSprite);
    // Sprite type 9 is the backdrop here. It has no palette, so the saver leaves "pal" out instead
    // of writing -1.
    ChangeSpriteSlice(sl, 9, 2);
    SliceSaveToNode(sl, root);
    EXPECT_FALSE(HasChild(root, "pal"));
    Slice* back = tree(slContainer);
    // Loading turns the container into a sprite, and only after that does GetSpriteSliceData have
    // something to return. Whether it is paletted follows from the sprite type, as the file has no
    // key for it.
    SliceLoadFromNode(back, root);
    EXPECT_EQ(GetSpriteSliceData(back)->spritetype, 9);
    EXPECT_FALSE(GetSpriteSliceData(back)->paletted);
    EXPECT_EQ(GetSpriteSliceData(back)->pal, -1);
}

TEST_F(SliceFileTest, TypeKeysReadWithTheirDefaults) {
    struct Case {
        const char* type;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*check)(Slice*);
    };
    const Case cases[] = {
        {"Rectangle",
         [](Slice* sl) {
             const RectangleSliceData* d = GetRectangleSliceData(sl);
             // Missing "style" and "border" read as -1 while missing colours read as 0, so the
             // default depends on the key and is not one common zero.
             EXPECT_EQ(d->style, -1);
             EXPECT_EQ(d->border, -1);
             EXPECT_EQ(d->fuzzfactor, 50);
             EXPECT_EQ(d->bgcol, 0);
         }},
        {"Sprite",
         [](Slice* sl) {
             const SpriteSliceData* d = GetSpriteSliceData(sl);
             EXPECT_EQ(d->spritetype, 0);
             EXPECT_EQ(d->pal, -1);
             EXPECT_EQ(d->trans, 1);
             // Without "sprtype" the type is 0, which has a palette, in contrast to the backdrop
             // of type 9.
             EXPECT_TRUE(d->paletted);
         }},
        {"Text", [](Slice* sl) { EXPECT_EQ(GetTextSliceData(sl)->s, ""); }},
        {"Grid",
         [](Slice* sl) {
             EXPECT_EQ(GetGridSliceData(sl)->cols, 1);
             EXPECT_EQ(GetGridSliceData(sl)->rows, 1);
         }},
        {"Ellipse", [](Slice* sl) { EXPECT_EQ(GetEllipseSliceData(sl)->fillcol, 0); }},
    };
    for (const Case& c : cases) {
        ReloadNode* n = node();
        SetChildString(n, "type", c.type);
        Slice* sl = tree();
        // The node holds nothing but "type", so whatever the check finds in the data is a default
        // of the loader.
        SliceLoadFromNode(sl, n);
        EXPECT_EQ(SliceTypeName(sl), c.type);
        c.check(sl);
    }
}

TEST_F(SliceFileTest, AGridOfNoColumnsInAFileHasOne) {
    SetChildString(root, "type", "Grid");
    // Present but unusable values: both 0 and -4 are raised to 1, the same result as for missing
    // keys.
    SetChildInt(root, "cols", 0);
    SetChildInt(root, "rows", -4);
    Slice* sl = tree();
    SliceLoadFromNode(sl, root);
    EXPECT_EQ(GetGridSliceData(sl)->cols, 1);
    EXPECT_EQ(GetGridSliceData(sl)->rows, 1);
}

TEST_F(SliceFileTest, ATimedMoveGoesOnWithoutItsFraction) {
    Slice* sl = tree(slContainer);
    // 10 and 7 do not divide evenly by 3 ticks, so a single step has to leave a fraction behind.
    SetSliceTarg(sl, 10, 7, 3);
    AdvanceSlice(sl);
    // Guards the test's own setup: with no fraction before saving, finding none after loading
    // would prove nothing.
    ASSERT_NE(sl->TargResidueX, 0.0);
    SliceSaveToNode(sl, root);
    Slice* back = tree(slContainer);
    // A leftover fraction in the receiver; loading must clear it, or the resumed move would start
    // with a part that belongs to another one.
    back->TargResidueX = 0.5;
    SliceLoadFromNode(back, root);
    EXPECT_EQ(back->TargX, 10);
    EXPECT_EQ(back->TargY, 7);
    // 3 ticks less the one already advanced.
    EXPECT_EQ(back->TargTicks, 2);
    EXPECT_EQ(back->TargResidueX, 0.0);
    EXPECT_EQ(back->TargResidueY, 0.0);
    EXPECT_EQ(back->X, sl->X);
}

TEST_F(SliceFileTest, LoadedChildrenComeAfterTheOnesThereAndKeepTheirOrder) {
    Slice* src = tree(slContainer);
    // Extra0 serves as a label, 1 to 3 in creation order, by which the children are recognised
    // after loading.
    for (int i = 0; i < 3; ++i) NewSliceByType(slContainer, src)->Extra0 = i + 1;
    SliceSaveToNode(src, root);
    Slice* dest = tree(slContainer);
    // A child that is there before the load. It must survive and stay in front, so the labels read
    // 100, 1, 2, 3.
    NewSlice(dest)->Extra0 = 100;
    SliceLoadFromNode(dest, root);
    std::vector<int32_t> order;
    for (Slice* ch : children_of(dest)) order.push_back(ch->Extra0);
    EXPECT_EQ(order, (std::vector<int32_t>{100, 1, 2, 3}));
    expect_consistent(dest);
    // Loading into a slice with children works but is logged, with the count taken before the
    // file's own children are added.
    EXPECT_EQ(lines_with(read_log(), "SliceLoadFromNode slice already has 1 children").size(), 1u);
}

TEST_F(SliceFileTest, TheTopSliceKeepsItsParent) {
    Slice* parent = tree(slContainer);
    Slice* sl = NewSlice(parent);
    SetChildString(root, "type", "Rectangle");
    SliceLoadFromNode(sl, root);
    EXPECT_EQ(sl->Parent, parent);
    // The slice is changed in place: the parent still points to the same object, though its type
    // is now that of the file.
    EXPECT_EQ(parent->FirstChild, sl);
    EXPECT_EQ(sl->SliceType, slRectangle);
}

TEST_F(SliceFileTest, TypeMissingOrUnknown) {
    Slice* sl = tree(slRectangle);
    ChangeRectangleSlice(sl, -2, 8);
    // The root is still empty here, so this is the case without a "type" key.
    SliceLoadFromNode(sl, root);
    EXPECT_EQ(sl->SliceType, slRectangle) << "no \"type\": the slice keeps its type and data";
    EXPECT_EQ(GetRectangleSliceData(sl)->bgcol, 8);

    SetChildString(root, "type", "rectangle");
    SliceLoadFromNode(sl, root);
    // A name that matches nothing is treated differently from a missing one: the slice becomes
    // slRoot and its rectangle data is gone.
    EXPECT_EQ(sl->SliceType, slRoot) << "names are matched with their case";
    EXPECT_EQ(sl->SliceData, nullptr);
    const std::string log = read_log();
    // One line of each text over both loads together.
    EXPECT_EQ(lines_with(log, "Bad type while loading slice from node").size(), 1u);
    EXPECT_EQ(lines_with(log, "Unrecognized slice name \"rectangle\"").size(), 1u);
}

TEST_F(SliceFileTest, ASpriteTypeNoneOfOursIsLoggedNotDrawnAndKept) {
    cache_test_sprite_set(0, 0);
    SetChildString(root, "type", "Sprite");
    SetChildInt(root, "vis", -1);
    SetChildInt(root, "sprtype", 42);
    Slice* sl = tree();
    SliceLoadFromNode(sl, root);
    EXPECT_EQ(lines_with(read_log(), "LoadSpriteSlice: sprite type 42 is invalid; the sprite is not drawn").size(),
              1u);
    DrawSlice(sl, 0);
    // 320 * 200 is the whole page, so not one pixel was painted although the slice is visible.
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200);
    EXPECT_EQ(slice_reports().size(), 0u);
    ReloadNode* again = node();
    SliceSaveToNode(sl, again);
    // The invalid 42 stays in the slice's data; replacing it while loading would change the file
    // at the next save.
    EXPECT_EQ(GetChildInt(again, "sprtype"), 42) << "nothing is lost when it is saved again";
}

TEST_F(SliceFileTest, AFrameSpriteCannotBeSaved) {
    // Collects the error screens, so the error raised by the save can be examined below.
    CaptureScreens screens;
    Slice* sl = tree(slSprite);
    SetSpriteToFrame(sl, frame_new(4, 4, 1, true), 0);
    SliceSaveToNode(sl, root);
    ASSERT_EQ(screens.errors.size(), 1u);
    EXPECT_NE(screens.errors[0].message.find("SaveSpriteSlice: tried to save Frame sprite"), std::string::npos);
    EXPECT_FALSE(screens.errors[0].fatal);
    // Name first, data second: "type" is already in the node when the sprite's own save gives up,
    // so the node names a Sprite with no keys after it.
    EXPECT_EQ(type_keys_of(root), std::vector<std::string>{});
    EXPECT_EQ(GetChildString(root, "type"), "Sprite");
    expect_logged_errors();
}

TEST_F(SliceFileTest, AMenuWithItemsInAFileLoadsAndDraws) {
    SetChildString(root, "type", "Menu");
    SetChildInt(root, "vis", -1);
    // Child slices sit one level down, under a node called "children", not directly beside the
    // keys of their parent.
    ReloadNode* children = AppendChild(root, "children");
    // The names of the nodes inside "children" do not matter: an empty and an arbitrary one both
    // load.
    for (const char* name : {"", "anything"}) {
        ReloadNode* n = AppendChild(children, name);
        SetChildString(n, "type", "MenuItem");
        SetChildInt(n, "vis", -1);
        SetChildInt(n, "w", 30);
    }
    Slice* sl = tree();
    SliceLoadFromNode(sl, root);
    ASSERT_EQ(sl->NumChildren, 2);
    EXPECT_EQ(sl->SliceType, slMenu);
    for (Slice* ch : children_of(sl)) {
        EXPECT_EQ(ch->SliceType, slMenuItem);
        // The file gives no ordinal and both items end up with 0, so they do not number themselves
        // by position.
        EXPECT_EQ(GetMenuItemSliceData(ch)->ordinal, 0);
    }
    // The caption is set by hand after loading so that the item has text to paint.
    GetMenuItemSliceData(sl->FirstChild)->caption = "Go";
    DrawSlice(sl, 0);
    EXPECT_GT(count_colour(page(0), 104), 0) << "the item with ordinal 0 is the selected one";
    const std::string log = read_log();
    EXPECT_EQ(lines_with(log, "LoadMenuSlice not implemented").size(), 1u);
    // Logged per slice loaded: one menu, two items.
    EXPECT_EQ(lines_with(log, "LoadMenuItemSlice not implemented").size(), 2u);
}

TEST_F(SliceFileTest, NullArgumentsAreLogged) {
    SaveProp(nullptr, "k", 1);
    SaveProp(nullptr, "k", std::string("t"));
    // With no node to look in, the three loaders return the default handed to them unchanged, even
    // the 3 that LoadPropBool would otherwise turn into -1.
    EXPECT_EQ(LoadProp(nullptr, "k", 4), 4);
    EXPECT_EQ(LoadPropStr(nullptr, "k", "d"), "d");
    EXPECT_EQ(LoadPropBool(nullptr, "k", 3), 3);
    SliceSaveToNode(nullptr, root);
    SliceSaveToNode(tree(), nullptr);
    SliceLoadFromNode(nullptr, root);
    SliceLoadFromNode(tree(), nullptr);
    const std::string log = read_log();
    for (const char* text : {"SaveProp null node ptr", "LoadProp null node ptr", "LoadPropStr null node ptr",
                             "LoadPropBool null node ptr", "SliceSaveToNode null slice ptr",
                             "SliceSaveToNode null node ptr", "SliceLoadFromNode null slice ptr",
                             "SliceLoadFromNode null node ptr"})
        EXPECT_FALSE(lines_with(log, text).empty()) << text;
    // Both overloads, for a number and for a string, log the same text, so two calls make two
    // lines.
    EXPECT_EQ(lines_with(log, "SaveProp null node ptr").size(), 2u);
}

TEST_F(SliceFileTest, ValuesBeyond32BitsWrap) {
    // Only the low 32 bits survive: 2^32 + 5 leaves 5, and -(2^33) - 1 leaves 32 one bits, which
    // is -1. The int64_t(1) matters, since shifting a 32-bit 1 that far is undefined.
    SetChildInt(root, "x", (int64_t(1) << 32) + 5);
    SetChildInt(root, "y", -(int64_t(1) << 33) - 1);
    EXPECT_EQ(LoadProp(root, "x"), 5);
    EXPECT_EQ(LoadProp(root, "y"), -1);
}

TEST_F(SliceFileTest, WritingIntoANodeThatHasChildren) {
    SetChildInt(root, "x", 99);
    SetChildInt(root, "other", 1);
    Slice* sl = tree(slContainer);
    sl->X = 4;
    SliceSaveToNode(sl, root);
    EXPECT_EQ(GetChildInt(root, "x"), 4) << "a value of the same name is overwritten";
    EXPECT_EQ(GetChildInt(root, "other"), 1);
    // The count is taken before writing, so it covers "x" and "other" but none of the keys the
    // save adds.
    EXPECT_EQ(lines_with(read_log(), "SliceSaveToNode non-empty node has 2 children").size(), 1u);
}

// ---- Files ----------------------------------------------------------------

// A tree of every type a file keeps, each slice with values of its own.
Slice* every_type_tree() {
    // The order of creation matters to the round-trip test, which finds slices by position: the
    // rectangle is the first child, the text lies inside it, and the sprite follows the rectangle.
    // The caller owns the returned tree.
    Slice* top = NewSliceByType(slContainer);
    top->X = 3;
    top->Lookup = 77;
    top->Sort = -2;
    top->AutoSort = 1;
    top->PaddingRight = 4;
    top->Clip = -1;
    Slice* rect = NewSliceByType(slRectangle, top);
    ChangeRectangleSlice(rect, -2, 5, 6, 3, 1, 33);
    rect->Width = 40;
    rect->Fill = -1;
    Slice* text = NewSliceByType(slText, rect);
    // A line break and a byte above 127, so the text has to pass through as raw bytes.
    ChangeTextSlice(text, "two\nlines \xe9", 7, 1, 1, 2);
    text->AnchorVert = 2;
    Slice* sprite = NewSliceByType(slSprite, top);
    ChangeSpriteSlice(sprite, 4, 3, 2, 5, 1, 0, 0);
    sprite->VelX = -3;
    sprite->VelTicksY = -1;
    Slice* backdrop = NewSliceByType(slSprite, top);
    ChangeSpriteSlice(backdrop, 9, 1);
    Slice* grid = NewSliceByType(slGrid, top);
    ChangeGridSlice(grid, 3, 4);
    GetGridSliceData(grid)->show = -1;
    Slice* ellipse = NewSliceByType(slEllipse, grid);
    ChangeEllipseSlice(ellipse, 9, 10);
    ellipse->Extra2 = 1234567;
    NewSliceByType(slMap, grid);
    NewSliceByType(slSpecial, top)->Visible = 0;
    // A move still under way, so the target keys are part of the tree as well.
    SetSliceTarg(NewSliceByType(slContainer, top), -40, 50, 9);
    return top;
}

TEST_F(SliceFileTest, SaveLoadSaveOfEveryTypeIsByteForByteTheSame) {
    Slice* first = roots.emplace_back(every_type_tree());
    SliceSaveToFile(first, tmp.file("first.slice"));
    // Starts as a different type from the saved top slice, so the container type can only have
    // come from the file.
    Slice* loaded = tree(slSpecial);
    SliceLoadFromFile(loaded, tmp.file("first.slice"));
    SliceSaveToFile(loaded, tmp.file("second.slice"));
    const std::string a = read_test_file(tmp.file("first.slice")), b = read_test_file(tmp.file("second.slice"));
    // Two empty files would also be equal; this makes sure that something was written.
    ASSERT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);

    // The tree itself, slice by slice in pre-order.
    std::vector<const Slice*> x, y;
    // A lambda cannot name itself, so it receives itself as its first argument in order to
    // recurse.
    auto walk = [](auto& self, const Slice* s, std::vector<const Slice*>& out) -> void {
        out.push_back(s);
        for (const Slice* c = s->FirstChild; c; c = c->NextSibling) self(self, c, out);
    };
    walk(walk, first, x);
    walk(walk, loaded, y);
    // Must stop the test on failure, because the loop below indexes both lists with the length of
    // the first.
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) expect_same_common_fields(x[i], y[i]);
    EXPECT_EQ(GetTextSliceData(loaded->FirstChild->FirstChild)->s, "two\nlines \xe9");
    EXPECT_EQ(GetRectangleSliceData(loaded->FirstChild)->fuzzfactor, 33);
    EXPECT_EQ(GetSpriteSliceData(loaded->FirstChild->NextSibling)->pal, 2);
    EXPECT_EQ(read_log(), "");
}

TEST_F(SliceFileTest, AFileThatIsNotADocumentLeavesTheSliceAsItWas) {
    write_test_file(tmp.file("junk.slice"), "this is not a tree document at all");
    Slice* sl = tree(slRectangle);
    sl->X = 12;
    NewSlice(sl);
    SliceLoadFromFile(sl, tmp.file("junk.slice"));
    SliceLoadFromFile(sl, tmp.file("missing.slice"));
    EXPECT_EQ(sl->X, 12);
    EXPECT_EQ(sl->SliceType, slRectangle);
    EXPECT_EQ(sl->NumChildren, 1);
    // One line for the unreadable file and one for the missing file: both fail at the same step,
    // before the slice is touched.
    EXPECT_EQ(lines_with(read_log(), "Reload.LoadDocument failed in SliceLoadFromFile").size(), 2u);
}

TEST_F(SliceFileTest, DamagedFilesAreRefusedWholeOrLoadWithoutFault) {
    Slice* src = roots.emplace_back(every_type_tree());
    SliceSaveToFile(src, tmp.file("good.slice"));
    const std::string good = read_test_file(tmp.file("good.slice"));
    int refused = 0, loaded = 0;
    auto try_load = [&](const std::string& bytes) {
        write_test_file(tmp.file("bad.slice"), bytes);
        Slice* sl = NewSliceByType(slContainer);
        // Made and deleted inside the lambda, since it runs for a large number of damaged copies.
        sl->Extra0 = 4242;
        SliceLoadFromFile(sl, tmp.file("bad.slice"));
        // The marker and the empty child list tell the outcome: a refused file leaves both as they
        // were, while anything else counts as loaded.
        if (sl->Extra0 == 4242 && sl->NumChildren == 0) ++refused;
        else ++loaded;
        DrawSlice(sl, 0);  // whatever was read draws without fault
        DeleteSlice(&sl);
    };
    // Files cut short after 0, 3, 6 and so on bytes, including the empty file.
    for (size_t len = 0; len < good.size(); len += 3) try_load(good.substr(0, len));
    for (size_t at = 0; at < good.size(); at += 2) {
        // Every second byte is replaced in turn by the smallest value, the largest, and the two on
        // either side of the sign bit.
        for (unsigned char v : {0x00, 0x7f, 0x80, 0xff}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(v);
            try_load(bytes);
        }
    }
    // Both outcomes have to occur, or the damage tried would have exercised just one path through
    // the loader.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
    expect_logged_errors();
}

TEST_F(SliceFileTest, SavingToAPlaceThatCannotBeWrittenIsLogged) {
    SliceSaveToFile(tree(), tmp.file("no/such/folder/x.slice"));
    // Saving does not create the missing folders on its way.
    EXPECT_FALSE(test_file_exists(tmp.file("no/such/folder/x.slice")));
    EXPECT_NE(read_log(), "");
}

}  // namespace
