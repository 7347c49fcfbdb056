// slicefixture.h - slice trees made in a test and deleted afterwards, the
// script-error reports they cause, and a slice type that paints its rectangle
#pragma once
#include <string>
#include <vector>

#include "foundation/services.h"
#include "presentation/drawing.h"
#include "support/pagesfixture.h"
#include "ui/gameslices.h"
#include "ui/slicehandles.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

struct SliceReport {
    std::string text;
    int level;
};

// What report_script_or_debug was given while a SliceTest runs.
inline std::vector<SliceReport>& slice_reports() {
    static std::vector<SliceReport> reports;
    return reports;
}

// The slice type the tests draw with: fills its rectangle with the colour in Extra0.
inline void paint_rect(Slice* sl, int32_t page) {
    rectangle_page(sl->ScreenX, sl->ScreenY, sl->Width, sl->Height, sl->Extra0, page);
}

// Every slice made through tree() or made under one is deleted afterwards,
// as is the game's tree; the handle table is emptied. Base makes the video
// pages fresh (PagesTest), or more besides (UiTest: fonts, UI colours).
template <typename Base>
class SliceFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        slice_reports().clear();
        script_hooks.report_script_or_debug = [](const std::string& text, int level) {
            slice_reports().push_back({text, level});
        };
    }
    void TearDown() override {
        for (Slice*& sl : roots) DeleteSlice(&sl);
        DestroyGameSlices(0);
        for (int i = plotslices.lbound(); i <= plotslices.ubound(); ++i) plotslices[i] = nullptr;
        ScreenSlice->Width = 320;
        ScreenSlice->Height = 200;
        SliceDrawOffsetX = SliceDrawOffsetY = 0;
        Base::TearDown();
    }
    // A parentless slice of the type, deleted after the test.
    Slice* tree(int32_t type = slContainer) { return roots.emplace_back(NewSliceByType(type)); }
    // A child that paints colour over its rectangle.
    static Slice* painter(Slice* parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
        Slice* sl = NewSliceByType(slContainer, parent);
        sl->X = x;
        sl->Y = y;
        sl->Width = w;
        sl->Height = h;
        sl->Extra0 = colour;
        sl->Draw = paint_rect;
        return sl;
    }
    static std::vector<Slice*> children_of(const Slice* sl) {
        std::vector<Slice*> out;
        for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) out.push_back(ch);
        return out;
    }
    // Each child's back link, parent link and the count agree with the list.
    static void expect_consistent(const Slice* sl) {
        int n = 0;
        const Slice* prev = nullptr;
        for (const Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling, ++n) {
            EXPECT_EQ(ch->Parent, sl);
            EXPECT_EQ(ch->PrevSibling, prev);
            prev = ch;
            expect_consistent(ch);
        }
        EXPECT_EQ(sl->NumChildren, n);
    }
    std::vector<Slice*> roots;
};

using SliceTest = SliceFixture<PagesTest>;
