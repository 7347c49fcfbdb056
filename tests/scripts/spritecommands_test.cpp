// spritecommands_test.cpp - scripts showing the game's sprite sets as
// Sprite slices: loading and replacing by type, palette, frame, flips and
// transparency, placing, cloning and freeing
#include "scripts/spritecommands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/walkabouts.h"
#include "foundation/gamestate.h"
#include "support/slicecommandfixture.h"
#include "ui/gameslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

namespace {

// Script command numbers, passed to call() as they are. The load and replace commands of the other
// sprite types appear only as raw numbers in the table of the first test.
enum : int32_t {
    kLoadHeroSprite = 322,
    kFreeSprite = 323,
    kPlaceSprite = 324,
    kSetSpritePalette = 326,
    kReplaceHeroSprite = 327,
    kSetSpriteFrame = 328,
    kLoadWalkaboutSprite = 329,
    kCloneSprite = 345,
    kGetSpriteFrame = 346,
    kSpriteFrameCount = 347,
    kHorizFlipSprite = 388,
    kVertFlipSprite = 389,
    kSpriteIsHorizFlipped = 390,
    kSpriteIsVertFlipped = 391,
    kGetSpriteType = 412,
    kGetSpriteSetNumber = 413,
    kGetSpritePalette = 414,
    kLookupSlice = 437,
    kPutSprite = 444,
    kLoadBackdropSprite = 493,
    kReplaceBackdropSprite = 494,
    kGetSpriteTransparency = 495,
    kSetSpriteTransparency = 496,
    kFreeSlice = 361,
    kCreateContainer = 364,
};

class SpriteCommands : public SliceCommandTest {
protected:
    // The gen words for sprite types hold the highest record, while the backdrop word holds a
    // count. So 2 in the former and 3 in the latter allow the same records, 0 to 2, and 3 is the
    // first number refused throughout these tests.
    void SetUp() override {
        SliceCommandTest::SetUp();
        // Three sets of every type, backdrops 0..2 of a count of 3.
        for (const int word : {genMaxHeroPic, genMaxEnemy1Pic, genMaxEnemy2Pic, genMaxEnemy3Pic, genMaxNPCPic,
                               genMaxWeaponPic, genMaxAttackPic, genMaxBoxBorder, genMaxPortrait})
            gen[word] = 2;
        gen[genNumBackdrops] = 3;
    }
    // Looks at the slice's stored values behind the commands. The two can differ: an unpaletted
    // sprite stores palette -1, but the command that reads it reports an error and yields 0.
    SpriteSliceData* data(int32_t handle) { return GetSpriteSliceData(at(handle)); }
};

// Runs one sequence over the nine paletted types: load, read back through both the slice and the
// query commands, replace, then try a record that is too high. Backdrops are tested separately
// because their commands take no palette.
TEST_F(SpriteCommands, EachLoadCommandMakesItsTypeUnderTheScriptLayer) {
    struct Case {
        int32_t load, replace, type;
    };
    const Case cases[] = {
        {322, 327, 0}, {333, 334, 1}, {335, 336, 2}, {337, 338, 3}, {329, 330, 4},
        {331, 332, 5}, {339, 340, 6}, {341, 342, 7}, {343, 344, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Record 2 is the highest allowed. The replacement further down uses record 1 and palette
        // 0, so both values change and a replace that did nothing would be noticed.
        const int32_t h = call(c.load, {2, 1});
        ASSERT_GT(h, 0);
        EXPECT_EQ(at(h)->Parent, SliceTable.ScriptLayer);
        EXPECT_EQ(data(h)->spritetype, c.type);
        EXPECT_EQ(call(kGetSpriteType, {h}), c.type);
        EXPECT_EQ(call(kGetSpriteSetNumber, {h}), 2);
        EXPECT_EQ(call(kGetSpritePalette, {h}), 1);
        call(c.replace, {h, 1, 0});
        EXPECT_EQ(call(kGetSpriteSetNumber, {h}), 1);
        EXPECT_EQ(call(kGetSpritePalette, {h}), 0);
        // A refused load yields 0, which is no valid handle, so a script can test the result.
        EXPECT_EQ(call(c.load, {3, 0}), 0);
        expect_reported("invalid sprite record number 3");
    }
    // Refused record numbers are script errors of another level. A level 5 message here would mean
    // that one of the ordinary loads or replacements went wrong.
    EXPECT_EQ(read_log().find("Scripterr(5)"), std::string::npos);
}

TEST_F(SpriteCommands, RecordsBeyondTheGamesSetsAreRefused) {
    // Written from the gen word to show where the limit lies: 2 + 1 = 3, the number the message
    // names.
    EXPECT_EQ(call(kLoadHeroSprite, {gen[genMaxHeroPic] + 1, 0}), 0);
    expect_reported("loadherosprite: invalid sprite record number 3");
    EXPECT_EQ(call(kLoadHeroSprite, {-1, 0}), 0);
    expect_reported("sprite record number -1");
    // The record is checked before a slice is left in the tree, so a refused load adds no child to
    // the script layer.
    EXPECT_EQ(SliceTable.ScriptLayer->NumChildren, 0);
    // The highest backdrop is one below the count.
    EXPECT_EQ(call(kLoadBackdropSprite, {3}), 0);
    expect_reported("sprite record number 3");
    // Palette -1 is accepted and stored unchanged, although -1 as a record number was refused just
    // above.
    const int32_t h = call(kLoadHeroSprite, {0, -1});
    ASSERT_GT(h, 0);
    EXPECT_EQ(data(h)->pal, -1);
    // A refused replace must leave the sprite as it was: it still shows record 0 afterwards.
    call(kReplaceHeroSprite, {h, 3, 0});
    expect_reported("sprite record number 3");
    EXPECT_EQ(data(h)->record, 0);
}

// Frame, horizontal flip and transparency are first moved off their starting values. If the
// replace rebuilt the sprite with defaults, frame 5 would go back, the flip would be lost and
// transparency would return to 1.
TEST_F(SpriteCommands, ReplacingKeepsFrameFlipsAndTransparency) {
    const int32_t h = call(kLoadHeroSprite, {0, 0});
    call(kSetSpriteFrame, {h, 5});
    call(kHorizFlipSprite, {h, 1});
    call(kSetSpriteTransparency, {h, 0});
    call(kReplaceHeroSprite, {h, 2, 1});
    EXPECT_EQ(call(kGetSpriteFrame, {h}), 5);
    EXPECT_EQ(call(kSpriteIsHorizFlipped, {h}), 1);
    EXPECT_EQ(call(kGetSpriteTransparency, {h}), 0);
    EXPECT_EQ(call(kGetSpriteSetNumber, {h}), 2);
}

// Frames count from 0, so a hero sprite with 8 frames takes 0 to 7. Asking for 8 is reported and
// leaves frame 7 in place; the number is neither wrapped nor clamped.
TEST_F(SpriteCommands, Frames) {
    const int32_t h = call(kLoadHeroSprite, {0, 0});
    EXPECT_EQ(call(kSpriteFrameCount, {h}), 8);
    call(kSetSpriteFrame, {h, 7});
    EXPECT_EQ(call(kGetSpriteFrame, {h}), 7);
    call(kSetSpriteFrame, {h, 8});
    expect_reported("Sprite frame 8 is out of range");
    EXPECT_EQ(call(kGetSpriteFrame, {h}), 7);
    const int32_t w = call(kLoadWalkaboutSprite, {0, 0});
    EXPECT_EQ(call(kSpriteFrameCount, {w}), 8);
    EXPECT_EQ(call(kSpriteFrameCount, {call(kLoadBackdropSprite, {0})}), 1);
}

TEST_F(SpriteCommands, Palettes) {
    const int32_t h = call(kLoadHeroSprite, {0, 3});
    call(kSetSpritePalette, {h, 9});
    EXPECT_EQ(call(kGetSpritePalette, {h}), 9);
    call(kSetSpritePalette, {h, -1});
    EXPECT_EQ(call(kGetSpritePalette, {h}), -1);

    // Backdrops have no palette. Setting one is reported and the stored -1 stays, and reading it
    // is reported too and yields 0. That 0 is not a palette number, which is why the test also
    // looks at the stored value.
    const int32_t b = call(kLoadBackdropSprite, {1});
    ASSERT_GT(b, 0);
    call(kSetSpritePalette, {b, 4});
    expect_reported("unpaletted");
    EXPECT_EQ(data(b)->pal, -1);
    EXPECT_EQ(call(kGetSpritePalette, {b}), 0);
    expect_reported("Scripterr(2): get sprite palette: this sprite is unpaletted");
    // Takes only the handle and the record, and the sprite remains unpaletted with -1 after the
    // change.
    call(kReplaceBackdropSprite, {b, 2});
    EXPECT_EQ(call(kGetSpriteSetNumber, {b}), 2);
    EXPECT_EQ(data(b)->pal, -1);
}

TEST_F(SpriteCommands, FlipsAndTransparency) {
    const int32_t h = call(kLoadHeroSprite, {0, 0});
    EXPECT_EQ(call(kGetSpriteTransparency, {h}), 1);
    struct Case {
        int32_t id, value;
        int32_t want_h, want_v, want_trans;
    };
    // The rows build on one another, so their order matters. From flips 0, 0 and transparency 1: 7
    // sets the horizontal flip to 1, -5 leaves it, -1 turns the vertical flip from 0 to 1, and 0
    // clears the horizontal one. Then 0 clears transparency, -2 leaves it at 0, 0 clears the
    // vertical flip, and 3 sets transparency back to 1.
    const Case cases[] = {
        {kHorizFlipSprite, 7, 1, 0, 1},       {kHorizFlipSprite, -5, 1, 0, 1},  // below -1 leaves it
        {kVertFlipSprite, -1, 1, 1, 1},       {kHorizFlipSprite, 0, 0, 1, 1},
        {kSetSpriteTransparency, 0, 0, 1, 0}, {kSetSpriteTransparency, -2, 0, 1, 0},
        {kVertFlipSprite, 0, 0, 0, 0},        {kSetSpriteTransparency, 3, 0, 0, 1},
    };
    for (const Case& c : cases) {
        call(c.id, {h, c.value});
        EXPECT_EQ(call(kSpriteIsHorizFlipped, {h}), c.want_h) << c.id << " " << c.value;
        EXPECT_EQ(call(kSpriteIsVertFlipped, {h}), c.want_v) << c.id << " " << c.value;
        EXPECT_EQ(call(kGetSpriteTransparency, {h}), c.want_trans) << c.id << " " << c.value;
    }
    // Values below -1 are ignored silently; they are not script errors.
    EXPECT_EQ(read_log(), "");
}

// Placing works on any slice with a position, so a container moves to 30, -4. The put command
// first checks that the slice is a sprite, and a refusal leaves X at 30.
TEST_F(SpriteCommands, PlaceSpriteTakesAnySlicePutSpriteOnlySprites) {
    const int32_t box = call(kCreateContainer, {10, 10});
    call(kPlaceSprite, {box, 30, -4});
    EXPECT_EQ(at(box)->X, 30);
    EXPECT_EQ(at(box)->Y, -4);
    call(kPutSprite, {box, 1, 1});
    expect_reported(": slice handle " + std::to_string(box) + " is not a sprite");
    EXPECT_EQ(at(box)->X, 30);
    const int32_t h = call(kLoadHeroSprite, {0, 0});
    call(kPutSprite, {h, 7, 8});
    EXPECT_EQ(at(h)->X, 7);
    EXPECT_EQ(at(h)->Y, 8);
}

TEST_F(SpriteCommands, OtherSlicesAreNoSprites) {
    const int32_t box = call(kCreateContainer, {10, 10});
    // Asking for the type is the one query that accepts a slice of another kind: it answers -1 and
    // logs nothing, so scripts can use it as a test before calling the commands below, which do
    // report.
    EXPECT_EQ(call(kGetSpriteType, {box}), -1);
    EXPECT_EQ(new_log(), "");
    // A snapshot of the whole slice tree, compared after every case, so a command that reports an
    // error but still changes, adds or deletes a slice is caught.
    const std::string before = shape(SliceTable.Root);
    struct Case {
        int32_t id;
        std::vector<int32_t> args;
        std::string message;
    };
    // Covers two kinds of bad argument: the box is a live slice of the wrong kind, and handle 0 is
    // no slice at all. The wording differs between commands, so each row carries the text it
    // expects.
    const Case cases[] = {
        {kSetSpriteFrame, {box, 1}, "Attempt to use Container slice"},
        {kSetSpritePalette, {box, 1}, "Attempt to use Container slice"},
        {kHorizFlipSprite, {box, 1}, "horizflipsprite: slice handle " + std::to_string(box) + " is not a sprite"},
        {kGetSpriteFrame, {box}, " is not a sprite"},
        {kCloneSprite, {box}, "clonesprite: slice handle " + std::to_string(box) + " is not a sprite"},
        {kFreeSprite, {box}, "free sprite: slice " + std::to_string(box) + " is a Container"},
        {kReplaceHeroSprite, {box, 0, 0}, " is not a sprite"},
        {kGetSpriteFrame, {0}, "getspriteframe: invalid slice handle 0"},
        {kFreeSprite, {0}, "Scripterr(2): freesprite: invalid slice handle 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.id, c.args), 0) << c.message;
        expect_reported(c.message);
        EXPECT_EQ(shape(SliceTable.Root), before) << c.message;
    }
}

// A sprite loaded by the script is deleted at once: its handle no longer finds a slice and the
// script layer is empty again. Sprites that the game itself points to are refused with a level 5
// error.
TEST_F(SpriteCommands, FreeSpriteDeletesScriptSpritesOnly) {
    const int32_t h = call(kLoadHeroSprite, {0, 0});
    call(kFreeSprite, {h});
    EXPECT_EQ(at(h), nullptr);
    EXPECT_EQ(SliceTable.ScriptLayer->NumChildren, 0);

    // The game's own sprites stay: the field holds them.
    const int32_t backdrop = call(kLookupSlice, {SL_BACKDROP, 0});
    call(kFreeSprite, {backdrop});
    expect_reported("Scripterr(5): free sprite: cannot free protected Sprite slice " + std::to_string(backdrop));
    // SliceTable keeps a pointer to this slice, so the handle must still lead to the same object
    // after the refused call.
    EXPECT_EQ(at(backdrop), SliceTable.Backdrop);
    // The walkabout's sprite is its first child and was not made by a script. It must survive as
    // well, which the unchanged child count confirms.
    Slice* walkabout = create_walkabout_slices(SliceTable.HeroLayer);
    const int32_t part = handle_of(walkabout->FirstChild);
    call(kFreeSprite, {part});
    expect_reported("free sprite: cannot free protected Sprite slice " + std::to_string(part));
    EXPECT_EQ(walkabout->NumChildren, 1);
}

// The source gets a record, palette, flip, frame and transparency that differ from the values of a
// fresh sprite, so a clone that skipped one of them would fail its check.
TEST_F(SpriteCommands, CloneSpriteMakesAnIndependentCopy) {
    const int32_t src = call(kLoadWalkaboutSprite, {2, 1});
    call(kHorizFlipSprite, {src, 1});
    call(kSetSpriteFrame, {src, 3});
    call(kSetSpriteTransparency, {src, 0});
    at(src)->X = 40;
    const int32_t copy = call(kCloneSprite, {src});
    ASSERT_GT(copy, 0);
    ASSERT_NE(copy, src);
    EXPECT_EQ(at(copy)->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(call(kGetSpriteType, {copy}), 4);
    EXPECT_EQ(call(kGetSpriteSetNumber, {copy}), 2);
    EXPECT_EQ(call(kGetSpritePalette, {copy}), 1);
    EXPECT_EQ(call(kGetSpriteFrame, {copy}), 3);
    EXPECT_EQ(call(kSpriteIsHorizFlipped, {copy}), 1);
    EXPECT_EQ(call(kSpriteIsVertFlipped, {copy}), 0);
    EXPECT_EQ(call(kGetSpriteTransparency, {copy}), 0);
    EXPECT_EQ(at(copy)->Width, at(src)->Width);

    // Changing the source afterwards must not reach the copy, which stays flipped.
    call(kHorizFlipSprite, {src, 0});
    EXPECT_EQ(call(kSpriteIsHorizFlipped, {copy}), 1);
    // The copy must also outlive its source. Reading its frame after the source is gone shows that
    // it holds its own sprite data.
    call(kFreeSlice, {src});
    EXPECT_NE(at(copy), nullptr);
    EXPECT_EQ(call(kGetSpriteFrame, {copy}), 3);
}

}  // namespace
