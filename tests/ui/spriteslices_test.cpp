// spriteslices_test.cpp - Sprite slices: types and their sizes, frames and
// palettes refused, mirrored drawing that leaves the cached set alone,
// Frames given directly, copies
#include "ui/spriteslices.h"

#include <gtest/gtest.h>

#include "support/capture_screens.h"
#include "support/slicetypesfixture.h"

namespace {

// Puts two sprite sets in the cache before each test, so that types 0 and 2 with record 0 can be
// drawn. A test that asks for another record, such as 99, meets a set that was never put there.
class SpriteSliceTest : public SliceTypesTest {
protected:
    void SetUp() override {
        SliceTypesTest::SetUp();
        cache_test_sprite_set(0, 0);  // heroes: 32 x 40, 8 frames
        cache_test_sprite_set(2, 0);  // medium enemies: 50 x 50, 1 frame
    }
    // Makes a root slice showing type 0, record 0, at the given frame. The -2 stands in the
    // palette's place and asks for no particular palette.
    Slice* hero(int frame = 0) {
        Slice* sl = tree(slSprite);
        ChangeSpriteSlice(sl, 0, 0, -2, frame);
        return sl;
    }
};

// The frame as drawn, mirrored or turned as asked.
std::vector<std::string> expected_frame(int frame, int w, int h, bool fliph, bool flipv) {
    Frame* f = frame_new(w, h, 1, true);
    // Builds the expected picture by reading the source from the far side: with w 32 and fliph
    // set, column 0 takes source column 31. This works from single test pixels and does not use
    // the drawing code under test.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            putpixel(f, x, y, test_sprite_pixel(frame, fliph ? w - 1 - x : x, flipv ? h - 1 - y : y));
    std::vector<std::string> rows = pixels_of(f);
    frame_unload(&f);
    return rows;
}

std::vector<std::string> page_part(const Frame* page, int x, int y, int w, int h) {
    Frame* part = frame_new(w, h, 1, true);
    // Drawing the page shifted by -x, -y puts page pixel (x, y) at (0, 0) of the small frame, and
    // whatever falls outside w by h is cut off.
    frame_draw_onto(page, nullptr, -x, -y, 1, false, part);
    std::vector<std::string> rows = pixels_of(part);
    frame_unload(&part);
    return rows;
}

TEST_F(SpriteSliceTest, ATypeGivesItsSizeAtOnceAndRefusesFramesBeyondItsCount) {
    Slice* sl = tree(slSprite);
    // The size must be right straight after the change, with no drawing in between.
    ChangeSpriteSlice(sl, 0);
    EXPECT_EQ(sl->Width, 32);
    EXPECT_EQ(sl->Height, 40);
    // Frame 7 is the last of eight. The next call asks for 8, which is refused with a report, and
    // the slice stays on 7.
    ChangeSpriteSlice(sl, -1, -1, -2, 7);
    EXPECT_EQ(GetSpriteSliceData(sl)->frame, 7);
    ChangeSpriteSlice(sl, -1, -1, -2, 8);
    EXPECT_EQ(GetSpriteSliceData(sl)->frame, 7);
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "Sprite frame 8 is out of range for Hero sprites; valid range 0 to 7");
    EXPECT_EQ(slice_reports()[0].level, 5);
}

TEST_F(SpriteSliceTest, TypesOutsideTheTableAreRefused) {
    Slice* sl = hero(3);
    // -1 is left out of this list because it is the value that keeps the present type, as other
    // tests here use it. Each of the four is refused with its own report, so report 1 belongs to
    // 42.
    for (int32_t bad : {11, 42, -2, -100})
        ChangeSpriteSlice(sl, bad, 5);
    const SpriteSliceData* dat = GetSpriteSliceData(sl);
    EXPECT_EQ(dat->spritetype, 0);
    EXPECT_EQ(dat->record, 5) << "the other arguments still count";
    ASSERT_EQ(slice_reports().size(), 4u);
    EXPECT_EQ(slice_reports()[1].text, "Sprite type 42 is invalid; valid range 0 to 10");
    EXPECT_EQ(slice_reports()[1].level, 5);
}

TEST_F(SpriteSliceTest, AnUnpalettedSpriteRefusesAPalette) {
    Slice* sl = tree(slSprite);
    // The type and the palette come in one call, and the palette is judged against the new type:
    // type 9 has no palettes, so 3 is refused while the type itself, with its width of 320, is
    // taken.
    ChangeSpriteSlice(sl, 9, -1, 3);
    const SpriteSliceData* dat = GetSpriteSliceData(sl);
    EXPECT_EQ(dat->pal, -1);
    EXPECT_FALSE(dat->paletted);
    EXPECT_EQ(sl->Width, 320);
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "Attempt to set a palette (3) on an unpaletted Backdrop sprite slice");
    ChangeSpriteSlice(sl, 4, -1, 3);
    EXPECT_EQ(dat->pal, 3) << "a walkabout has one";
    EXPECT_TRUE(dat->paletted);
}

TEST_F(SpriteSliceTest, DrawsItsFrameMirroredAsAskedAndLeavesTheSetAlone) {
    struct Case {
        int fliph, flipv;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        // Each case uses a new slice at the same place, so the page must be emptied first or the
        // case before would show through.
        frame_clear(page(0), 0);
        Slice* sl = hero();
        sl->X = 20;
        sl->Y = 30;
        ChangeSpriteSlice(sl, -1, -1, -2, 3, c.fliph, c.flipv);
        DrawSlice(sl, 0);
        EXPECT_EQ(page_part(page(0), 20, 30, 32, 40), expected_frame(3, 32, 40, c.fliph, c.flipv))
            << "fliph " << c.fliph << " flipv " << c.flipv;
        const Frame* set = GetSpriteSliceData(sl)->img;
        ASSERT_NE(set, nullptr);
        // The frames in the cache may be shared by other slices. Mirroring them in place would
        // turn those slices' pictures too, so frame 3 of the set must still read as the plain test
        // pixels.
        EXPECT_EQ(pixels_of(&set[3]), expected_frame(3, 32, 40, false, false)) << "the cached set stays unmirrored";
    }
}

TEST_F(SpriteSliceTest, TransparencyIsColourZero) {
    Slice* sl = hero();
    Frame* f = frame_of({"1.", ".2"});
    SetSpriteToFrame(sl, f, 0);
    // Colour 9 goes underneath first. Pixel (1, 0) of the frame is blank, so with transparency on
    // the 9 stays visible, and with it off the blank is drawn as colour 0.
    rectangle_page(0, 0, 2, 2, 9, 0);
    DrawSlice(sl, 0);
    EXPECT_EQ(readpixel(page(0), 1, 0), 9);
    // Only the last argument, the transparency, is really changed; the values before it keep what
    // the slice has.
    ChangeSpriteSlice(sl, -1, -1, -2, -1, -2, -2, 0);
    DrawSlice(sl, 0);
    EXPECT_EQ(readpixel(page(0), 1, 0), 0);
    expect_logged_errors();  // palette 0 of a game without palettes
}

TEST_F(SpriteSliceTest, AFrameMadeInvalidByAnotherTypeIsResetAtTheNextDrawing) {
    Slice* sl = hero(7);
    // Changing the type does not check the frame number already stored, so 7 stays until the
    // drawing finds it out of range, reports it and goes back to 0. A frame number passed in the
    // call is checked at once instead.
    ChangeSpriteSlice(sl, 2);  // one frame
    DrawSlice(sl, 0);
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "out of range frame 7 for slice " + slice_address_text(sl));
    EXPECT_EQ(slice_reports()[0].level, 7);
    EXPECT_EQ(GetSpriteSliceData(sl)->frame, 0);
    EXPECT_EQ(sl->Width, 50);
}

TEST_F(SpriteSliceTest, AMissingSetIsReportedEachTimeItWouldBeDrawn) {
    Slice* sl = tree(slSprite);
    ChangeSpriteSlice(sl, 0, 99);
    DrawSlice(sl, 0);
    DrawSlice(sl, 0);
    // Two drawings give two reports: the failure is not remembered, and the change to record 99
    // makes no slice report itself.
    ASSERT_EQ(slice_reports().size(), 2u);
    EXPECT_EQ(slice_reports()[0].text, "null sprite ptr for slice " + slice_address_text(sl));
    EXPECT_EQ(slice_reports()[0].level, 7);
    expect_logged_errors();  // the sprite file is missing
}

TEST_F(SpriteSliceTest, AFrameGivenDirectly) {
    // Collects the error screens, so the refused palette can be read below as a message that is
    // not fatal.
    CaptureScreens screens;
    Slice* sl = hero();
    sl->X = 4;
    Frame* f = frame_of({"123", "456"});
    SetSpriteToFrame(sl, f, -1);
    ASSERT_EQ(screens.errors.size(), 1u) << "a default palette is refused, then the call goes on";
    EXPECT_NE(screens.errors[0].message.find("SetSpriteToFrame: default palettes verboten!"), std::string::npos);
    EXPECT_FALSE(screens.errors[0].fatal);
    const SpriteSliceData* dat = GetSpriteSliceData(sl);
    // Type 10 marks a slice whose Frame was handed to it. The slice holds that very Frame, not a
    // copy, and takes its size from it.
    EXPECT_EQ(dat->spritetype, 10);
    EXPECT_EQ(dat->img, f);
    EXPECT_TRUE(dat->loaded);
    EXPECT_EQ(sl->Width, 3);
    EXPECT_EQ(sl->Height, 2);
    DrawSlice(sl, 0);
    EXPECT_EQ(page_part(page(0), 4, 0, 3, 2), (std::vector<std::string>{"123", "456"}));

    SetSpriteToFrame(tree(slContainer), frame_new(2, 2), 0);  // refused: the Frame is let go, not leaked
    SetSpriteToFrame(nullptr, frame_new(2, 2), 0);

    // A copy has no Frame to load: it shows nothing.
    Slice* copy = roots.emplace_back(CloneSliceTree(sl));
    EXPECT_EQ(GetSpriteSliceData(copy)->spritetype, 10);
    EXPECT_FALSE(GetSpriteSliceData(copy)->loaded);
    // Drops the reports gathered so far, so the one counted below can only come from drawing the
    // copy.
    slice_reports().clear();
    frame_clear(page(0), 0);
    DrawSlice(copy, 0);
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200);
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "null sprite ptr for slice " + slice_address_text(copy));
    expect_logged_errors();
}

TEST_F(SpriteSliceTest, CloneCopiesTheEightSettings) {
    Slice* sl = tree(slSprite);
    // The arguments after the slice are type, record, palette, frame, the two flips and
    // transparency. The flip given as 1 is stored as -1, which is what the copy is checked for.
    ChangeSpriteSlice(sl, 4, 2, 6, 5, 1, 0, 0);
    Slice* copy = tree(slSprite);
    CloneSpriteSlice(sl, copy);
    const SpriteSliceData* a = GetSpriteSliceData(sl);
    const SpriteSliceData* b = GetSpriteSliceData(copy);
    EXPECT_EQ(b->spritetype, 4);
    EXPECT_EQ(b->record, 2);
    EXPECT_EQ(b->paletted, a->paletted);
    EXPECT_EQ(b->pal, 6);
    EXPECT_EQ(b->frame, 5);
    EXPECT_EQ(b->fliph, -1);
    EXPECT_EQ(b->flipv, 0);
    EXPECT_EQ(b->trans, 0);
    // The settings are copied but not the image pointer, so the copy starts without a loaded set.
    EXPECT_EQ(b->img, nullptr);
    CloneSpriteSlice(nullptr, copy);
    EXPECT_EQ(lines_with(read_log(), "CloneSpriteSlice null ptr").size(), 1u);

    Slice* map = tree(slMap);
    ChangeSpriteSlice(map, 1);
    // The null call above went to the log and not to the slice reports, so the Map slice accounts
    // for the only one here.
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "Attempt to use Map slice " + slice_address_text(map) + " as a sprite");
}

}  // namespace
