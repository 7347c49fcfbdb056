// boundedarrayroutines_test.cpp
#include "foundation/boundedarrayroutines.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace {

// The upper bound follows from the count: four values from lo = 2 occupy 2 to 5.
IntArray ints(int lo, const std::vector<int32_t>& values) {
    IntArray a(lo, lo + static_cast<int>(values.size()) - 1);
    for (size_t i = 0; i < values.size(); ++i) a[lo + static_cast<int>(i)] = values[i];
    return a;
}

// Reads from the lower bound, so for an array grown from the empty form the element at -1 is
// included.
std::vector<int32_t> values(const IntArray& a) {
    std::vector<int32_t> v;
    for (int i = a.lbound(); i <= a.ubound(); ++i) v.push_back(a[i]);
    return v;
}

TEST(IntArray, FillToLastOrUpperBound) {
    IntArray a = ints(2, {1, 1, 1, 1});
    // The second argument is the last index filled, not a count: with elements 2 to 5, a 3 changes
    // two of them. The -1 below stands for the upper bound.
    int_array_fill(a, 3, 9);
    EXPECT_EQ(values(a), (std::vector<int32_t>{9, 9, 1, 1}));
    int_array_fill(a, -1, 4);
    EXPECT_EQ(values(a), (std::vector<int32_t>{4, 4, 4, 4}));
    int_array_fill(a, 50, 6);  // never past the upper bound
    EXPECT_EQ(values(a), (std::vector<int32_t>{6, 6, 6, 6}));
}

TEST(IntArray, AppendToEmptyFormAndFind) {
    IntArray a;  // -1..-1: empty
    EXPECT_EQ(a.ubound(), -1);
    // The empty form already has an element at -1. Appending adds after the upper bound, so the
    // first value lands at 0 and three values end at 2.
    for (int v : {7, 3, 7}) int_array_append(a, v);
    EXPECT_EQ(a.lbound(), -1);
    EXPECT_EQ(a.ubound(), 2);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(int_array_find(a, 3), 1);
    // With 7 at both 0 and 2, the lower index is returned.
    EXPECT_EQ(int_array_find(a, 7), 0);
    EXPECT_EQ(int_array_find(a, 8), -1);

    StrArray s;
    str_array_append(s, "BROWSE.TXT");
    str_array_append(s, "x");
    EXPECT_EQ(str_array_find_nocase(s, "Browse.txt"), 0);
    EXPECT_EQ(str_array_find_nocase(s, "X"), 1);
    // Case is ignored but the whole text must match; a prefix is not enough.
    EXPECT_EQ(str_array_find_nocase(s, "browse.tx"), -1);

    IntStrArray p;
    intstr_array_append(p, 5, "five");
    EXPECT_EQ(p.ubound(), 0);
    EXPECT_EQ(p[0].num, 5);
    EXPECT_EQ(p[0].str, "five");
}

TEST(IntArray, RemoveNeverBelowLowerBound) {
    struct Case { int lo; std::vector<int32_t> in; int32_t value; std::vector<int32_t> want; };
    // An array keeps at least one element, so when every value matches, one stays behind: {5, 5}
    // becomes {5}. A caller cannot take the value's absence for granted after removing it.
    const Case cases[] = {
        {0, {5, 5, 1}, 5, {1}},
        {0, {5}, 5, {5}},
        {0, {5, 5}, 5, {5}},
        {0, {1, 5, 2, 5}, 5, {1, 2}},
        {0, {1, 2}, 9, {1, 2}},
        {3, {5, 1, 5}, 5, {1}},
    };
    for (const Case& c : cases) {
        IntArray a = ints(c.lo, c.in);
        int_array_remove(a, c.value);
        EXPECT_EQ(a.lbound(), c.lo);
        EXPECT_EQ(values(a), c.want);
    }
}

// The key is not the first member and a string follows it, so a sort that ignored the given start
// address or the record size would read the wrong bytes.
struct Record {
    int32_t before;
    int32_t key;
    std::string name;
};

TEST(SortIndices, ByKeyIsStable) {
    const std::vector<int32_t> keys = {3, 1, 3, 0};
    IntArray out(0, 3);
    // Sorting writes indices and leaves the keys alone. The 3s at indices 0 and 2 stay in that
    // order, after index 3 (key 0) and index 1 (key 1).
    sort_indices_by_key(out, keys.data(), 4, sizeof(int32_t));
    EXPECT_EQ(values(out), (std::vector<int32_t>{3, 1, 0, 2}));

    // Keys inside records, count 0 taking the output's size.
    std::vector<Record> recs = {{0, 5, ""}, {0, -2, ""}, {0, 5, ""}, {0, 5, ""}, {0, INT32_MIN, ""}};
    IntArray idx(0, 4);
    // INT32_MIN must come first; a comparison made by subtracting keys would overflow on it.
    sort_indices_by_key(idx, &recs[0].key, 0, sizeof(Record));
    EXPECT_EQ(values(idx), (std::vector<int32_t>{4, 1, 0, 2, 3}));
}

TEST(SortIndices, IntAndStringKeys) {
    std::vector<Record> recs = {{0, 40, "b"}, {0, -7, "\xe9t\xe9"}, {0, 12, "ab"}, {0, 3, "a"}};
    IntArray out;  // grown to hold the indices
    sort_indices_int(out, &recs[0].key, 4, sizeof(Record));
    EXPECT_EQ(out.lbound(), -1);  // the placeholder at -1 stays
    // The leading 0 is the element at -1. The sorted indices 1, 3, 2, 0 follow from position 0,
    // for the keys -7, 3, 12 and 40.
    EXPECT_EQ(values(out), (std::vector<int32_t>{0, 1, 3, 2, 0}));

    IntArray byname(0, 3);
    sort_indices_str(byname, &recs[0].name, 4, sizeof(Record));
    // Bytes compare unsigned, so 0xE9 sorts after the letters; a prefix first.
    EXPECT_EQ(values(byname), (std::vector<int32_t>{3, 2, 0, 1}));
}

TEST(InvertPermutation, InverseOrUnchanged) {
    IntArray a = ints(0, {2, 0, 1});
    // An entry a[i] = v becomes a[v] = i: here a[0] = 2 puts 0 at index 2. Inverting twice
    // therefore restores the start.
    invert_permutation(a);
    EXPECT_EQ(values(a), (std::vector<int32_t>{1, 2, 0}));
    invert_permutation(a);
    EXPECT_EQ(values(a), (std::vector<int32_t>{2, 0, 1}));
}

class InvertBad : public TempDirTest {};

TEST_F(InvertBad, NotAPermutationIsLeftAlone) {
    // Three ways to fail: 3 is above the last index, 1 occurs twice, and -1 is below 0. The array
    // must be checked before being changed, since a half-made inverse could not be undone.
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{0, 3, 1}, std::vector<int32_t>{1, 1, 0},
                                           std::vector<int32_t>{-1, 0, 1}}) {
        IntArray a = ints(0, bad);
        invert_permutation(a);
        EXPECT_EQ(values(a), bad);
    }
    EXPECT_NE(read_log().find("invert_permutation: not a permutation"), std::string::npos);
}

TEST(CompareRoutines, Table) {
    int32_t a = -5, b = 7, c = 7;
    EXPECT_EQ(compare_ints(&a, &b), -1);
    EXPECT_EQ(compare_ints(&b, &a), 1);
    EXPECT_EQ(compare_ints(&b, &c), 0);

    struct Case { std::string x, y; int want; };
    const Case cases[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"", "", 0}, {"same", "same", 0}, {"\xff", "a", 1}, {"a", "\x80", -1},
        {std::string("a\0b", 3), std::string("a\0c", 3), -1},  // texts carry any byte
    };
    // Lengths count as well as bytes: a text that is a prefix of the other sorts first, and a zero
    // byte does not end the comparison.
    for (const Case& t : cases) EXPECT_EQ(compare_zstrings(&t.x, &t.y), t.want) << t.x << " vs " << t.y;
    std::string s = "x";
    EXPECT_LT(compare_zstrings(static_cast<const void*>(nullptr), &s), 0);  // a missing text sorts first
    EXPECT_GT(compare_zstrings(&s, static_cast<const void*>(nullptr)), 0);
}

}  // namespace
