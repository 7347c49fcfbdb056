// slicesort_test.cpp - the child sort modes: their keys, and equal keys
// keeping their order
#include "ui/slicesort.h"

#include <algorithm>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

#include "support/slicefixture.h"

namespace {

using SliceSortTest = SliceTest;

// The children's Lookup codes in list order.
std::string order_of(const Slice* sl) {
    std::string out;
    for (const Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) out += static_cast<char>(ch->Lookup);
    return out;
}

TEST_F(SliceSortTest, EachModeSortsByItsKeyKeepingTies) {
    struct Child { char name; int32_t y, sort, height, anchor; };
    // Keys:           Sort  Y   top  centre  bottom
    const Child kids[] = {
        {'A', 5, 2, 10, 0},  // 2    5   5    10      15
        {'B', 5, 1, 4, 2},   // 1    5   1    3       5
        {'C', 3, 2, 20, 1},  // 2    3   -7   3       13
        {'D', 9, 1, 2, 0},   // 1    9   9    10      11
    };
    struct Case { int32_t mode; const char* order; };
    // Modes 1 to 5 use the key columns above from left to right; 0, 6 and -1 leave the list as it
    // was built. Ties show in mode 4: B and C both have centre 3, A and D both 10, and the result
    // BCAD keeps each pair in list order.
    const Case cases[] = {
        {0, "ABCD"}, {1, "BDAC"}, {2, "CABD"}, {3, "CBAD"}, {4, "BCAD"}, {5, "BDCA"}, {6, "ABCD"}, {-1, "ABCD"},
    };
    for (const Case& c : cases) {
        Slice* top = tree();
        for (const Child& k : kids) {
            Slice* sl = NewSliceByType(slContainer, top, k.name);
            sl->Y = k.y;
            sl->Sort = k.sort;
            sl->Height = k.height;
            sl->AnchorVert = k.anchor;
        }
        top->AutoSort = c.mode;
        AutoSortChildren(top);
        EXPECT_EQ(order_of(top), c.order) << "mode " << c.mode;
        expect_consistent(top);
    }
}

TEST_F(SliceSortTest, CustomSortCanResetTheKeys) {
    Slice* top = tree();
    // The keys run against the list order, A 3, B 2, C 1, so a sort that did nothing would leave
    // ABC and fail.
    for (char name : {'A', 'B', 'C'}) NewSliceByType(slContainer, top, name)->Sort = 'D' - name;
    CustomSortChildSlices(top, true);
    EXPECT_EQ(order_of(top), "CBA");
    for (const Slice* ch = top->FirstChild; ch; ch = ch->NextSibling) EXPECT_EQ(ch->Sort, 0);
}

// Many children, many ties, in every starting order: the result is exactly
// that of a stable sort of the keys.
TEST_F(SliceSortTest, LongListsSortStably) {
    // The fixed seed gives the same keys on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // "rotated": in order but for one long run that must move far.
    for (const std::string shape : {"random", "reversed", "nearly", "rotated"}) {
        Slice* top = tree();
        std::vector<std::pair<int32_t, Slice*>> expected;
        for (int i = 0; i < 300; ++i) {
            Slice* sl = NewSlice(top);
            // The keys repeat on purpose: "reversed" falls from 100 to 0 mostly in threes, and
            // "nearly" climbs in pairs with every 25th child pulled back by 9. "rotated" climbs
            // from 25 to 74 over 200 children, then the last 100 hold 0 to 24 and must move in
            // front of them.
            sl->Y = shape == "random"     ? int32_t(rng() % 40)
                    : shape == "reversed" ? (300 - i) / 3
                    : shape == "nearly"   ? i / 2 + (i % 25 == 0 ? -9 : 0)
                                          : (i + 100) % 300 / 4;
            expected.emplace_back(sl->Y, sl);
        }
        // Only the key is compared. The pair's own order would settle ties by pointer value and
        // lose the list order that the test checks.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        YSortChildSlices(top);
        std::vector<Slice*> want;
        for (const auto& e : expected) want.push_back(e.second);
        EXPECT_EQ(children_of(top), want) << shape;
        expect_consistent(top);
    }
}

TEST_F(SliceSortTest, NullAndChildlessSlices) {
    Slice* lone = tree();
    lone->AutoSort = 2;
    AutoSortChildren(lone);
    EXPECT_EQ(lone->FirstChild, nullptr);
    AutoSortChildren(nullptr);
    YSortChildSlices(nullptr);
    CustomSortChildSlices(nullptr, false);
    EdgeYSortChildSlices(nullptr, 0);
    // Each of the four null calls must return and leave its own line in the log, so one read after
    // the last of them is enough.
    const std::string log = read_log();
    for (const char* text : {"AutoSortChildren: null ptr", "YSortChildSlices: null ptr",
                             "CustomSortChildSlices: null ptr", "EdgeYSortChildSlices: null ptr"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
}

}  // namespace
