// slicedetails_test.cpp - the slice detail editor's rows and their keys,
// the type list, the arrow-key mover and the lookup-code names, played
// through the test backend
#include "field/slicedetails.h"

#include <climits>
#include <filesystem>

#include "field/slicedetailscreens.h"
#include "field/sliceeditstate.h"
#include "support/sliceeditfixture.h"
#include "presentation/frame.h"
#include "ui/menustate.h"
#include "ui/spriteslices.h"

namespace {

// Tests the slice detail editor in two ways: by building its rows and comparing their captions,
// and by playing keys through the screen and then reading the slice's fields. Keys are queued
// first and the blocking screen call comes last, so a test scripts the whole visit, including the
// key that leaves, before anything runs. captions_of feeds row_of, which turns a caption prefix
// into the number of Down steps that edit_row needs. The tests work on the fixture's small tree,
// where A holds B and C, and D stands beside A.
class SliceDetails : public SliceEditTest {
protected:
    // The captions of the slice's rows.
    std::vector<std::string> captions_of(Slice* sl) {
        MenuState state;
        StrArray captions;
        std::vector<SliceDetailRow> rows;
        build_slice_detail_menu(state, captions, sl, rows, names);
        std::vector<std::string> out;
        // ubound is the last valid index, not a count, hence the inclusive loop.
        for (int i = 0; i <= captions.ubound(); ++i) out.push_back(captions[i]);
        // Captions and rows run in parallel, caption i belonging to row i, and last is an index:
        // 27 rows give a last of 26.
        EXPECT_EQ(out.size(), rows.size());
        EXPECT_EQ(state.last, int(rows.size()) - 1);
        return out;
    }
    // Returns the index of the first caption that starts with prefix. The captions are built from
    // the slice as it is now, so the index holds only until an edit adds or drops rows. Without a
    // match the test is failed and 0 comes back, the Previous Menu row.
    int row_of(Slice* sl, const std::string& prefix) {
        const std::vector<std::string> captions = captions_of(sl);
        for (size_t i = 0; i < captions.size(); ++i)
            if (captions[i].rfind(prefix, 0) == 0) return int(i);
        ADD_FAILURE() << "no row " << prefix;
        return 0;
    }
    // Opens the detail screen of sl, goes to the row and presses the keys
    // (one step each), then leaves.
    void edit_row(Slice* sl, const std::string& prefix, const std::vector<std::vector<int>>& keys) {
        // Home puts the cursor on row 0, whatever row the screen starts on, so the index from
        // row_of equals the number of Down steps.
        press({kScHome});
        down(row_of(sl, prefix));
        for (const std::vector<int>& k : keys) press(k);
        // Esc has to be queued before the call below, which returns only once the screen is left.
        press({kScEsc});
        slice_editor_details(sl, ses, root, names);
    }
    SliceEditState ses;
    // Entry 0 belongs to code 0, which means no lookup code, so the list starts with one blank
    // name and real names begin at 1.
    std::vector<std::string> names = {""};
};

TEST_F(SliceDetails, RectangleRowsInOrder) {
    const std::vector<std::string> common_after = {
        "Visible: YES",         "Fill Parent: NO",       "Clip Children: NO",      "Align horiz. with: Left",
        "Align vert. with: Top", "Anchor horiz. on: Left", "Anchor vert. on: Top",  "Padding Top: 0",
        "Padding Right: 0",     "Padding Bottom: 0",     "Padding Left: 0",        "Extra Data 0: 0",
        "Extra Data 1: 0",      "Extra Data 2: 0",       "Auto-sort children: None",
    };
    std::vector<std::string> want = {
        "Previous Menu",        "Slice type: Rectangle", "X: 5",
        "Y: 6",                 "Width: 0",              "Height: 0",
        "Lookup code: None",    "Style: None",           "Background color: 0",
        "Foreground color: 0",  "Border: Line",          "Translucency: Solid",
    };
    // The 12 rows above and the 15 common ones make 27 for a plain rectangle.
    want.insert(want.end(), common_after.begin(), common_after.end());
    EXPECT_EQ(captions_of(B), want);

    GetRectangleSliceData(B)->translucent = 1;
    GetRectangleSliceData(B)->fuzzfactor = 30;
    GetRectangleSliceData(B)->border = -2;
    const std::vector<std::string> fuzzy = captions_of(B);
    EXPECT_EQ(fuzzy[10], "Border: None");
    EXPECT_EQ(fuzzy[11], "Translucency: Fuzzy");
    // Solid translucency has no Fuzziness row. The fuzzy kind puts it at 12, right after
    // Translucency at 11, and moves the common rows down by one: 27 rows become 28.
    EXPECT_EQ(fuzzy[12], "Fuzziness: 30%");
    EXPECT_EQ(fuzzy.size(), want.size() + 1);
}

TEST_F(SliceDetails, FillParentDropsTheAlignmentRows) {
    A->Fill = -1;
    for (const std::string& caption : captions_of(A)) {
        EXPECT_EQ(caption.find("Align"), std::string::npos) << caption;
        EXPECT_EQ(caption.find("Anchor"), std::string::npos) << caption;
    }
    // A container has no rows of its own, so after the seven opening rows come Visible at 7 and
    // Fill Parent at 8.
    EXPECT_EQ(captions_of(A)[8], "Fill Parent: YES");
}

TEST_F(SliceDetails, RowsOfTheOtherTypes) {
    struct Case {
        int type;
        std::vector<std::string> rows;  // those after "Lookup code"
    };
    const Case cases[] = {
        {slText, {"Text: ", "Color: default", "Outline: NO", "Wrap: NO", "Background Color: default"}},
        {slSprite,
         {"Sprite Type: Hero", "Sprite Number: 0", "Sprite Palette: default", "Sprite Frame: 0", "Flip horiz.: NO",
          "Flip vert.: NO", "Transparent: YES"}},
        {slGrid, {"Rows: 1", "Columns: 1", "Show Grid: NO"}},
        {slEllipse, {"Border Color: transparent", "Fill Color: transparent"}},
        {slContainer, {}},
    };
    for (const Case& c : cases) {
        Slice* sl = NewSliceByType(c.type, root);
        const std::vector<std::string> all = captions_of(sl);
        // Rows 0 to 6 run from Previous Menu to Lookup code, so a type's own rows start at 7. A
        // list that is too short must stop the test here, because the iterators and the index
        // below would run past its end.
        ASSERT_GT(all.size(), 7 + c.rows.size());
        const std::vector<std::string> got(all.begin() + 7, all.begin() + 7 + long(c.rows.size()));
        EXPECT_EQ(got, c.rows) << c.type;
        // Finding Visible right behind the expected rows proves that the type has no further one:
        // for the grid's three rows it must be at index 10.
        EXPECT_EQ(all[7 + c.rows.size()], "Visible: YES") << c.type;
    }
    Slice* backdrop = NewSliceByType(slSprite, root);
    ChangeSpriteSlice(backdrop, kBackdropSpriteType);
    for (const std::string& caption : captions_of(backdrop))
        EXPECT_EQ(caption.find("Palette"), std::string::npos) << "backdrops have no palette";
}

TEST_F(SliceDetails, AFixedSliceShowsTypeAndCodeAsCaptionsOnly) {
    B->Lookup = SL_TEXTBOX_BOX;
    MenuState state;
    StrArray captions;
    std::vector<SliceDetailRow> rows;
    build_slice_detail_menu(state, captions, B, rows, names);
    EXPECT_EQ(captions[6], "Lookup code: textbox_box");
    EXPECT_EQ(rows[1].flags, 0);
    EXPECT_EQ(rows[6].kind, kDetailCaption);

    // Right would step a value and Enter would open a list, so both are tried on both rows;
    // neither may change the slice.
    edit_row(B, "Slice type", {{kScRight}, {kScEnter}});
    edit_row(B, "Lookup code", {{kScRight}, {kScEnter}});
    EXPECT_EQ(B->SliceType, slRectangle);
    EXPECT_EQ(B->Lookup, SL_TEXTBOX_BOX);
}

TEST_F(SliceDetails, ANewBackgroundColourLeavesTheBoxStyle) {
    GetRectangleSliceData(B)->style = 3;
    GetRectangleSliceData(B)->style_loaded = -1;
    // One step takes the colour from 0 to 1. A colour set by hand no longer belongs to style 3, so
    // the style must go back to -1 and its loaded mark must be cleared with it.
    edit_row(B, "Background color", {{kScRight}});
    EXPECT_EQ(GetRectangleSliceData(B)->bgcol, 1);
    EXPECT_EQ(GetRectangleSliceData(B)->style, -1);
    EXPECT_EQ(GetRectangleSliceData(B)->style_loaded, 0);
}

TEST_F(SliceDetails, AChangedStyleIsAppliedAgain) {
    RectangleSliceData* d = GetRectangleSliceData(B);
    d->style = 3;
    d->style_loaded = -1;
    d->bgcol = 5;  // not style 3's: the style counts as applied, so it stays until the style changes
    // The step from style 3 to 4 has to clear the loaded mark; if it stayed set, the 5 would
    // survive the next drawing.
    edit_row(B, "Style", {{kScRight}});
    EXPECT_EQ(d->style, 4);
    EXPECT_NE(d->bgcol, 5) << "style 4's colours, applied at the next drawing";
}

TEST_F(SliceDetails, ASpriteTypeWithFewerSetsAndFramesLowersRecordAndFrame) {
    // These are the highest record numbers of the two types. Record 5 fits under 9 but not under
    // 2, so the change of type must bring it down to 2, and frame 7 must end at 0.
    gen[genMaxHeroPic] = 9;
    gen[genMaxEnemy1Pic] = 2;
    cache_test_sprite_set(0, 5);
    cache_test_sprite_set(1, 2);
    ChangeSpriteSlice(D, 0, 5, -2, 7);
    edit_row(D, "Sprite Type", {{kScRight}});
    const SpriteSliceData* d = GetSpriteSliceData(D);
    EXPECT_EQ(d->spritetype, 1);
    EXPECT_EQ(d->record, 2);
    EXPECT_EQ(d->frame, 0);
    ASSERT_NE(d->img, nullptr) << "loaded again: the new set";
    EXPECT_EQ(d->img->w, 34);
    gen[genMaxHeroPic] = 0;
    gen[genMaxEnemy1Pic] = 0;
}

TEST_F(SliceDetails, FlippingASpriteThatShowsAFrameOfItsOwnKeepsThePicture) {
    SpriteSliceData* own = GetSpriteSliceData(D);  // as SetSpriteToFrame leaves it, without a palette
    own->spritetype = kFrameSpriteType;
    // The slice owns its image, so the old one is released before the pointer is replaced.
    frame_unload(&own->img);
    own->img = frame_new(12, 9, 1);
    own->paletted = 0;
    own->loaded = -1;
    edit_row(D, "Flip horiz.", {{kScEnter}});
    const SpriteSliceData* d = GetSpriteSliceData(D);
    EXPECT_EQ(d->fliph, -1);
    ASSERT_NE(d->img, nullptr);
    // The width of 12 identifies the frame made above; a reload caused by the flip would have
    // replaced it.
    EXPECT_EQ(d->img->w, 12);
}

TEST_F(SliceDetails, RightOnTheLastFrameWrapsToTheFirst) {
    ChangeSpriteSlice(D, 0, 0, -2, 7);  // heroes have 8 frames
    // Eight frames are numbered 0 to 7, so the step past 7 comes back to 0.
    edit_row(D, "Sprite Frame", {{kScRight}});
    EXPECT_EQ(GetSpriteSliceData(D)->frame, 0);
}

TEST_F(SliceDetails, ExtraDataSpansTheWhole32BitRange) {
    D->Extra0 = INT32_MAX;
    D->Extra2 = INT32_MIN;
    // Right on the largest value wraps to the smallest. Two Downs lead from Extra Data 0 to Extra
    // Data 2, where Left wraps the other way.
    edit_row(D, "Extra Data 0", {{kScRight}, {kScDown}, {kScDown}, {kScLeft}});
    EXPECT_EQ(D->Extra0, INT32_MIN);
    EXPECT_EQ(D->Extra2, INT32_MAX);
}

TEST_F(SliceDetails, TruthRowsToggleAndAValueOutsideItsRangeStaysUntilEdited) {
    B->Width = 20000;  // beyond 9999, as a script may make it
    // The cursor passes the Width row on its way down to Visible, and that alone must not pull
    // 20000 into range.
    edit_row(B, "Visible", {{kScEnter}});
    EXPECT_EQ(B->Visible, 0);
    EXPECT_EQ(B->Width, 20000);
    // The edit brings the value to the limit, 9999, and not to 19999.
    edit_row(B, "Width", {{kScLeft}});
    EXPECT_EQ(B->Width, 9999);
}

TEST_F(SliceDetails, TheTypeRowReplacesTheSliceType) {
    edit_row(B, "Slice type", {{kScRight}});  // after Rectangle comes Sprite
    EXPECT_EQ(B->SliceType, slSprite);
    ASSERT_NE(GetSpriteSliceData(B), nullptr);
    // The type changes in place: B is still the same slice under the same parent, so pointers to
    // it stay valid.
    EXPECT_EQ(B->Parent, A);

    edit_row(B, "Slice type", {{kScEnter}, {kScUp}, {kScUp}, {kScEnter}});  // the type list: back to Container
    EXPECT_EQ(B->SliceType, slContainer);
}

TEST_F(SliceDetails, TypedTextChangesATextSliceAndItsSize) {
    // With no keys given, this only visits the Text row and leaves again.
    edit_row(C, "Text", {});
    type(u"!!");
    press({kScEsc});
    press({kScHome});
    down(row_of(C, "Text"));
    slice_editor_details(C, ses, root, names);
    EXPECT_EQ(GetTextSliceData(C)->s, "hi!!");
    // The typed characters go on the end of "hi", and the width follows the text: 4 characters of
    // 8 pixels.
    EXPECT_EQ(C->Width, 32);
}

TEST_F(SliceDetails, TheMoverStepsWhileArrowsAreHeld) {
    int32_t x = 0, y = 0;
    // Keys pressed this way stay down until a later step releases them, which is what the mover
    // needs to repeat its steps.
    then([] {
        testgfx_press_key(kScRight);
        testgfx_press_key(kScUp);
    });
    idle(2);
    then([] {
        testgfx_release_key(kScUp);
        testgfx_press_key(kScLeftShift);
    });
    idle(1);
    then([] {
        testgfx_release_key(kScRight);
        testgfx_release_key(kScLeftShift);
    });
    press({kScEnter});
    slice_editor_move_keys(x, y, B, root);
    EXPECT_EQ(x, 1 + 1 + 1 + 10 + 10);  // three ticks, then two with Shift
    // Up is released before Shift goes down, so y gets three single steps and none of ten.
    EXPECT_EQ(y, -3);
}

TEST_F(SliceDetails, TheTypeListChoosesOrCancels) {
    int32_t type = slText;
    press({kScDown});
    press({kScEnter});
    EXPECT_TRUE(browse_slice_type(type));
    EXPECT_EQ(type, slGrid);
    // The second visit starts from Grid. Down moves only the list's cursor, so leaving with Esc
    // must not touch the caller's variable.
    press({kScDown});
    press({kScEsc});
    EXPECT_FALSE(browse_slice_type(type));
    EXPECT_EQ(type, slGrid);
}

// ---- Lookup-code names ----------------------------------------------------------

TEST_F(SliceDetails, LookupCodeNames) {
    // Four cases: code 0, a built-in code shown by name alone, a code with a name in the list, and
    // one past the list's end, which shows just its number.
    EXPECT_EQ(lookup_code_name(0, {""}), "None");
    EXPECT_EQ(lookup_code_name(SL_HERO_LAYER, {""}), "hero_layer");
    EXPECT_EQ(lookup_code_name(2, {"", "a", "door"}), "2 door");
    EXPECT_EQ(lookup_code_name(5, {"", "a"}), "5");
}

TEST_F(SliceDetails, EditedNamesAreSavedWithoutTrailingBlanks) {
    std::vector<std::string> list = {"zero", "x", "", "y", "  ", ""};
    // The cursor starts on the first blank name: 2.
    press({kScUp});
    type(u"1");
    press({kScDown});
    press({kScDown});
    type(u"3");
    press({kScEnter});
    EXPECT_EQ(edit_slice_lookup_codes(list, 0), 3);
    // Entry 0 is blanked because code 0 can't have a name. The blank at 2 stays, since dropping it
    // would renumber "y3"; only the blanks after the last name go.
    EXPECT_EQ(list, (std::vector<std::string>{"", "x1", "", "y3"}));
    EXPECT_EQ(read_test_file(game + "/slicelookup.txt"), "\nx1\n\ny3\n");

    std::vector<std::string> again;
    load_slice_lookup_names(again);
    // The file's empty first line must be read back as entry 0, or the names would shift by one
    // code.
    EXPECT_EQ(again, list);
}

TEST_F(SliceDetails, ANameTypedOnTheLastEntryOpensAnotherAndEscKeepsTheCode) {
    std::vector<std::string> list = {""};
    type(u"boss");
    press({kScDown});
    type(u"key");
    press({kScEsc});
    // Esc returns the code passed in, 0, while the names typed so far stay in the list.
    EXPECT_EQ(edit_slice_lookup_codes(list, 0), 0);
    EXPECT_EQ(list, (std::vector<std::string>{"", "boss", "key"}));
}

TEST_F(SliceDetails, WhileSpawnedNamesAreKeptButNotWritten) {
    running_as_slave = true;
    std::vector<std::string> list = {""};
    type(u"boss");
    press({kScEnter});
    // Enter still returns the chosen code, 1; only the writing of the file is refused, with one
    // notice.
    EXPECT_EQ(edit_slice_lookup_codes(list, 0), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"", "boss"}));
    EXPECT_FALSE(std::filesystem::exists(game + "/slicelookup.txt"));
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_NE(notices->messages[0].find("can't be saved"), std::string::npos);
}

TEST_F(SliceDetails, TheLookupRowOpensTheNamesAndTakesTheChosenCode) {
    names = {"", "door"};
    edit_row(B, "Lookup code", {{kScEnter}, {kScDown}, {kScEnter}});
    // The names open on the first blank one (the one added at the end, 2);
    // Down wraps to "Previous Menu...", which is code 0.
    EXPECT_EQ(B->Lookup, 0);
    // Right steps the code itself, from 0 to 1, without opening the names.
    edit_row(B, "Lookup code", {{kScRight}});
    EXPECT_EQ(B->Lookup, 1);
    EXPECT_EQ(captions_of(B)[6], "Lookup code: 1 door");
}

}  // namespace
