// shapeslicecommands_test.cpp - the script commands that make rectangles,
// texts, grids and ellipses and read and change what is their own
#include "scripts/shapeslicecommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/plotstrings.h"
#include "presentation/videopages.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptstate.h"
#include "support/scriptslices.h"
#include "support/uifixture.h"
#include "ui/ellipseslices.h"
#include "ui/gameslices.h"
#include "ui/gridslices.h"
#include "ui/rectslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/textslices.h"

namespace {

using ShapeSliceCommands = ScriptSliceTest;

// The box style colours of the test's UI colour table (uifixture.h).
constexpr int kStyle3Fill = 100 + 18 + 2 * 3;
// For style 3 the fill is 100 + 18 + 6 = 124, and the edge colour is the next entry, 125.
constexpr int kStyle3Edge = kStyle3Fill + 1;

// Gives direct access to the slice's data, so a setter can be checked without its getter. The
// handle must name a live rectangle, since the pointer is dereferenced unchecked.
RectangleSliceData& rect(int32_t h) { return *GetRectangleSliceData(plotslice(h)); }

TEST_F(ShapeSliceCommands, CreateRectWithAStyleUnderTheScriptLayer) {
    // cmd builds the source text of a command call from an id and its arguments; eval runs it and
    // returns the value, here the handle of the new slice. The arguments are width, height and
    // style.
    const int32_t h = eval(cmd(370, {100, 50, 3}));
    ASSERT_GT(h, 0);
    Slice* sl = plotslice(h);
    // New slices are placed under the script layer without the script having to name a parent.
    EXPECT_EQ(sl->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(sl->SliceType, slRectangle);
    EXPECT_EQ(sl->Width, 100);
    EXPECT_EQ(sl->Height, 50);
    EXPECT_EQ(eval(cmd(374, {h})), 3);
    EXPECT_EQ(eval(cmd(378, {h})), kStyle3Fill);
    EXPECT_EQ(eval(cmd(376, {h})), kStyle3Edge);

    // At (10, 10) the rectangle covers columns 10 to 109 and rows 10 to 59, so row 30 crosses both
    // side edges but neither the top nor the bottom one.
    sl->X = 10;
    sl->Y = 10;
    DrawSlice(SliceTable.Root, 0);
    // Columns 9 to 110 are read, one more than the rectangle on either side: 1 + 1 + 98 + 1 + 1 =
    // 102 pixels.
    EXPECT_EQ(row_runs(vpages[0], 30, 9, 110), "0x1 " + std::to_string(kStyle3Edge) + "x1 " +
                                                     std::to_string(kStyle3Fill) + "x98 " +
                                                     std::to_string(kStyle3Edge) + "x1 0x1");
    EXPECT_EQ(new_log().find("Scripterr"), std::string::npos);
}

TEST_F(ShapeSliceCommands, CreateRectWithABadStyleStillMakesIt) {
    // Style 15 is the first one past the valid range. The error is reported, but the slice is
    // still made at the requested size, with style -1 for no style.
    const int32_t h = eval(cmd(370, {10, 10, 15}));
    EXPECT_NE(new_log().find("Scripterr(4): createrect: invalid style 15"), std::string::npos);
    ASSERT_GT(h, 0);
    EXPECT_EQ(plotslice(h)->Width, 10);
    EXPECT_EQ(plotslice(h)->Height, 10);
    EXPECT_EQ(rect(h).style, -1);
}

TEST_F(ShapeSliceCommands, RectangleFieldsSetAndGet) {
    struct Case {
        int set_id, get_id;
        const char* name;
        int32_t RectangleSliceData::*field;
        int32_t good;         // set and read back
        int32_t low, high;    // the first values outside on either side
        const char* caption;
    };
    // Each range is checked at its edges: for the border, -3 and 15 are the nearest refused
    // values, so -2 to 14 are accepted.
    const Case cases[] = {
        {375, 374, "setrectstyle", &RectangleSliceData::style, 14, -2, 15, "style"},
        {377, 376, "setrectfgcol", &RectangleSliceData::fgcol, 255, -1, 256, "fgcol"},
        {379, 378, "setrectbgcol", &RectangleSliceData::bgcol, 0, -1, 256, "bgcol"},
        {381, 380, "setrectborder", &RectangleSliceData::border, -2, -3, 15, "border"},
        {383, 382, "setrecttrans", &RectangleSliceData::translucent, 2, -1, 3, "transparency"},
    };
    for (const Case& c : cases) {
        // A fresh rectangle for each case keeps the fields from affecting one another, since
        // setting a colour or border also clears the style.
        const int32_t h = make(slRectangle, 10, 10);
        exec(cmd(c.set_id, {h, c.good}));
        // Reads the field through the member pointer first, so a setter and a getter that are
        // wrong in the same way cannot hide each other.
        EXPECT_EQ(rect(h).*c.field, c.good) << c.name;
        EXPECT_EQ(eval(cmd(c.get_id, {h})), c.good) << c.name;
        for (int32_t bad : {c.low, c.high}) {
            exec(cmd(c.set_id, {h, bad}));
            // A refused value must leave the earlier good one in place.
            EXPECT_EQ(rect(h).*c.field, c.good) << c.name << " " << bad;
            EXPECT_NE(new_log().find(std::string("Scripterr(4): ") + c.name + ": invalid " + c.caption + " " +
                                     std::to_string(bad)),
                      std::string::npos)
                << c.name << " " << bad;
        }
        // The value is checked first, then the handle and the type.
        const int32_t box = make(slContainer);
        // The value is a valid one, so the call gets past the value check and fails on the slice's
        // type.
        exec(cmd(c.set_id, {box, c.good}));
        EXPECT_NE(new_log().find(std::string("Scripterr(5): ") + c.name + ": Container is not a rect"),
                  std::string::npos)
            << c.name;
        // On a slice of another type the getter reports the error too, and yields 0.
        EXPECT_EQ(eval(cmd(c.get_id, {box})), 0);
        EXPECT_NE(new_log().find(" is not a rect"), std::string::npos) << c.name;
    }
}

TEST_F(ShapeSliceCommands, AColourOrBorderDropsTheStyle) {
    const int32_t h = eval(cmd(370, {10, 10, 3}));
    // Setting the background colour by hand turns the style to -1, because the rectangle no longer
    // looks as the style defines it.
    exec(cmd(379, {h, 7}));
    EXPECT_EQ(eval(cmd(374, {h})), -1);
    EXPECT_EQ(eval(cmd(378, {h})), 7);
    EXPECT_EQ(eval(cmd(376, {h})), kStyle3Edge);  // the rest of the style's look stays
    // Both commands run in one script: the style is put back first, so that the border has a style
    // to drop.
    exec(cmd(375, {h, 3}) + ", " + cmd(381, {h, 2}));
    EXPECT_EQ(eval(cmd(374, {h})), -1);
    EXPECT_EQ(eval(cmd(380, {h})), 2);
}

TEST_F(ShapeSliceCommands, FuzzinessIsTranslucencyAsAPercentage) {
    struct Case {
        int32_t percent, translucency, fuzziness;
    };
    // The two ends get modes of their own: 0 percent is translucency 2 and 100 percent is 0.
    // Anything between is mode 1 with the percentage kept as the fuzz factor, so 40 reads back as
    // 40.
    const Case cases[] = {{0, 2, 0}, {100, 0, 100}, {40, 1, 40}, {1, 1, 1}};
    const int32_t h = make(slRectangle, 10, 10);
    for (const Case& c : cases) {
        exec(cmd(528, {h, c.percent}));
        EXPECT_EQ(eval(cmd(382, {h})), c.translucency) << c.percent;
        EXPECT_EQ(eval(cmd(527, {h})), c.fuzziness) << c.percent;
    }
    exec(cmd(528, {h, 0}));
    // The last case left the factor at 1, so the command itself puts it at 50 when the percentage
    // is 0. The getter still yields 0, which it must take from the mode and not from the factor.
    EXPECT_EQ(rect(h).fuzzfactor, 50);
    exec(cmd(528, {h, 101}));
    EXPECT_NE(new_log().find("Scripterr(5): " + name(528) + ": invalid fuzziness percentage 101"), std::string::npos);
    // The refused 101 leaves the mode from the call before.
    EXPECT_EQ(rect(h).translucent, 2);
}

TEST_F(ShapeSliceCommands, TextCommands) {
    const int32_t h = eval(cmd(421));
    ASSERT_GT(h, 0);
    Slice* sl = plotslice(h);
    EXPECT_EQ(sl->Parent, SliceTable.ScriptLayer);
    TextSliceData& dat = *GetTextSliceData(sl);

    plotstrings[3].text = "HI";
    exec(cmd(422, {h, 3}));
    EXPECT_EQ(dat.s, "HI");
    // The width follows the text when it is set: two characters of 8 pixels make 16.
    EXPECT_EQ(sl->Width, 16);
    plotstrings[3].text = kKeepSliceText;  // a string like any other
    exec(cmd(422, {h, 3}));
    EXPECT_EQ(dat.s, kKeepSliceText);
    exec(cmd(422, {h, 100}));
    EXPECT_NE(new_log().find("Scripterr(4): setslicetext: invalid string ID 100"), std::string::npos)
        << read_log();
    // Plot strings are global, so the text is removed again for later tests.
    plotstrings[3].text.clear();

    // The second call in the script is refused, and the getter below must still yield the 40 from
    // the first.
    exec(cmd(424, {h, 40}) + ", " + cmd(424, {h, 256}));
    EXPECT_NE(new_log().find("Scripterr(4): settextcolor: invalid color 256"), std::string::npos);
    EXPECT_EQ(eval(cmd(423, {h})), 40);
    exec(cmd(429, {h, 41}) + ", " + cmd(429, {h, -1}));
    EXPECT_NE(new_log().find("Scripterr(4): settextbg: invalid color -1"), std::string::npos);
    EXPECT_EQ(eval(cmd(428, {h})), 41);

    // Flags are normalised: any nonzero value is stored as -1, and the getter turns that into 1
    // for scripts.
    exec(cmd(426, {h, 7}));
    EXPECT_EQ(dat.wrap, -1);
    EXPECT_EQ(eval(cmd(425, {h})), 1);
    exec(cmd(426, {h, 0}));
    EXPECT_EQ(eval(cmd(425, {h})), 0);
    exec(cmd(431, {h, -5}));
    EXPECT_EQ(dat.outline, -1);
    EXPECT_EQ(eval(cmd(430, {h})), 1);

    // A text getter used on a rectangle reports the wrong type and yields 0.
    const int32_t box = make(slRectangle);
    EXPECT_EQ(eval(cmd(423, {box})), 0);
    EXPECT_NE(new_log().find("gettextcolor: slice handle " + std::to_string(box) + " is not text"), std::string::npos);
}

TEST_F(ShapeSliceCommands, GridCommands) {
    // The arguments are width, height, rows and columns. Zero rows is raised to 1, so the grid has
    // at least one row to lay out.
    const int32_t h = eval(cmd(453, {50, 40, 0, 3}));
    ASSERT_GT(h, 0);
    Slice* sl = plotslice(h);
    EXPECT_EQ(sl->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(sl->Width, 50);
    EXPECT_EQ(sl->Height, 40);
    EXPECT_EQ(eval(cmd(458, {h})), 1);
    EXPECT_EQ(eval(cmd(456, {h})), 3);
    // Row and column counts below 1 are ignored by the setters, so the 4 rows and the 3 columns
    // from creation remain.
    exec(cmd(457, {h, 4}) + ", " + cmd(457, {h, 0}) + ", " + cmd(455, {h, -2}));
    EXPECT_EQ(eval(cmd(458, {h})), 4);
    EXPECT_EQ(eval(cmd(456, {h})), 3);
    // As with the text flags, 9 is stored as -1 and read back as 1.
    exec(cmd(459, {h, 9}));
    EXPECT_EQ(GetGridSliceData(sl)->show, -1);
    EXPECT_EQ(eval(cmd(460, {h})), 1);
    exec(cmd(459, {h, 0}));
    EXPECT_EQ(eval(cmd(460, {h})), 0);

    const int32_t box = make(slContainer);
    exec(cmd(455, {box, 2}));
    EXPECT_NE(new_log().find(name(455) + ": slice handle " + std::to_string(box) + " is not a grid"),
              std::string::npos);
}

TEST_F(ShapeSliceCommands, EllipseCommands) {
    // The arguments are width, height, border colour and fill colour. A bad colour does not stop
    // the ellipse from being made; both colours here read back as 0.
    const int32_t h = eval(cmd(510, {20, 20, -1, 300}));
    EXPECT_NE(new_log().find("Scripterr(4): " + name(510) + ": invalid fillcol 300"), std::string::npos);
    ASSERT_GT(h, 0);
    Slice* sl = plotslice(h);
    EXPECT_EQ(sl->Parent, SliceTable.ScriptLayer);
    EXPECT_EQ(sl->Width, 20);
    EXPECT_EQ(eval(cmd(514, {h})), 0);
    EXPECT_EQ(eval(cmd(515, {h})), 0);

    const int32_t e = eval(cmd(510, {8, 6, 5, 6}));
    EXPECT_EQ(eval(cmd(514, {e})), 5);
    EXPECT_EQ(eval(cmd(515, {e})), 6);
    // Each setter gets a good value and then a bad one, so the values read back below show that
    // the refused ones changed nothing.
    exec(cmd(512, {e, 9}) + ", " + cmd(513, {e, 10}) + ", " + cmd(512, {e, 256}) + ", " + cmd(513, {e, -1}));
    // new_log returns just what was logged since its last call, so the text is kept here for two
    // searches.
    const std::string log = new_log();
    EXPECT_NE(log.find("Scripterr(4): " + name(512) + ": invalid bordercol 256"), std::string::npos);
    EXPECT_NE(log.find("Scripterr(4): " + name(513) + ": invalid fillcol -1"), std::string::npos);
    EXPECT_EQ(eval(cmd(514, {e})), 9);
    EXPECT_EQ(eval(cmd(515, {e})), 10);

    // Another type: the setters report, the getters yield nothing.
    const int32_t box = make(slRectangle);
    exec(cmd(512, {box, 9}));
    EXPECT_NE(new_log().find("Scripterr(5): " + name(512) + ": Attempt to use Rectangle slice"), std::string::npos);
    // The setter's report has already been taken from the log above, so the check that follows
    // sees what the getter logged, which is no error.
    EXPECT_EQ(eval(cmd(514, {box})), 0);
    EXPECT_EQ(new_log().find("Scripterr"), std::string::npos);
}

}  // namespace
