// slicecommandhandles_test.cpp - every script command on a slice handle,
// given one that names no slice, reports it, yields nothing and leaves the
// slice tree as it was
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scripts/plotslicehandles.h"
#include "scripts/scriptstate.h"
#include "support/scriptslices.h"
#include "ui/ellipseslices.h"
#include "ui/gameslices.h"
#include "ui/gridslices.h"
#include "ui/rectslices.h"
#include "ui/slicehandles.h"
#include "ui/slices.h"
#include "ui/textslices.h"

namespace {

using SliceCommandHandles = ScriptSliceTest;

// The commands whose first argument is a slice handle.
const int kHandleCommands[] = {
    325, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 367, 368, 372, 373, 384, 385, 386, 387,
    392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 410, 411, 417, 418, 419, 420, 451, 452, 462, 463,
    500, 501, 502, 503, 504, 505, 506, 507, 508, 509,
    374, 375, 376, 377, 378, 379, 380, 381, 382, 383, 527, 528,
    422, 423, 424, 425, 426, 428, 429, 430, 431,
    455, 456, 457, 458, 459, 460,
    512, 513, 514, 515,
};

// Everything a command could change in the tree, slice by slice.
void describe(const Slice* sl, std::string& out) {
    // One entry per sibling, then its children between brackets. The walk covers the given slice,
    // the siblings after it and everything below them, so a caller passes the first slice of a
    // list. A null pointer, such as the child list of a leaf, adds nothing.
    for (; sl; sl = sl->NextSibling) {
        for (int32_t v : {sl->SliceType, sl->X, sl->Y, sl->Width, sl->Height, sl->Visible, sl->Clip, sl->Fill,
                          sl->AlignHoriz, sl->AlignVert, sl->AnchorHoriz, sl->AnchorVert, sl->PaddingTop,
                          sl->PaddingLeft, sl->PaddingBottom, sl->PaddingRight, sl->Extra0, sl->Extra1, sl->Extra2,
                          sl->VelX, sl->VelY, sl->VelTicksX, sl->VelTicksY, sl->TargX, sl->TargY, sl->TargTicks,
                          sl->TableSlot})
            out += std::to_string(v) + ",";
        // The per-kind data getters are handed a non-const pointer. The cast is harmless here
        // because the data is only read.
        Slice* s = const_cast<Slice*>(sl);
        switch (sl->SliceType) {
        case slRectangle: {
            const RectangleSliceData* d = GetRectangleSliceData(s);
            for (int32_t v : {d->style, d->fgcol, d->bgcol, d->border, d->translucent, d->fuzzfactor})
                out += std::to_string(v) + ",";
            break;
        }
        case slText: {
            const TextSliceData* d = GetTextSliceData(s);
            out += d->s + "," + std::to_string(d->col) + "," + std::to_string(d->bgcol) + "," +
                   std::to_string(d->wrap) + "," + std::to_string(d->outline) + ",";
            break;
        }
        case slGrid: {
            const GridSliceData* d = GetGridSliceData(s);
            out += std::to_string(d->rows) + "," + std::to_string(d->cols) + "," + std::to_string(d->show) + ",";
            break;
        }
        case slEllipse: {
            const EllipseSliceData* d = GetEllipseSliceData(s);
            out += std::to_string(d->bordercol) + "," + std::to_string(d->fillcol) + ",";
            break;
        }
        default: break;
        }
        // The brackets record depth. Without them a slice moved from being a child to being the
        // next sibling of its old parent would give the same text, and the change would go
        // unnoticed.
        out += "[";
        describe(sl->FirstChild, out);
        out += "]";
    }
}

std::string tree_state() {
    std::string out;
    describe(SliceTable.Root, out);
    return out;
}

// Runs each listed command with four bad handles and compares the whole tree with a snapshot taken
// beforehand.
TEST_F(SliceCommandHandles, BadHandlesAreReportedAndChangeNothing) {
    // One slice of each kind the commands touch, and a freed one.
    const int32_t live = make(slRectangle, 10, 10);
    make(slText);
    make(slGrid, 5, 5);
    make(slEllipse, 5, 5);
    const int32_t freed = make(slContainer);
    Slice* gone = plotslice(freed);
    DeleteSlice(&gone);
    // Taken after the deletion, so the freed slice is already gone from the text that later states
    // must equal.
    const std::string before = tree_state();

    struct Bad {
        int32_t handle;
        std::string message;
    };
    // Two kinds of report are expected: a number that names no entry is invalid, while a handle
    // whose slice was freed is said to be deleted. The upper bound is read once, here, so the loop
    // below must not make new handles, or bound + 1 could come to name a slice.
    const Bad bads[] = {
        {0, ": invalid slice handle 0"},
        {-1, ": invalid slice handle -1"},
        {plotslices.ubound() + 1, ": invalid slice handle " + std::to_string(plotslices.ubound() + 1)},
        {freed, ": slice handle " + std::to_string(freed) + " has already been deleted"},
    };
    for (int id : kHandleCommands) {
        const std::string name = ScriptSliceTest::name(id);
        // g0 goes from 77 to the command's result, so finding 0 shows that the command yielded
        // nothing and not that the assignment was skipped. g1 is set last and shows that the
        // script ran on past the command.
        for (const Bad& b : bads) {
            // Other arguments valid for every command, the second a live handle.
            run_fresh("do(setvar(&g0, 77), setvar(&g0, " + cmd(id, {b.handle, live, 1, 1}) + "), setvar(&g1, 1))");
            EXPECT_EQ(globals[0], 0) << name << " " << b.handle;
            EXPECT_EQ(globals[1], 1) << name << " " << b.handle;  // no wait
            EXPECT_NE(new_log().find(name + b.message), std::string::npos) << name << " " << b.handle;
        }
        EXPECT_EQ(tree_state(), before) << name;
    }
}

}  // namespace
