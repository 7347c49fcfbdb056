// cameracommands_test.cpp - the camera commands: the mode and arguments
// they leave in gen, and where the camera ends up
#include "scripts/cameracommands.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "field/camera.h"
#include "field/currentmap.h"
#include "foundation/gamestate.h"
#include "scripts/scriptstate.h"
#include "support/mapscriptfixture.h"

namespace {

class CameraCommands : public MapScriptTest {
protected:
    std::array<int32_t, 5> camera_words() const {
        return {gen[genCameraMode], gen[genCameraArg1], gen[genCameraArg2], gen[genCameraArg3], gen[genCameraArg4]};
    }
};

TEST_F(CameraCommands, PanCameraCountsTheTicksToTheNearestOne) {
    struct Case {
        const char* call;
        int32_t direction, ticks, step;
    };
    const Case cases[] = {
        {"cmd40(1, 3, 7)", 1, 9, 7},      // 60 pixels at 7 a tick: 8.57 ticks
        {"cmd40(1, 3, 0)", 1, 60, 1},     // a step below 1 is 1
        {"cmd40(2, 1, 8)", 2, 2, 8},      // 2.5 ticks: halves go to even
        {"cmd40(2, 1, 40)", 2, 0, 40},    // 0.5
        {"cmd40(9, -4, 3)", 3, 0, 3},     // the direction held to 0..3, no negative distance
        {"cmd40(-1, 2147483647, 1)", 0, 2147483647, 1},  // held to 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        gen[genCameraArg4] = 55;
        run_statements(c.call);
        EXPECT_EQ(camera_words(), (std::array<int32_t, 5>{cameraPan, c.direction, c.ticks, c.step, 55}));
    }
}

TEST_F(CameraCommands, FocusCameraCentresTheTileAtBothSpeeds) {
    make_tile_map(10, 10, 1, 2);  // the edge tile shows: nothing is clamped
    run_statements("cmd41(0, 0, -4)");
    EXPECT_EQ(camera_words(), (std::array<int32_t, 5>{cameraFocus, -150, -90, 4, 4}));
}

TEST_F(CameraCommands, FocusBeyondTheEdgeOfACropMapStillMoves) {
    make_tile_map(30, 20);  // 600 x 400 pixels
    camera = {100, 100};
    run_statements("cmd41(29, 19, 5)");
    EXPECT_EQ(camera_words(), (std::array<int32_t, 5>{cameraFocus, 280, 200, 5, 5}));
    update_camera();
    EXPECT_EQ(camera.x, 105);
    EXPECT_EQ(camera.y, 105);
    run_statements("cmd41(0, 0, 200)");
    EXPECT_EQ(camera_words(), (std::array<int32_t, 5>{cameraFocus, 0, 0, 200, 200}));
}

TEST_F(CameraCommands, PutCameraStopsItInsideTheMap) {
    make_tile_map(30, 20);
    gen[genCameraMode] = cameraFollowHero;
    run_statements("do(cmd137(-10, 5000), setvar(&g1, cmd142()), setvar(&g2, cmd143()))");
    EXPECT_EQ(gen[genCameraMode], cameraStopped);
    EXPECT_EQ(globals[1], 0);
    EXPECT_EQ(globals[2], 200);
    make_tile_map(30, 20, 1, 1);  // wrapping: the view's centre wraps
    run_statements("cmd137(-170, 30)");
    EXPECT_EQ(eval("cmd142()"), 600 - 170);
}

TEST_F(CameraCommands, CameraFollowsHeroHoldsTheRank) {
    for (auto [call, rank] : {std::pair{"cmd38(7)", 3}, {"cmd38(-2)", 0}, {"cmd38(2)", 2}}) {
        gen[genCameraMode] = cameraStopped;
        run_statements(call);
        EXPECT_EQ(gen[genCameraMode], cameraFollowHero) << call;
        EXPECT_EQ(gen[genCameraArg1], rank) << call;
    }
}

}  // namespace
