// camera_test.cpp - the camera following walkers and NPCs, panning and
// focusing, and kept inside crop and wrapping maps
#include "field/camera.h"

#include <climits>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "foundation/gamestate.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "support/fieldstate.h"
#include "ui/gameslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

// Found by argument lookup, so beside XYPair in the global namespace.
static bool operator==(XYPair a, XYPair b) { return a.x == b.x && a.y == b.y; }
// googletest prints the values of a failed comparison through this, as (x, y).
static std::ostream& operator<<(std::ostream& os, XYPair p) { return os << "(" << p.x << ", " << p.y << ")"; }

namespace {

constexpr int32_t kWalkaboutSprites = 4;  // the sprite type of walkabout sets

// Starts from a crop map of 40 x 30 tiles, 800 x 600 pixels at 20 a tile, seen through a 320 x 200
// view. On such a map the camera can go from 0 to 800 - 320 = 480 across and from 0 to 600 - 200 =
// 400 down; many expected values below are these limits.
class Camera : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        // gmap is global and is resized and zeroed here, so the old contents are kept for
        // TearDown.
        saved_gmap = gmap;
        gmap.redim(0, gmapAvoidZone);
        std::fill(gmap.items.begin(), gmap.items.end(), 0);
        init_video_state();
        init_sprite_types();
        mapsize = {40, 30};
        // Relies on the mode and its four arguments being neighbouring words of gen.
        for (int w = genCameraMode; w <= genCameraArg4; ++w) gen[w] = 0;
    }
    void TearDown() override {
        // Frees pages that a test allocated and left behind. Freed slots stay in vpages as null,
        // hence the check.
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(int32_t(i));
        gmap = saved_gmap;
        FieldTest::TearDown();
    }
    // 0 crops the camera to the map, 1 wraps it around, 2 shows an edge tile outside and leaves
    // the camera alone.
    void edge_mode(int32_t mode) { gmap[gmapEdgeMode] = mode; }
    // The arguments depend on the mode: the walker or NPC index when following; direction, ticks
    // and pixels a tick for a pan; target x, target y, x speed and y speed for a focus.
    void set_mode(int32_t mode, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
        gen[genCameraMode] = mode;
        gen[genCameraArg1] = a;
        gen[genCameraArg2] = b;
        gen[genCameraArg3] = c;
        gen[genCameraArg4] = d;
    }
    // A walkabout as the field makes one, at map pixel (x, y) and lifted by
    // height: a 20 x 20 container whose sprite stands centre-bottom on it.
    static Slice* walkabout(int32_t x, int32_t y, int32_t height = 0) {
        Slice* sl = NewSliceByType(slContainer, SliceTable.HeroLayer);
        sl->Width = sl->Height = 20;
        sl->Protect = -1;
        sl->X = x;
        sl->Y = y;
        Slice* sprite = NewSpriteSlice(sl);
        // The sprite is found by this lookup code. A container without such a child is reported as
        // having a null sprite slice.
        sprite->Lookup = SL_WALKABOUT_SPRITE_COMPONENT;
        sprite->Protect = -1;
        ChangeSpriteSlice(sprite, kWalkaboutSprites, 0);
        sprite->AlignHoriz = sprite->AnchorHoriz = 1;
        sprite->AlignVert = sprite->AnchorVert = 2;
        // Foot offset and height move only the drawn sprite. The camera has to take both out again
        // to find the ground position.
        sprite->Y = gmap[gmapFootOffset] - height;
        return sl;
    }
    // One call is one tick of camera movement, so calls in a row advance a pan or focus step by
    // step.
    static XYPair camera_after_update() {
        update_camera();
        return camera;
    }
    IntArray saved_gmap;
};

// The centre of the 20 x 20 walkabout goes to the centre of the view. For (400, 300) that is 410 -
// 160 = 250 and 310 - 100 = 210. The far corner gives 780 + 10 - 160 = 630 and 580 + 10 - 100 =
// 490, cut to 480 and 400.
TEST_F(Camera, CentresTheWalkersGroundPositionAndKeepsACropMapInView) {
    struct Case {
        const char* name;
        int32_t x, y, height, foot_offset, edge;
        XYPair want;
    };
    const Case cases[] = {
        {"far corner of a 40 x 30 map", 39 * 20, 29 * 20, 0, 0, 0, {480, 400}},
        {"top-left corner", 0, 0, 0, 0, 0, {0, 0}},
        {"middle", 400, 300, 0, 0, 0, {250, 210}},
        {"foot offset left out", 400, 300, 0, 5, 0, {250, 210}},
        {"height left out", 400, 300, 8, 0, 0, {250, 210}},
        {"an edge-tile map is not clamped", 0, 0, 0, 0, 2, {-150, -90}},
    };
    for (const Case& c : cases) {
        gmap[gmapFootOffset] = c.foot_offset;
        edge_mode(c.edge);
        herowalk[0].sl = walkabout(c.x, c.y, c.height);
        // No case expects this value, so an update that leaves the camera alone fails.
        camera = {-1, -1};
        set_mode(cameraFollowHero, 0);
        EXPECT_EQ(camera_after_update(), c.want) << c.name;
        // The next case puts a new walkabout into herowalk[0], so this one goes first.
        DeleteSlice(&herowalk[0].sl);
    }
}

TEST_F(Camera, CentresOnTheDrawnPageWhateverTheMapRootsPlace) {
    edge_mode(2);
    Slice* w = walkabout(400, 300);
    // With the root moved, the camera must come out the same as with the root at zero; otherwise
    // each update would feed the last camera position back into the next.
    set_slice_x(SliceTable.MapRoot, -123);  // the map root sits at minus the camera
    set_slice_y(SliceTable.MapRoot, -45);
    center_camera_on_walkabout(w);
    EXPECT_EQ(camera, (XYPair{250, 210}));

    // The larger page has its centre at (320, 200), so the camera is 410 - 320 = 90 and 310 - 200
    // = 110. TearDown frees the page.
    const int32_t big = allocatepage(640, 400);
    const int32_t saved = dpage;
    dpage = big;
    center_camera_on_walkabout(w);
    dpage = saved;
    EXPECT_EQ(camera, (XYPair{90, 110})) << "half of a 640 x 400 page";
}

TEST_F(Camera, HalfPixelCentresRoundToEven) {
    edge_mode(2);
    // A sprite 21 wide and 21 high has its centre half a pixel off the grid.
    struct Case {
        int32_t x, y;
        XYPair want;
    };
    const Case cases[] = {{400, 300, {250, 210}}, {401, 301, {252, 212}}};
    for (const Case& c : cases) {
        Slice* w = walkabout(c.x, c.y);
        Slice* sprite = LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, w);
        sprite->Width = sprite->Height = 21;
        sprite->X = sprite->Y = 0;
        // Alignment 0 puts the sprite's top-left corner on the container's, so its centre depends
        // only on its own odd size.
        sprite->AlignHoriz = sprite->AnchorHoriz = sprite->AlignVert = sprite->AnchorVert = 0;
        center_camera_on_walkabout(w);
        // The sprite's centre is (x + 10.5, y + 10.5): 250.5 and 210.5 go
        // down to even, 251.5 and 211.5 up.
        EXPECT_EQ(camera, c.want) << c.x;
        DeleteSlice(&w);
    }
}

TEST_F(Camera, FollowsTheNamedWalkerOrNPCAndStaysForOneThatIsNotThere) {
    herowalk[2].sl = walkabout(400, 300);
    npc[5].sl = walkabout(200, 200);
    // 299 is the last NPC index; 300 and -1 below lie just outside the array and must not be read.
    npc[299].sl = walkabout(300, 250);
    struct Case {
        const char* name;
        int32_t mode, arg;
        XYPair want;
    };
    const Case cases[] = {
        {"walker 2", cameraFollowHero, 2, {250, 210}},
        {"NPC 5", cameraFollowNPC, 5, {50, 110}},
        {"NPC 299", cameraFollowNPC, 299, {150, 160}},
        {"walker 7", cameraFollowHero, 7, {17, 19}},
        {"walker -1", cameraFollowHero, -1, {17, 19}},
        {"NPC 300", cameraFollowNPC, 300, {17, 19}},
        {"NPC -1", cameraFollowNPC, -1, {17, 19}},
        {"NPC 6 without a walkabout", cameraFollowNPC, 6, {17, 19}},
        {"stopped", cameraStopped, 2, {17, 19}},
        {"an unknown mode stops too", 9, 2, {17, 19}},
    };
    for (const Case& c : cases) {
        // (17, 19) marks a camera that was not moved. The stopped and unknown modes are given
        // argument 2, where a walker does stand, so following by mistake would show.
        camera = {17, 19};
        set_mode(c.mode, c.arg);
        EXPECT_EQ(camera_after_update(), c.want) << c.name;
        EXPECT_EQ(gen[genCameraMode], c.mode) << c.name << ": following never ends by itself";
    }
    // This differs from a hero walker within range whose slice is null, which is reported in the
    // log.
    EXPECT_EQ(read_log(), "") << "nothing to report for a walker or NPC that is not there";
}

TEST_F(Camera, ANullWalkaboutIsReportedAndLeavesTheCamera) {
    camera = {17, 19};
    DeleteSlice(&herowalk[1].sl);
    set_mode(cameraFollowHero, 1);
    EXPECT_EQ(camera_after_update(), (XYPair{17, 19}));
    EXPECT_NE(read_log().find("NULL walkabout slice in center_camera_on_walkabout"), std::string::npos);

    // A container without a sprite child: the walkabout exists but there is nothing to centre on,
    // which has its own message.
    Slice* bare = NewSliceByType(slContainer, SliceTable.HeroLayer);
    center_camera_on_walkabout(bare);
    EXPECT_EQ(camera, (XYPair{17, 19}));
    EXPECT_NE(read_log().find("null sprite slice in center_camera_on_walkabout"), std::string::npos);
}

TEST_F(Camera, PanMovesForItsTicksThenStops) {
    camera = {100, 50};
    set_mode(cameraPan, 1, 3, 5);  // right, 3 ticks, 5 pixels
    for (int32_t x : {105, 110, 115}) {
        EXPECT_EQ(camera_after_update(), (XYPair{x, 50}));
        EXPECT_EQ(gen[genCameraMode], cameraPan);
    }
    // The tick count falls from 3 to 0 with the moves, but the mode stays cameraPan after the
    // third. Only the next update sees the 0 and stops, without moving.
    EXPECT_EQ(gen[genCameraArg2], 0);
    EXPECT_EQ(camera_after_update(), (XYPair{115, 50}));
    EXPECT_EQ(gen[genCameraMode], cameraStopped);
}

TEST_F(Camera, APanIntoACropMapsEdgeEndsAtOnce) {
    struct Case {
        int32_t direction;
        XYPair from;
    };
    // Directions are 0 up, 1 right, 2 down and 3 left; each start lies on the edge it pans
    // towards. The clamp takes the step back and ends the pan although ticks are left.
    const Case cases[] = {{1, {480, 10}}, {3, {0, 10}}, {0, {10, 0}}, {2, {10, 400}}};
    for (const Case& c : cases) {
        camera = c.from;
        set_mode(cameraPan, c.direction, 10, 5);
        EXPECT_EQ(camera_after_update(), c.from) << "direction " << c.direction;
        EXPECT_EQ(gen[genCameraMode], cameraStopped) << "direction " << c.direction;
    }
}

TEST_F(Camera, DebugPanIsOneTickOfFivePixels) {
    camera = {100, 0};
    gen[genCameraMode] = cameraFollowHero;
    gen[genCameraArg1] = 3;  // left, put there by the debug key
    // Keeps the direction in the first argument and replaces the mode, the tick count and the
    // step, so following is given up.
    debug_pan_camera();
    EXPECT_EQ(gen[genCameraMode], cameraPan);
    EXPECT_EQ(gen[genCameraArg2], 1);
    EXPECT_EQ(gen[genCameraArg3], 5);
    EXPECT_EQ(camera_after_update(), (XYPair{95, 0}));
    EXPECT_EQ(camera_after_update(), (XYPair{95, 0}));
    EXPECT_EQ(gen[genCameraMode], cameraStopped);
}

TEST_F(Camera, FocusWithXSpeed0MovesOnlyYAndEndsOnArrival) {
    camera = {100, 100};
    // An x speed of 0 counts as arrived, so x stays at 100 although the target is 200. Y goes 103,
    // 106, 109, and the last pixel is less than a step of 3.
    set_mode(cameraFocus, 200, 110, 0, 3);
    for (int32_t y : {103, 106, 109}) {
        EXPECT_EQ(camera_after_update(), (XYPair{100, y}));
        EXPECT_EQ(gen[genCameraMode], cameraFocus);
    }
    EXPECT_EQ(camera_after_update(), (XYPair{100, 110})) << "within one step: onto the target";
    // Arriving clears the speed of that axis; the focus stops once both speeds are 0.
    EXPECT_EQ(gen[genCameraArg4], 0);
    EXPECT_EQ(gen[genCameraMode], cameraStopped);
}

TEST_F(Camera, FocusBeyondACropMapsEdgeEndsThatAxisAtTheEdge) {
    camera = {400, 100};
    set_mode(cameraFocus, 5000, 90, 50, 2);
    // X goes 400, 450, then 500 cut to 480, which clears its speed. Y needs five steps of 2 from
    // 100 to 90: two here and three in the loop below.
    EXPECT_EQ(camera_after_update(), (XYPair{450, 98}));
    EXPECT_EQ(camera_after_update(), (XYPair{480, 96}));
    EXPECT_EQ(gen[genCameraArg3], 0) << "x was clamped";
    EXPECT_EQ(gen[genCameraMode], cameraFocus) << "y goes on";
    for (int i = 0; i < 3; ++i) update_camera();
    EXPECT_EQ(camera, (XYPair{480, 90}));
    EXPECT_EQ(gen[genCameraMode], cameraStopped);
}

TEST_F(Camera, FocusTargetsFarApartDoNotOverflow) {
    edge_mode(2);
    camera = {INT32_MIN, INT32_MAX};
    // The distance on each axis is 4294967295, too much for 32 bits, and a wrapped difference
    // would have the wrong sign. The camera must still take one step of 1000 towards the target.
    set_mode(cameraFocus, INT32_MAX, INT32_MIN, 1000, 1000);
    EXPECT_EQ(camera_after_update(), (XYPair{INT32_MIN + 1000, INT32_MAX - 1000}));
}

TEST_F(Camera, ClampByEdgeMode) {
    struct Case {
        const char* name;
        int32_t edge, wide, high, x, y, wx, wy;
    };
    const Case cases[] = {
        {"crop inside", 0, 40, 30, 100, 50, 100, 50},
        {"crop past the corner", 0, 40, 30, 900, 700, 480, 400},
        {"crop before the corner", 0, 40, 30, -5, -5, 0, 0},
        // The upper bound is taken first: a small map aligns right and bottom.
        {"crop, map smaller than the view", 0, 10, 5, 50, 50, -120, -100},
        {"wrap: the view centre wraps left", 1, 40, 30, -170, -110, 630, 490},
        {"wrap: a centre inside the map stays", 1, 40, 30, -10, -100, -10, -100},
        {"wrap: past the right edge", 1, 40, 30, 800, 600, 0, 0},
        {"wrap: far out", 1, 40, 30, INT32_MAX, INT32_MIN, 447, 352},
        {"edge tile: untouched", 2, 40, 30, -500, 9000, -500, 9000},
    };
    // Wrapping works on the view's centre: -170 + 160 = -10 lies left of the map, so 800 is added
    // and x becomes 630. For INT32_MAX the sum with 160 exceeds 32 bits; taken modulo 800 it is
    // 607, and 607 - 160 = 447.
    for (const Case& c : cases) {
        edge_mode(c.edge);
        mapsize = {c.wide, c.high};
        set_mode(cameraStopped);
        // clamp_camera() changes the variables it is given, so the table's values are copied
        // first.
        int32_t x = c.x, y = c.y;
        clamp_camera(x, y);
        EXPECT_EQ((XYPair{x, y}), (XYPair{c.wx, c.wy})) << c.name;
    }
}

TEST_F(Camera, OnAWrappingMapAPanNeverStops) {
    edge_mode(1);
    camera = {0, 0};
    // The second step reaches -200, whose centre is -40; adding 800 gives 600. The ticks are then
    // used up, but wrapping, unlike a crop, does not end the pan.
    set_mode(cameraPan, 3, 2, 100);  // left
    EXPECT_EQ(camera_after_update(), (XYPair{-100, 0})) << "the view's centre is still on the map";
    EXPECT_EQ(camera_after_update(), (XYPair{600, 0})) << "its centre wrapped to the right edge";
    EXPECT_EQ(gen[genCameraMode], cameraPan);
}

}  // namespace
