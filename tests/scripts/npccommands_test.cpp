// npccommands_test.cpp - the commands on the current map's NPC instances:
// creating and destroying, finding, moving, turning, their definitions and
// their behaviour flags
#include "scripts/npccommands.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/camera.h"
#include "field/currentmap.h"
#include "field/walkabouts.h"
#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptstate.h"
#include "support/npcscriptfixture.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

namespace {

using NPCCommands = NPCScriptTest;

// Builds the script text of one call, so that call(165, {39, 20, 0}) gives "cmd165(39, 20, 0)".
// The comma goes before every argument but the first, and an empty list gives empty brackets.
std::string call(int id, const std::vector<int32_t>& args) {
    std::string s = "cmd" + std::to_string(id) + "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + std::to_string(args[i]);
    return s + ")";
}

// Reads the picture from the slice that is drawn, not from the definition, so a test can tell
// whether a change reached the screen's slices. An instance without the sprite component gives
// -99, which matches no picture used here.
int32_t walkabout_picture(Slice* sl) {
    const SpriteSliceData* look = GetSpriteSliceData(LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, sl));
    return look ? look->record : -99;
}

TEST_F(NPCCommands, CreateNPCTakesTheHighestFreeSlot) {
    clear_npcs();
    // A reference is minus the slot number, less one: slot 299 is -300. The stored id is the
    // definition plus one, so definition 0 is kept as 1 and 0 can mean a free slot. Tile (3, 4)
    // becomes pixel (60, 80) at 20 pixels a tile.
    EXPECT_EQ(value("cmd125(0, 3, 4, 2)"), -300);
    const NPCInst& n = npc[299];
    EXPECT_EQ(n.id, 1);
    EXPECT_EQ(n.x, 60);
    EXPECT_EQ(n.y, 80);
    EXPECT_EQ(n.d, 2);
    ASSERT_NE(n.sl, nullptr);
    EXPECT_EQ(slice_parent(n.sl), npc_layer());
    EXPECT_EQ(walkabout_picture(n.sl), 1);
    // With -1 as its last argument the search counts the instances on the tile, while 0 or more
    // asks for that copy's reference.
    EXPECT_EQ(value("cmd121(3, 4, -1)"), 1);
    EXPECT_EQ(value("cmd121(3, 4, 0)"), -300);

    // The map is 10 by 10 tiles, so tile y 99 is held to 9, which is pixel 180, and x -5 to 0. The
    // direction -7 is stored as 3, inside 0 to 3.
    EXPECT_EQ(value("cmd125(1, -5, 99, -7)"), -299);
    EXPECT_EQ(npc[298].x, 0) << "clamped into a cropped map";
    EXPECT_EQ(npc[298].y, 180);
    EXPECT_EQ(npc[298].d, 3);
    // Rebuilding the map keeps the two instances made so far, so the next free slot is 297.
    // Wrapping takes tile 15 to 5, pixel 100, and tile -1 to 9, pixel 180.
    make_map(true);
    EXPECT_EQ(value("cmd125(1, 15, -1, 0)"), -298);
    EXPECT_EQ(npc[297].x, 100) << "wrapped on a wrapping map";
    EXPECT_EQ(npc[297].y, 180);
    EXPECT_EQ(value("cmd125(3, 1, 1, 0)"), 0) << "no definition 3";
    EXPECT_EQ(value("cmd125(-1, 1, 1, 0)"), 0);
    // Neither refused creation used up the next slot.
    EXPECT_EQ(npc[296].id, 0);
}

TEST_F(NPCCommands, CreateNPCOnAFullMap) {
    // Every slot holds a visible instance of definition 1, so there is neither a free slot nor a
    // hidden one to reuse.
    for (NPCInst& n : npc) n.id = 2;
    EXPECT_EQ(value("cmd125(0, 3, 4, 2)"), 0);
    EXPECT_EQ(read_log(), "Scripterr(4): create NPC: trying to create NPC id 0 at 60,80; failed: too many NPCs exist\r\n");

    // A negative id marks a hidden instance: -3 is definition 2. With no free slot, creation takes
    // over a hidden one and returns its reference, -8 for slot 7. The position is set because the
    // warning quotes where the old instance stood.
    npc[7].id = -3;  // hidden by its tags
    npc[7].x = 100;
    npc[7].y = 120;
    // The log still holds the first message, so only what follows this length is compared.
    const size_t before = read_log().size();
    EXPECT_EQ(value("cmd125(1, 2, 20, 0)"), -8);
    EXPECT_EQ(read_log().substr(before),
              "Scripterr(4): create NPC: trying to create NPC id 1 at 40,400; warning: had to overwrite tag-disabled "
              "NPC id 2 at 100,120: too many NPCs exist\r\n");
    // The warning gives the requested position, 20 tiles by 20 pixels = 400, while the stored one
    // is held inside the map at 180.
    EXPECT_EQ(npc[7].id, 2);
    EXPECT_EQ(npc[7].x, 40);
    EXPECT_EQ(npc[7].y, 180);
}

TEST_F(NPCCommands, ReferencesAndIds) {
    struct Case {
        const char* call;
        int32_t got;
    };
    // These rest on the fixture's placement: definition 0 in slots 0 and 2, definition 1 in slot
    // 1, definition 2 hidden in slot 3. So copy 1 of definition 0 is -3 and copy 2 does not exist.
    // Reference -10 names an empty slot and -301 lies past the last one.
    const Case cases[] = {
        {"cmd120(0, 0)", -1},  {"cmd120(0, 1)", -3}, {"cmd120(0, 2)", 0},
        {"cmd120(2, 0)", 0},   // npcreference skips hidden instances
        {"cmd122(-4)", 2},     // getnpcid does not
        {"cmd120(-1, 0)", 0},  {"cmd120(1, -1)", 0}, {"cmd120(3, 0)", 0},
        {"cmd122(1)", 1},      {"cmd122(-10)", -1},  {"cmd122(-301)", -1}, {"cmd122(7)", -1},
        {"cmd123(0)", 2},      {"cmd123(2)", 0},     {"cmd123(3)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.call), c.got) << c.call;
}

TEST_F(NPCCommands, FindingByTileAndPixel) {
    npc[2].x = 20;  // definition 0's second copy joins slot 0 on tile (1, 1)
    npc[2].y = 20;
    struct Case {
        int id;
        std::vector<int32_t> args;
        int32_t got;
    };
    // Copies are numbered in slot order, so on tile (1, 1) copy 0 is slot 0 and copy 1 is slot 2.
    // By pixel, an instance at 20 covers 20 to 39: 39 hits, while 19 and 40 miss. The extreme
    // coordinates check that the distance is computed without a false hit.
    const Case cases[] = {
        {121, {1, 1, -1}, 2},  {121, {1, 1, 0}, -1}, {121, {1, 1, 1}, -3}, {121, {1, 1, 2}, 0},
        {121, {4, 4, -1}, 0},  // the hidden instance is not found
        {121, {9, 9, -1}, 0},
        {165, {39, 20, 0}, -1},  // 19 pixels right of the instance
        {165, {40, 20, 0}, 0},   // 20 pixels right: outside its square
        {165, {20, 39, -1}, 2},  {165, {20, 40, -1}, 0}, {165, {19, 20, -1}, 0},
        {165, {INT_MIN, INT_MIN, -1}, 0}, {165, {INT_MAX, INT_MAX, -1}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(value(call(c.id, c.args)), c.got) << call(c.id, c.args);
}

TEST_F(NPCCommands, WalkNPC) {
    clear_npcs();
    // A negative distance walks backwards: direction 2 by -1 tile sets ygo to 20, the sign that
    // direction 0 gives, while the facing stays 2.
    run_source("do(cmd125(0, 3, 4, 0), cmd52(-300, 2, -1))");
    EXPECT_EQ(npc[299].ygo, 20);
    EXPECT_EQ(npc[299].d, 2);
    struct Case {
        int32_t direction, distance, d, xgo, ygo;
    };
    // The starting values 5 and 9 show what was left alone. Direction 0 by 3 tiles sets ygo to 3 *
    // 20 = 60 and leaves xgo at 5; direction 1 by 2 gives xgo -40. Direction 4 is not valid, so
    // all three values survive.
    const Case cases[] = {{0, 3, 0, 5, 60}, {1, 2, 1, -40, 5}, {3, 1, 3, 20, 5}, {4, 1, 9, 5, 5}};
    for (const Case& c : cases) {
        npc[0].xgo = npc[0].ygo = 5;
        npc[0].d = 9;
        run_source("do(" + call(52, {-1, c.direction, c.distance}) + ")");
        EXPECT_EQ(npc[0].d, c.d) << c.direction;
        EXPECT_EQ(npc[0].xgo, c.xgo) << c.direction;
        EXPECT_EQ(npc[0].ygo, c.ygo) << c.direction;
    }
    // The last case left xgo and ygo at 5, so the instance counts as moving until both are set to
    // zero below.
    EXPECT_EQ(value("cmd177(-1)"), 1);
    EXPECT_EQ(value("cmd117(-1)"), 0);
    npc[0].xgo = npc[0].ygo = 0;
    EXPECT_EQ(value("cmd177(-1)"), 0);
    EXPECT_EQ(value("cmd117(-1)"), 1);
}

TEST_F(NPCCommands, PositionFacingFrameAndExtraData) {
    for (bool wraps : {false, true}) {
        make_map(wraps);
        // On the 200-pixel map, 250 is held to 180, the last tile, or wraps to 50; -30 is held to
        // 0 or wraps to 170. The tile form below agrees: 15 gives 180 or 100, and -3 gives 0 or
        // 140.
        run_source("do(cmd136(-2, 250, -30))");
        EXPECT_EQ(npc[1].x, wraps ? 50 : 180);
        EXPECT_EQ(npc[1].y, wraps ? 170 : 0);
        run_source("do(cmd88(1, 15, -3))");  // definition 1's first copy is slot 1
        EXPECT_EQ(npc[1].x, wraps ? 100 : 180);
        EXPECT_EQ(npc[1].y, wraps ? 140 : 0);
    }
    // Written directly, past the commands' limits. The tile of -10 is 0, since the division drops
    // the fraction toward zero, and 47 is in tile 2. The pixel commands return the raw values.
    npc[1].x = -10;
    npc[1].y = 47;
    EXPECT_EQ(value("cmd45(-2)"), 0);
    EXPECT_EQ(value("cmd46(-2)"), 2);
    EXPECT_EQ(value("cmd140(-2)"), -10);
    EXPECT_EQ(value("cmd141(-2)"), 47);
    run_source("do(cmd136(-301, 0, 0), cmd136(7, 0, 0))");  // nothing to move

    // Direction -5 reads back as 1, its size modulo 4, just as -7 became 3 in the creation test.
    // Frame 5 is stored as 2 and read back as 1. Extra data has entries 0 to 2, so writes to 3 and
    // -1 are dropped.
    run_source("do(cmd54(-1, -5), cmd26(-1, 5), cmd194(-1, 2, 77), cmd194(-1, 3, 1), cmd194(-1, -1, 1))");
    EXPECT_EQ(value("cmd101(-1)"), 1);
    EXPECT_EQ(npc[0].fr, 2);
    EXPECT_EQ(value("cmd192(-1)"), 1);
    EXPECT_EQ(value("cmd193(-1, 2)"), 77);
    EXPECT_EQ(value("cmd193(-1, 3)"), 0);
    EXPECT_EQ(npc[0].extra[0], 0);
    EXPECT_EQ(npc[0].extra[1], 0);

    // Starts in hero mode so that the refused call can be seen to change nothing. The second call
    // names definition 1, whose first copy is slot 1, and that slot is what the camera argument
    // holds.
    gen[genCameraMode] = cameraFollowHero;
    run_source("do(cmd39(7))");
    EXPECT_EQ(gen[genCameraMode], cameraFollowHero) << "no definition 7";
    run_source("do(cmd39(1))");
    EXPECT_EQ(gen[genCameraMode], cameraFollowNPC);
    EXPECT_EQ(gen[genCameraArg1], 1);
}

TEST_F(NPCCommands, ChangeAndDestroy) {
    // The instance keeps its slot and takes the new definition, stored as 2, and its slice now
    // shows that definition's picture.
    run_source("do(cmd124(-1, 1))");
    EXPECT_EQ(npc[0].id, 2);
    EXPECT_EQ(walkabout_picture(npc[0].sl), 2);
    run_source("do(cmd124(-1, 2))");  // a definition hidden by its tag
    EXPECT_EQ(npc[0].id, -3);
    EXPECT_EQ(npc[0].sl, nullptr);
    // Definitions 3 and -1 do not exist, so the hidden instance keeps the id it had.
    run_source("do(cmd124(-1, 3), cmd124(-1, -1))");
    EXPECT_EQ(npc[0].id, -3);

    // Destroying frees the slot as well as the slice, after which the old reference no longer
    // yields a definition.
    run_source("do(cmd126(-2))");
    EXPECT_EQ(npc[1].id, 0);
    EXPECT_EQ(npc[1].sl, nullptr);
    EXPECT_EQ(value("cmd122(-2)"), -1);
}

TEST_F(NPCCommands, ReadAndAlterDefinitions) {
    // The last valid walkabout picture, against which the picture values below are checked.
    gen[genMaxNPCPic] = 10;
    EXPECT_EQ(value("cmd182(-1, 0)"), 1);
    EXPECT_EQ(value("cmd182(-4, 0)"), 3) << "a hidden instance names its definition";
    EXPECT_EQ(value("cmd182(2, 1)"), -1);

    // A refused value leaves the definition as it was and does not mark the definitions dirty. It
    // is also silent, as the empty log further down confirms.
    run_source("do(cmd78(0, 0, 11))");  // beyond the last walkabout picture
    EXPECT_EQ(npcdefs[0].picture, 1);
    EXPECT_FALSE(lump_reloading[reloadNPCDefinitions].dirty);
    // Altering a definition refreshes the slices of its live instances. Slots 0 and 2 both use
    // definition 0 and change to picture 7, while slot 1 keeps picture 2.
    run_source("do(cmd78(0, 0, 7))");
    EXPECT_EQ(npcdefs[0].picture, 7);
    EXPECT_EQ(walkabout_picture(npc[0].sl), 7);
    EXPECT_EQ(walkabout_picture(npc[2].sl), 7);
    EXPECT_EQ(walkabout_picture(npc[1].sl), 2);
    EXPECT_TRUE(lump_reloading[reloadNPCDefinitions].dirty);
    // The definition may be given by number or through an instance: -2 is slot 1, which leads to
    // definition 1. The palette reaches both the definition and the live sprite.
    run_source("do(cmd78(-2, 1, 4), cmd78(1, 3, 6))");
    EXPECT_EQ(npcdefs[1].palette, 4);
    EXPECT_EQ(GetSpriteSliceData(LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, npc[1].sl))->pal, 4);
    EXPECT_EQ(npcdefs[1].speed, 6);
    EXPECT_EQ(read_log(), "");

    // Reading an unknown field or definition yields 0 besides the logged error. The log was empty
    // just before, so the four messages are the whole of it.
    EXPECT_EQ(value("cmd182(0, 17)"), 0);
    EXPECT_EQ(value("cmd182(5, 0)"), 0);
    run_source("do(cmd78(0, -1, 3), cmd78(-10, 2, 3))");
    EXPECT_EQ(read_log(),
              "Scripterr(4): readnpc: invalid NPCstat: constant 17\r\n"
              "Scripterr(4): readnpc: invalid NPC ID 5\r\n"
              "Scripterr(4): alternpc: invalid NPCstat: constant -1\r\n"
              "Scripterr(4): alternpc: invalid NPC reference -10 (maybe the NPC was deleted?)\r\n");
}

TEST_F(NPCCommands, FlagPairs) {
    struct Case {
        int set, get;
        // A pointer to member lets one loop check a different flag for each pair.
        bool NPCInst::*flag;
        bool stored_for_zero;  // what setting 0 stores
    };
    // Three of the flags are stored inverted, so that setting 0 through the command stores true.
    // The getter undoes this: 476 with 0 stores suspend_use as true, and 477 answers 0.
    const Case cases[] = {
        {472, 473, &NPCInst::ignore_walls, false},
        {474, 475, &NPCInst::not_obstruction, true},
        {476, 477, &NPCInst::suspend_use, true},
        {478, 479, &NPCInst::suspend_move, true},
    };
    for (const Case& c : cases) {
        run_source("do(" + call(c.set, {-2, 0}) + ")");
        EXPECT_EQ(npc[1].*c.flag, c.stored_for_zero) << c.set;
        EXPECT_EQ(value(call(c.get, {-2})), 0) << c.get;
        // Any nonzero value counts as on, so -7 reads back as 1 and not as -7.
        run_source("do(" + call(c.set, {1, -7}) + ")");  // definition 1's first copy
        EXPECT_EQ(npc[1].*c.flag, !c.stored_for_zero) << c.set;
        EXPECT_EQ(value(call(c.get, {-2})), 1) << c.get;
    }
    EXPECT_EQ(read_log(), "");
    EXPECT_EQ(value("cmd473(-10)"), 0);
    EXPECT_EQ(read_log(), "Scripterr(5): cmd473: invalid npc reference -10 (maybe the NPC was deleted?)\r\n");
}

TEST_F(NPCCommands, GetNPCSlice) {
    // Asking again gives the same handle, so repeated calls do not use up new ones. Definition 2
    // has only a hidden instance and is reported as having none.
    const int32_t handle = value("cmd520(-2)");
    EXPECT_GT(handle, 0);
    EXPECT_EQ(plotslice(handle), npc[1].sl);
    EXPECT_EQ(value("cmd520(-2)"), handle);
    EXPECT_EQ(value("cmd520(2)"), 0);
    EXPECT_EQ(read_log(), "Scripterr(5): cmd520: invalid npc reference; no NPCs of ID 2 exist\r\n");
}

TEST_F(NPCCommands, CheckNPCWall) {
    // The index is y * 10 + x, tile (1, 1). The bit 4 is 1 << 2, the wall on the side of direction
    // 2, so direction 0 finds none. Direction 5 is not valid and yields 0.
    passmap.data[1 * 10 + 1] = 4;  // slot 0's tile walled below
    EXPECT_EQ(value("cmd259(-1, 2)"), 1);
    EXPECT_EQ(value("cmd259(-1, 0)"), 0);
    EXPECT_EQ(value("cmd259(-1, 5)"), 0);
    EXPECT_EQ(value("cmd259(-301, 2)"), 0) << "silently";
    EXPECT_EQ(read_log(), "");
}

// Every command of the caravan and NPC families, with each argument in turn
// at the edges of what a script can pass: nothing is written outside the
// map, NPC or trail arrays (the sanitizer run shows it), and what is stored
// stays within the arrays' meaning.
TEST_F(NPCCommands, AnyArgumentsStayInsideTheArrays) {
    const int ids[] = {10,  19,  25,  31,  43,  44,  53,  81,  87,  96,  102, 116, 134, 135, 138, 139, 191, 258,
                       321, 519, 26,  39,  45,  46,  52,  54,  78,  88,  101, 117, 120, 121, 122, 123, 124, 125,
                       126, 136, 140, 141, 165, 177, 182, 192, 193, 194, 259, 472, 473, 474, 475, 476, 477, 478,
                       479, 520};
    // The values sit around the limits in use: -300 is the last slot's reference and -301 one past
    // it, 4 is one past the directions, and 299 and 300 straddle the slot count.
    const int32_t edges[] = {INT_MIN, -301, -300, -1, 0, 1, 4, 15, 16, 299, 300, INT_MAX};
    // What the other arguments hold while one is swept: definition 0, a reference to slot 0, or a
    // number far too large.
    const int32_t bases[] = {0, -1, INT_MAX};
    gen[genMaxNPCPic] = 10;
    for (bool wraps : {false, true}) {
        make_map(wraps);
        for (int id : ids) {
            // Stops the test on a number without a command, which would otherwise make its part of
            // the sweep meaningless.
            const ScriptCommandEntry e = script_command_entry(id);
            ASSERT_NE(e.handler, nullptr) << id;
            for (int32_t base : bases)
                for (int32_t a = 0; a < e.argc; ++a)
                    for (int32_t v : edges) {
                        // Refilled for each value so that only argument a differs from the base.
                        // The instances are not reset, so each command also runs on whatever the
                        // earlier ones left.
                        script_args.fill(base);
                        script_args[size_t(a)] = v;
                        game_command_dispatch(id);
                    }
        }
    }
    // A sweep like this is bound to log errors, so the fixture is told to expect them and only the
    // resulting state is judged.
    expect_logged_errors();
    for (size_t i = 0; i < npc.size(); ++i) {
        const NPCInst& n = npc[i];
        // With three definitions, stored ids run from 1 to 3, negative when hidden, and 0 is a
        // free slot.
        EXPECT_TRUE(n.id == 0 || (n.id >= -3 && n.id <= 3)) << i;
        EXPECT_TRUE(n.x >= 0 && n.x < 200 && n.y >= 0 && n.y < 200) << i;
        EXPECT_TRUE(n.d >= 0 && n.d <= 3) << i;
        EXPECT_TRUE(n.fr == 0 || n.fr == 2) << i;
    }
    for (const HeroWalker& w : herowalk) EXPECT_TRUE(w.speed >= 0 && w.speed <= 20);
    for (size_t k = 0; k < kTrailPoints; ++k) {
        EXPECT_TRUE(trail.catx[k] >= 0 && trail.catx[k] < 200 && trail.caty[k] >= 0 && trail.caty[k] < 200) << k;
        EXPECT_TRUE(trail.catd[k] >= 0 && trail.catd[k] <= 3) << k;
    }
}

}  // namespace
