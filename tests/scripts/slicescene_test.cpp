// slicescene_test.cpp - a scene a script builds from the slice commands of
// both families: a container holding a styled rectangle and a text, drawn,
// searched and freed with its children
#include <string>

#include <gtest/gtest.h>

#include "field/plotstrings.h"
#include "foundation/gamestate.h"
#include "presentation/videopages.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptstate.h"
#include "support/scriptslices.h"
#include "support/uifixture.h"
#include "ui/gameslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

using SliceScene = ScriptSliceTest;

// The box style colours of the test's UI colour table (uifixture.h).
constexpr int kStyle3Fill = 100 + 18 + 2 * 3;
constexpr int kStyle3Edge = kStyle3Fill + 1;

TEST_F(SliceScene, AContainerWithARectangleAndATextIsDrawnSearchedAndFreedWhole) {
    plotstrings[0].text = "HI";
    // g1 the container, g2 the rectangle, g3 the text; the counts of slices
    // under two points of the container in g4 and g5.
    exec("setvar(&g1, cmd364(100, 50)), cmd350(g1, 10), cmd351(g1, 10), "
         "setvar(&g2, cmd370(40, 20, 3)), cmd365(g2, g1), "
         "setvar(&g3, cmd421()), cmd422(g3, 0), cmd365(g3, g1), "
         "setvar(&g4, cmd433(g1, 15, 15, -1, 0)), setvar(&g5, cmd433(g1, 15, 45, -1, 0))");
    const int32_t container = globals[1], rect = globals[2], text = globals[3];
    ASSERT_GT(container, 0);
    ASSERT_GT(rect, 0);
    ASSERT_GT(text, 0);
    EXPECT_EQ(plotslice(rect)->Parent, plotslice(container));
    EXPECT_EQ(plotslice(text)->Parent, plotslice(container));
    EXPECT_EQ(plotslice(container)->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(globals[4], 2) << "the rectangle and the text lie under (15, 15)";
    EXPECT_EQ(globals[5], 0) << "nothing but the container lies under (15, 45)";

    // One frame: the rectangle at the container's top-left, (10, 10), in
    // the style's colours (the text covers only its top ten rows).
    DrawSlice(SliceTable.Root, 0);
    EXPECT_EQ(row_runs(vpages[0], 25, 9, 50), "0x1 " + std::to_string(kStyle3Edge) + "x1 " +
                                                  std::to_string(kStyle3Fill) + "x38 " +
                                                  std::to_string(kStyle3Edge) + "x1 0x1");
    EXPECT_EQ(new_log().find("Scripterr"), std::string::npos);

    // Freeing the container frees both children: their handles are stale.
    exec(cmd(361, {container}));
    for (int32_t child : {rect, text}) {
        exec(cmd(352, {child}));  // slicewidth
        EXPECT_NE(new_log().find("slice handle " + std::to_string(child) + " has already been deleted"),
                  std::string::npos)
            << child;
    }
}

}  // namespace
