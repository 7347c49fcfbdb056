// sliceeditor_test.cpp - the slice editor's list screen played through the
// test backend, its tree changes called directly, the highlight, and the
// collection files
#include "field/sliceeditor.h"

#include <filesystem>

#include "field/slicehighlight.h"
#include "field/slicetreeedits.h"
#include "foundation/paths.h"
#include "support/sliceeditfixture.h"
#include "ui/gridslices.h"
#include "ui/menustate.h"
#include "ui/slicefiles.h"

namespace {

// Plays the slice editor's list screen with queued keys and checks the slice tree that is left,
// then calls the tree changes, the list builder and the highlight directly. A second fixture does
// the same for collection files, comparing what is on disk before and after a visit. As the editor
// call blocks, a test queues its keys first, ending with the Esc that closes the screen, while
// steps given to then look at the state with the editor still open. Entry numbers are counted from
// "Previous Menu" at 0, and collection mode puts one more entry before the slices.
constexpr int kKeyC = 46, kKeyV = 47;

using SliceEditor = SliceEditTest;

// The list's entries: "Previous Menu", then the slices in pre-order.
constexpr int kEntryA = 1, kEntryC = 3, kEntryD = 4;

TEST_F(SliceEditor, PlusAddsTheChosenTypeBeforeTheSelectedSlice) {
    down(kEntryD);
    press({kScNumpadPlus});
    press({kScDown});  // the type list opens on Container: Rectangle is next
    press({kScEnter});
    press({kScEsc});
    slice_editor(root);
    const std::vector<Slice*> top = kids(root);
    ASSERT_EQ(top.size(), 3u);
    // D was selected, so the new slice lands between A and D.
    EXPECT_EQ(top[0], A);
    EXPECT_EQ(top[1]->SliceType, slRectangle);
    EXPECT_EQ(top[2], D);
}

// Without a selected slice there is nothing to insert before, so the new slice goes to the end of
// the root's children.
TEST_F(SliceEditor, PlusOnPreviousMenuAddsAtTheEndAndAHeldKeyOpensTheListOnce) {
    then([] { testgfx_press_key(kScNumpadPlus); });  // held from here on
    press({kScEnter});  // in the type list
    // Held well past the auto-repeat delay back in the list screen: a second
    // type list would take the Esc below, and the editor would never close.
    idle(30);
    then([] { testgfx_release_key(kScNumpadPlus); });
    press({kScEsc});
    slice_editor(root);
    const std::vector<Slice*> top = kids(root);
    ASSERT_EQ(top.size(), 3u) << "one slice for one press";
    EXPECT_EQ(top[2]->Parent, root);
}

TEST_F(SliceEditor, ShiftRightIndentsAndShiftLeftUnindentsKeepingTheScreenPosition) {
    down(kEntryC);
    press({kScLeftShift, kScRight});
    press({kScEsc});
    slice_editor(root);
    ASSERT_EQ(C->Parent, B);
    EXPECT_EQ(kids(B).back(), C);
    // B lies at 5,6 inside A, so C at 30,2 becomes 30-5, 2-6 under B. Unindenting adds the same
    // offsets again.
    EXPECT_EQ(C->X, 25);
    EXPECT_EQ(C->Y, -4);

    down(kEntryC);  // C is still the third entry: B's child now
    press({kScLeftShift, kScLeft});
    press({kScEsc});
    slice_editor(root);
    ASSERT_EQ(C->Parent, A);
    // C comes out directly behind B, its former parent.
    EXPECT_EQ(kids(A), (std::vector<Slice*>{B, C}));
    EXPECT_EQ(C->X, 30);
    EXPECT_EQ(C->Y, 2);
}

// Up needs an earlier sibling, and Left needs a parent below the root to leave. A has neither, so
// order, parents and position must stay as they were.
TEST_F(SliceEditor, ShiftArrowsThatHaveNowhereToGoChangeNothing) {
    down(kEntryA);
    press({kScLeftShift, kScUp});    // A is the first child
    press({kScLeftShift, kScLeft});  // and a child of the root
    press({kScEsc});
    slice_editor(root);
    EXPECT_EQ(kids(root), (std::vector<Slice*>{A, D}));
    EXPECT_EQ(kids(A), (std::vector<Slice*>{B, C}));
    EXPECT_EQ(A->X, 10);
}

TEST_F(SliceEditor, CtrlCopiesAndPastesADeepCopyBeforeTheSelectedSlice) {
    down(kEntryA);
    press({kScLeftCtrl, kKeyC});
    // The cursor is still on A, so only the difference is walked: 4 - 1 = 3 steps.
    down(kEntryD - kEntryA);
    press({kScLeftCtrl, kKeyV});
    press({kScEsc});
    slice_editor(root);
    const std::vector<Slice*> top = kids(root);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0], A);
    EXPECT_EQ(top[2], D);
    Slice* copy = top[1];
    EXPECT_EQ(kid_types(copy), (std::vector<int>{slRectangle, slText}));
    // A different first child shows that the children were copied too and are not shared with A.
    EXPECT_NE(copy->FirstChild, B);
    EXPECT_EQ(copy->X, 10);
}

TEST_F(SliceEditor, CopyOnPreviousMenuThenPasteCopiesEveryTopLevelSlice) {
    press({kScLeftCtrl, kKeyC});
    down(kEntryD);
    press({kScLeftCtrl, kKeyV});
    press({kScEsc});
    slice_editor(root);
    // The clipboard holds copies of A and D, and both go in before the selected D: A, copy of A,
    // copy of D, D. The originals are therefore first and last.
    EXPECT_EQ(kid_types(root), (std::vector<int>{slContainer, slContainer, slSprite, slSprite}));
    EXPECT_EQ(kids(root)[0], A);
    EXPECT_EQ(kids(root)[3], D);
}

TEST_F(SliceEditor, F2ExportsTheTreeToAFileThatLoadsBackEqual) {
    press({kSliceEditKeyF2});
    // The name is typed without an extension; the export adds ".slice".
    type(u"out");
    press({kScEnter});
    press({kScEsc});
    slice_editor(root);
    ASSERT_TRUE(std::filesystem::exists(game + "/out.slice"));

    // The trees are compared through their files: the export is loaded, saved again, and the two
    // files must have the same bytes.
    Slice* loaded = NewSliceByType(slContainer);
    SliceLoadFromFile(loaded, game + "/out.slice");
    SliceSaveToFile(loaded, game + "/again.slice");
    DeleteSlice(&loaded);
    EXPECT_EQ(read_test_file(game + "/again.slice"), read_test_file(game + "/out.slice"));
}

TEST_F(SliceEditor, TheRootIsShownFromTheCornerAndPutBackOnLeaving) {
    root->X = 40;
    root->Y = 7;
    int shown_x = -1;
    // Runs while the editor is open, as the root's position is changed only for that time.
    then([&] { shown_x = A->ScreenX; });
    press({kScEsc});
    slice_editor(root);
    // A's own 10 with nothing from the root's 40; otherwise it would be 50.
    EXPECT_EQ(shown_x, 10);
    EXPECT_EQ(root->X, 40);
    EXPECT_EQ(root->Y, 7);
}

TEST_F(SliceEditor, DeleteAsksThenDeletesTheSubtree) {
    down(kEntryA);
    press({kScDelete});
    press({kScUp});  // the question starts on No
    press({kScEnter});
    press({kScEsc});
    slice_editor(root);
    // Deleting A freed B and C as well, so the fixture's pointers to them are cleared before
    // anything can use them.
    A = B = C = nullptr;
    EXPECT_EQ(kids(root), (std::vector<Slice*>{D}));
}

TEST_F(SliceEditor, DeleteRefusesSpecialAndProtectedSubtrees) {
    struct Case {
        const char* what;
        void (*make)(Slice* a, Slice* b);
    };
    // The cases share one tree. The first two marks are undone at the end of each turn, but the
    // map slice stays under A, so that case has to remain the last.
    const Case cases[] = {
        {"a protected container", [](Slice* a, Slice*) { a->Protect = -1; }},
        {"a container holding a fixed slice", [](Slice*, Slice* b) { b->Lookup = SL_HERO_LAYER; }},
        {"a container holding a map slice", [](Slice* a, Slice*) { NewSliceByType(slMap, a); }},
    };
    for (const Case& c : cases) {
        c.make(A, B);
        // Cleared in each turn so that the count of one below belongs to this case alone.
        notices->messages.clear();
        down(kEntryA);
        press({kScDelete});
        press({kScEsc});
        slice_editor(root);
        EXPECT_EQ(kids(root), (std::vector<Slice*>{A, D})) << c.what;
        ASSERT_EQ(notices->messages.size(), 1u) << c.what;
        EXPECT_EQ(notices->messages[0], "Can't delete special slices!");
        A->Protect = 0;
        B->Lookup = 0;
    }
}

TEST_F(SliceEditor, CopyRefusesAFixedSlice) {
    A->Lookup = SL_SCRIPT_LAYER;
    down(kEntryA);
    press({kScLeftCtrl, kKeyC});
    down(kEntryD - kEntryA);
    press({kScLeftCtrl, kKeyV});
    press({kScEsc});
    slice_editor(root);
    // One message for two commands: the refused copy reports, and the paste with an empty
    // clipboard does nothing silently.
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_EQ(notices->messages[0], "Can't copy special slices!");
    EXPECT_EQ(kids(root), (std::vector<Slice*>{A, D})) << "nothing on the clipboard to paste";
}

TEST_F(SliceEditor, TheListShowsEverySliceInPreOrderWithItsPlace) {
    SliceEditState ses;
    MenuState state;
    state.size = 21;
    std::vector<SliceEditMenuItem> list;
    const std::vector<std::string> names = {"", "door"};
    B->Lookup = 1;
    D->Lookup = 7;
    build_slice_list_menu(ses, state, list, root, C, names);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].caption, "Previous Menu");
    EXPECT_EQ(list[0].handle, nullptr);
    // The caption gives the position on the screen, the size and the lookup name. The trailing
    // blank is where the name would follow.
    EXPECT_EQ(list[1].caption, "Container 10,20(100x50)${K113} ");
    // One leading blank for one level of depth, and 15,26 is A's 10,20 plus B's own 5,6. A named
    // code shows only its name here, without the number.
    EXPECT_EQ(list[2].caption, " Rectangle 15,26(0x0)${K113} door");
    EXPECT_EQ(list[3].handle, C);
    // Code 7 lies past the two names, so the number itself is shown.
    EXPECT_EQ(list[4].caption, "Sprite 0,0(32x40)${K113} 7");
    // The slice passed as selected, C, decides where the cursor stands.
    EXPECT_EQ(state.pt, kEntryC);
    EXPECT_EQ(state.last, 4);

    ses.collection_mode = true;
    ses.collection_number = 12;
    build_slice_list_menu(ses, state, list, root, nullptr, names);
    // The collection entry comes in at index 1 and moves the slices down by one. It has no handle,
    // like "Previous Menu", so code that uses an entry's slice must check for null.
    EXPECT_EQ(list[1].caption, "\x1b Slice Collection 12 \x1a");
    EXPECT_EQ(list[1].handle, nullptr);
    EXPECT_EQ(list.size(), 6u);
}

// ---- The tree changes -----------------------------------------------------------

TEST_F(SliceEditor, UnindentingPutsTheSliceRightAfterItsParent) {
    Slice* P = NewSliceByType(slContainer, root);
    Slice* S = NewSliceByType(slContainer, P);
    Slice* Q = NewSliceByType(slContainer, root);
    Slice* R = NewSliceByType(slContainer, root);
    slice_unindent(S);
    // S follows P directly. The siblings behind P were added as Q, R and are expected as R, Q
    // afterwards, so this pins their order too.
    EXPECT_EQ(kids(root), (std::vector<Slice*>{A, D, P, S, R, Q}));
    EXPECT_EQ(P->NumChildren, 0);
}

TEST_F(SliceEditor, ASliceMovedUnderAGridGoesToItsCorner) {
    Slice* grid = NewSliceByType(slGrid);
    // Puts the grid in front of C, because indenting moves a slice under the sibling just before
    // it.
    InsertSliceBefore(C, grid);
    slice_indent(C);
    EXPECT_EQ(C->Parent, grid);
    // Under an ordinary parent C would keep its screen position; a grid child starts at 0,0
    // instead.
    EXPECT_EQ(C->X, 0);
    EXPECT_EQ(C->Y, 0);
}

TEST_F(SliceEditor, SpecialSlicesAndTrees) {
    EXPECT_FALSE(slice_tree_has_special(A));
    EXPECT_FALSE(slice_tree_has_special(nullptr));
    D->Lookup = SL_BACKDROP;
    EXPECT_TRUE(slice_is_special(D));
    // This check walks from A on through its later siblings, so D's code counts. The deletion
    // check looks only at A and what is below it.
    EXPECT_TRUE(slice_tree_has_special(A)) << "a following sibling counts";
    EXPECT_FALSE(slice_deletion_refused(A)) << "it does not for Delete";
    NewSliceByType(slMenu, C);
    EXPECT_TRUE(slice_deletion_refused(A));
    // The menu slice is under C, B's sibling, so it bars the deletion of A but not of B.
    EXPECT_FALSE(slice_deletion_refused(B));
    for (int32_t type : editable_slice_types) EXPECT_TRUE(slice_type_is_editable(type)) << type;
    EXPECT_FALSE(slice_type_is_editable(slMap));
}

TEST_F(SliceEditor, PasteWithoutASelectionAppendsInOrderAndTheClipboardStays) {
    SliceEditState ses;
    slice_editor_paste(ses, nullptr, root);  // nothing to paste
    EXPECT_EQ(root->NumChildren, 2);
    // A null selection copies the root's children as they are now. The copy is made once, so the
    // second paste adds two slices, not four: 2, 4, then 6.
    slice_editor_copy(ses, nullptr, root);
    slice_editor_paste(ses, nullptr, root);
    slice_editor_paste(ses, nullptr, root);
    EXPECT_EQ(kid_types(root), (std::vector<int>{slContainer, slSprite, slContainer, slSprite, slContainer, slSprite}));
    // The clipboard belongs to ses, and no editor runs here that would free it.
    DeleteSlice(&ses.clipboard);
}

// ---- The highlight --------------------------------------------------------------

TEST_F(SliceEditor, TheHighlightMarchesRoundTheRectangle) {
    // A 5 x 3 rectangle under each phase: "." the page left alone, "L" UI
    // colour 13, "K" UI colour 0. Pixel i of an edge takes (phase + i) mod 3;
    // the edges go top, bottom, left, right, a later one winning where it draws.
    const char* const tables[3][3] = {
        {".LK.L", "L...L", "KLK.K"},
        {"LK.LL", "K...K", "LK.LK"},
        {"K.LKK", ".....", "L.LKL"},
    };
    constexpr int kBack = 7;
    // The screen position is set by hand, so the rectangle covers x 2 to 6 and y 1 to 3 without a
    // layout pass.
    Slice* box = NewSliceByType(slContainer, root);
    box->ScreenX = 2;
    box->ScreenY = 1;
    box->Width = 5;
    box->Height = 3;
    std::vector<int> phases;
    for (int call = 0; call < 3; ++call) {
        clearpage(dpage, kBack);
        draw_slice_edit_highlight(box, dpage);
        // Read after the drawing, this is the phase just drawn. The first phase isn't fixed, so it
        // picks the table, and three calls in a row cover each phase once.
        const int phase = slice_edit_highlight_phase();
        phases.push_back(phase);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // Remainder 0 leaves the pixel alone, 1 gives L and 2 gives K. In phase 1 the top
                // edge puts (1 + 4) mod 3 = 2, K, in its last pixel, but the right edge starts
                // there with 1 and turns it into L.
                const char c = tables[phase][y][x];
                // UI colour n is expected as page colour 100 + n: 13 gives 113 and 0 gives 100.
                const int want = c == 'L' ? 113 : c == 'K' ? 100 : kBack;
                EXPECT_EQ(readpixel(vpages[size_t(dpage)], 2 + x, 1 + y), want)
                    << "phase " << phase << " at " << x << "," << y;
            }
        EXPECT_EQ(readpixel(vpages[size_t(dpage)], 7, 1), kBack) << "nothing right of the rectangle";
    }
    EXPECT_EQ(phases[1], (phases[0] + 1) % 3);
    EXPECT_EQ(phases[2], (phases[1] + 1) % 3);
}

TEST_F(SliceEditor, AGridWithoutRowsOrColumnsIsHighlightedAsOneCell) {
    Slice* grid = NewSliceByType(slGrid, root);
    grid->ScreenX = 0;
    grid->ScreenY = 0;
    grid->Width = 30;
    grid->Height = 30;
    // Zero rows count as one, while the 3 columns still split the width of 30 into cells of 10.
    GetGridSliceData(grid)->rows = 0;
    GetGridSliceData(grid)->cols = 3;
    clearpage(dpage, 7);
    draw_slice_edit_highlight(grid, dpage);
    int inner = 0;  // cell lines at x 10 and 20 inside the frame
    for (int y = 1; y < 29; ++y)
        inner += readpixel(vpages[size_t(dpage)], 10, y) != 7 ? 1 : 0;
    // The lines are dashed, so not every pixel of column 10 is painted; it is enough that some
    // are.
    EXPECT_GT(inner, 0);
    for (int x = 1; x < 29; ++x)
        if (x != 10 && x != 20) {
            // Halfway down, at y 15, only the two column lines may cross, so a pixel elsewhere
            // would belong to a row line.
            EXPECT_EQ(readpixel(vpages[size_t(dpage)], x, 15), 7) << "no row lines: " << x;
        }
}
}  // namespace

// ---- Collection mode ------------------------------------------------------------

namespace {

// Writes collection files for the editor to open and reads them back as lists of slice types, so
// the tests compare contents without depending on the file format. The trees built for this are
// temporary and are deleted before the helpers return.
class SliceCollections : public SliceEditTest {
protected:
    // A collection file holding one slice of each type given, in order.
    void write_collection(const std::string& name, std::vector<int> types, int32_t lookup = 0) {
        Slice* top = NewSliceByType(slContainer);
        for (int t : types) NewSliceByType(t, top, lookup);
        SliceSaveToFile(top, game + "/" + name);
        DeleteSlice(&top);
    }
    std::vector<int> collection_types(const std::string& name) {
        Slice* top = NewSliceByType(slContainer);
        SliceLoadFromFile(top, game + "/" + name);
        // Taken before the tree is deleted, since the types are read from its slices.
        std::vector<int> types = kid_types(top);
        DeleteSlice(&top);
        return types;
    }
    bool exists(const std::string& name) { return std::filesystem::exists(game + "/" + name); }
};

TEST_F(SliceCollections, TheOlderFileIsTakenOverAndDeletedOnlyAfterTheSave) {
    write_collection("slicetree_0.reld", {slRectangle, slEllipse});
    // Starts as false, so the test also fails if the step never runs.
    bool older_kept_while_open = false;
    then([&] { older_kept_while_open = exists("slicetree_0.reld"); });
    press({kScEsc});
    slice_editor_collection();
    EXPECT_TRUE(older_kept_while_open);
    EXPECT_FALSE(exists("slicetree_0.reld"));
    // The contents of the older file must arrive under the newer name once the editor is left.
    EXPECT_EQ(collection_types("slicetree_0_0.reld"), (std::vector<int>{slRectangle, slEllipse}));
}

TEST_F(SliceCollections, DeletingTheLastSliceDeletesTheFile) {
    write_collection("slicetree_0_0.reld", {slRectangle});
    down(2);  // past "Previous Menu" and the collection entry
    press({kScDelete});
    press({kScUp});
    press({kScEnter});
    press({kScEsc});
    slice_editor_collection();
    // An empty tree is not saved as an empty collection; its file is removed.
    EXPECT_FALSE(exists("slicetree_0_0.reld"));
}

TEST_F(SliceCollections, LeftAndRightSaveOneCollectionAndOpenTheNext) {
    write_collection("slicetree_0_0.reld", {slRectangle});
    write_collection("slicetree_0_1.reld", {slEllipse, slGrid});
    down(1);
    press({kScLeft});  // already at 0: nothing
    // Right on the collection entry saves collection 0 before opening 1. The cursor stays on that
    // entry, so one Down reaches the first slice.
    press({kScRight});
    down(1);  // the first slice of collection 1
    press({kScDelete});
    press({kScUp});
    press({kScEnter});
    press({kScEsc});
    slice_editor_collection();
    EXPECT_EQ(collection_types("slicetree_0_0.reld"), (std::vector<int>{slRectangle}));
    EXPECT_EQ(collection_types("slicetree_0_1.reld"), (std::vector<int>{slGrid}));
}

TEST_F(SliceCollections, ACollectionWithSpecialSlicesIsOnlyViewed) {
    write_collection("slicetree_0_0.reld", {slRectangle});
    write_collection("slicetree_0_1.reld", {slEllipse}, SL_TEXTBOX_LAYER);
    down(1);
    press({kScRight});
    press({kScEsc});  // the nested editor on the refused collection
    press({kScEsc});
    slice_editor_collection();
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_EQ(notices->messages[0].rfind("The slice collection you are trying to load includes special slices", 0), 0u);
    // The rectangle tree is still collection 0's after the refusal and must be saved there, not
    // under the number that was refused.
    EXPECT_EQ(collection_types("slicetree_0_0.reld"), (std::vector<int>{slRectangle}));
    EXPECT_EQ(collection_types("slicetree_0_1.reld"), (std::vector<int>{slEllipse}))
        << "the refused file is not overwritten by the tree that stayed";
}

TEST_F(SliceCollections, ADamagedCollectionFileOpensAsAnEmptyTreeAndIsLeftAlone) {
    // The length is passed because it takes in the literal's closing null: 17 characters and that
    // one make 18. A change to the text needs a new count.
    const std::string damaged("RELD\x01\xff\xff\xff\x7f garbage", 18);
    write_test_file(game + "/slicetree_0_0.reld", damaged);
    write_test_file(game + "/slicetree_0_1.reld", damaged);
    press({kScDown});
    press({kScRight});  // collection 1, just as damaged
    press({kScLeft});   // and back
    press({kScEsc});
    slice_editor_collection();
    // An empty tree would normally delete its file on leaving, but one that stands in for an
    // unreadable file must leave that file as it is.
    EXPECT_EQ(read_test_file(game + "/slicetree_0_0.reld"), damaged);
    EXPECT_EQ(read_test_file(game + "/slicetree_0_1.reld"), damaged);
    // Three loads fail: collection 0 on opening, 1 after Right, and 0 again after Left.
    EXPECT_EQ(lines_with(read_log(), "could not be read; it is left as it is").size(), 3u);

    // Once the user puts a slice in, the tree is saved over it.
    down(1);
    press({kScNumpadPlus});
    press({kScEnter});
    press({kScEsc});
    slice_editor_collection();
    EXPECT_EQ(collection_types("slicetree_0_0.reld").size(), 1u);
}

TEST_F(SliceCollections, ImportingAMissingFileGivesAnEmptyTree) {
    Slice* tree = NewSliceByType(slContainer);
    NewSliceByType(slRectangle, tree);
    // A missing file counts as success. The old children must be gone, and the tree that comes
    // back is still the caller's to delete.
    EXPECT_TRUE(slice_editor_import(tree, game + "/nothing.reld"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->NumChildren, 0);
    EXPECT_NE(tree->Fill, 0);
    DeleteSlice(&tree);
}

}  // namespace
