// plotslicehandles_test.cpp - the slice handles scripts hold, and the checks
// made before a command touches the slice behind one
#include "scripts/plotslicehandles.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/spritecache.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"
#include "ui/gameslices.h"
#include "ui/rectslices.h"
#include "ui/slicehandles.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

namespace {

// Checks the table that turns slices into the numbers scripts hold, and the tests a command makes
// on such a number before using the slice. A handle is an index into plotslices starting at 1, and
// the slice keeps the same number in TableSlot, so the two must agree. Each test starts with a
// fresh table, creates most of its slices through slice() and reads the log through new_log(). The
// fixture owns the slices in made and deletes them at the end; sprites loaded under the script
// layer go with the game slices instead.
class PlotSliceHandles : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        init_sprite_types();
        init_plotslices();
    }
    void TearDown() override {
        // Deleting a slice clears its table entry, so the slices go while the table still holds
        // them; the table is then put back to its starting size.
        for (Slice*& sl : made) DeleteSlice(&sl);
        DestroyGameSlices(0);
        init_plotslices();
        ScriptTest::TearDown();
    }
    Slice* slice(int32_t type = slContainer) { return made.emplace_back(NewSliceByType(type)); }
    // The log's lines from the last call on, so each check sees its own.
    std::string new_log() {
        const std::string log = read_log();
        const std::string fresh = log.substr(seen);
        seen = log.size();
        return fresh;
    }
    std::vector<Slice*> made;
    // Length of the log already handed out by new_log().
    size_t seen = 0;
};

TEST_F(PlotSliceHandles, TheTableGrowsWhenFull) {
    EXPECT_EQ(plotslices.lbound(), 1);
    EXPECT_EQ(plotslices.ubound(), 64);
    for (int32_t i = 1; i <= 64; ++i) ASSERT_EQ(create_plotslice_handle(slice()), i);
    Slice* sl = slice();
    // The 65th slice finds entries 1 to 64 taken, so the table grows by 64 to 128. The 129th makes
    // it grow by 96 to 224.
    EXPECT_EQ(create_plotslice_handle(sl), 65);
    EXPECT_EQ(plotslices.ubound(), 128);
    EXPECT_EQ(plotslices[65], sl);
    EXPECT_EQ(sl->TableSlot, 65);
    for (int32_t i = 66; i <= 128; ++i) ASSERT_EQ(create_plotslice_handle(slice()), i);
    EXPECT_EQ(create_plotslice_handle(slice()), 129);
    EXPECT_EQ(plotslices.ubound(), 224);
}

TEST_F(PlotSliceHandles, AFreedEntryIsTakenAgain) {
    // Made without slice(), because a pointer also kept in made would be deleted a second time in
    // TearDown().
    Slice* a = NewSliceByType(slContainer);
    const int32_t ha = create_plotslice_handle(a);
    const int32_t hb = create_plotslice_handle(slice());
    DeleteSlice(&a);
    EXPECT_EQ(plotslices[ha], nullptr);
    EXPECT_FALSE(valid_plotslice(ha, 5));
    EXPECT_NE(new_log().find(": slice handle " + std::to_string(ha) + " has already been deleted"), std::string::npos);
    // The freed entry is used before the unused ones after it, so the old number is valid again
    // but names a different slice.
    EXPECT_EQ(create_plotslice_handle(slice()), ha);
    EXPECT_TRUE(valid_plotslice(ha, 5));
    EXPECT_TRUE(valid_plotslice(hb, 5));
}

TEST_F(PlotSliceHandles, HandlesOutsideTheTableAreInvalid) {
    // 0 and -1 lie below the first entry and 65 just past the last of 64. The message says cmd-1
    // because no script command is running.
    for (int32_t h : {0, -1, 65}) {
        EXPECT_FALSE(valid_plotslice(h, 5)) << h;
        EXPECT_NE(new_log().find("Scripterr(5): cmd-1: invalid slice handle " + std::to_string(h)), std::string::npos);
    }
}

TEST_F(PlotSliceHandles, ASecondHandleIsRefused) {
    Slice* sl = slice();
    // get_plotslice_handle() makes a handle the first time and returns the same one afterwards,
    // with 0 for null. create_plotslice_handle() refuses a slice that already has one, since
    // otherwise two numbers would stand for one slice.
    const int32_t h = get_plotslice_handle(sl);
    EXPECT_EQ(get_plotslice_handle(sl), h);
    EXPECT_EQ(get_plotslice_handle(nullptr), 0);
    EXPECT_EQ(create_plotslice_handle(sl), 0);
    const std::string log = new_log();
    EXPECT_NE(log.find("Scripterr(7): Error: Container " + std::to_string(sl->Serial) + " references plotslices(" +
                       std::to_string(h) + ") which has " + std::to_string(sl->Serial)),
              std::string::npos)
        << log;
    EXPECT_EQ(create_plotslice_handle(nullptr), 0);
    EXPECT_NE(new_log().find("create_plotslice_handle null ptr"), std::string::npos);
}

TEST_F(PlotSliceHandles, TypeChecks) {
    const int32_t rect = create_plotslice_handle(slice(slRectangle));
    const int32_t text = create_plotslice_handle(slice(slText));
    const int32_t grid = create_plotslice_handle(slice(slGrid));
    const int32_t sprite = create_plotslice_handle(slice(slSprite));
    struct Case {
        const char* what;
        bool (*check)(int32_t);
        int32_t handle;
        const char* message;  // null: valid
    };
    const Case cases[] = {
        {"rect as rect", valid_plotrect, rect, nullptr},
        {"text as rect", valid_plotrect, text, " is not a rect"},
        {"text as text", valid_plottextslice, text, nullptr},
        {"grid as text", valid_plottextslice, grid, " is not text"},
        {"grid as grid", valid_plotgridslice, grid, nullptr},
        {"rect as grid", valid_plotgridslice, rect, " is not a grid"},
        {"sprite as sprite", valid_plotsprite, sprite, nullptr},
        {"rect as sprite", valid_plotsprite, rect, " is not a sprite"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check(c.handle), c.message == nullptr) << c.what;
        // Read after each check, also for the valid ones, so a line from one case cannot satisfy
        // the next.
        const std::string log = new_log();
        if (c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(log, "") << c.what;
        }
    }
}

TEST_F(PlotSliceHandles, ResizeableSlices) {
    Slice* filling = slice(slContainer);
    filling->Fill = 1;
    Slice* wrapping = slice(slText);
    static_cast<TextSliceData*>(wrapping->SliceData)->wrap = 1;
    const int32_t fill = create_plotslice_handle(filling);
    const int32_t wrap = create_plotslice_handle(wrapping);
    const int32_t text = create_plotslice_handle(slice(slText));
    const int32_t sprite = create_plotslice_handle(slice(slSprite));
    // The second argument allows a slice that fills its parent, and it lifts only that bar: the
    // sprite below is refused even with true.
    EXPECT_TRUE(valid_resizeable_slice(fill, true));
    EXPECT_FALSE(valid_resizeable_slice(fill, false));
    EXPECT_NE(new_log().find("cannot be resized while filling parent"), std::string::npos);
    EXPECT_TRUE(valid_resizeable_slice(wrap, false));
    EXPECT_FALSE(valid_resizeable_slice(text, false));
    EXPECT_NE(new_log().find("cannot be resized unless wrap is enabled"), std::string::npos);
    EXPECT_FALSE(valid_resizeable_slice(sprite, true));
    EXPECT_NE(new_log().find(" is not resizeable"), std::string::npos);
}

TEST_F(PlotSliceHandles, SpriteSlicesUnderTheScriptLayer) {
    SetupGameSlices();
    gen[genMaxHeroPic] = 3;
    gen[genNumBackdrops] = 2;
    const int32_t hero = load_sprite_plotslice(0, 3, -1);  // the highest hero set
    ASSERT_GT(hero, 0);
    EXPECT_EQ(plotslices[hero]->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(GetSpriteSliceData(plotslices[hero])->record, 3);
    EXPECT_EQ(load_sprite_plotslice(9, 2, -1), 0);  // backdrops end one below their count
    EXPECT_NE(new_log().find("invalid sprite record number 2"), std::string::npos);

    // A frame other than 0 is set first, so that a kept frame can be told from one reset to 0.
    ChangeSpriteSlice(plotslices[hero], -1, -1, -2, 1);  // frame 1
    gen[genMaxNPCPic] = 5;
    EXPECT_TRUE(replace_sprite_plotslice(hero, 4, 1, 4));
    const SpriteSliceData* dat = GetSpriteSliceData(plotslices[hero]);
    EXPECT_EQ(dat->spritetype, 4);
    EXPECT_EQ(dat->record, 1);
    EXPECT_EQ(dat->pal, 4);
    EXPECT_EQ(dat->frame, 1);  // kept
}

TEST_F(PlotSliceHandles, ChangingARectangle) {
    const int32_t rect = create_plotslice_handle(slice(slRectangle));
    change_plotrect(rect, -2, 7, -1, -3, -1);
    EXPECT_EQ(GetRectangleSliceData(plotslices[rect])->bgcol, 7);
    const int32_t text = create_plotslice_handle(slice(slText));
    // A text slice's data is not a rectangle's, so the type check has to stop the change before
    // any colour is written.
    change_plotrect(text, -2, 7, -1, -3, -1);
    EXPECT_NE(new_log().find(": Text is not a rect"), std::string::npos);
}

}  // namespace
