// tags_test.cpp - tag numbers, tag conditions and the one-time range
#include "field/tags.h"

#include <climits>

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "support/fieldstate.h"

namespace {

using Tags = FieldTest;

TEST_F(Tags, ConditionsRead) {
    set_tag(5, -1);
    struct Case {
        int32_t t;
        int32_t dflt;
        int32_t expected;
    };
    const Case cases[] = {
        {0, -1, -1}, {0, 0, 0},   // no condition: the caller's default
        {1, -1, 0},               // never
        {-1, 0, -1},              // always
        {5, 0, -1}, {-5, 0, 0},   // tag 5 is on
        {6, -1, 0}, {-6, 0, -1},  // tag 6 is off
    };
    for (const Case& c : cases) EXPECT_EQ(istag(c.t, c.dflt), c.expected) << c.t << " default " << c.dflt;
}

TEST_F(Tags, WritesAndAppliedConditions) {
    struct Case {
        int32_t t;
        int32_t value;
        int32_t tag5_after;  // tag 5 starts off in each case
    };
    const Case cases[] = {
        {5, 4444, -1},  {-5, 4444, 0},    // applying a condition
        {5, -1, -1},    {-5, -1, -1},     // a value stores on tag |t| whatever the sign
        {5, 7, -1},     {5, 0, 0},
    };
    for (const Case& c : cases) {
        clear_tags();
        set_tag(c.t, c.value);
        EXPECT_EQ(istag(5, 0), c.tag5_after) << c.t << " := " << c.value;
    }
    set_tag(5, -1);
    set_tag(-5, 4444);
    EXPECT_EQ(istag(5, 0), 0);

    // 0, 1 and -1 change nothing, as conditions or as tags.
    for (int32_t t : {0, 1, -1})
        for (int32_t value : {4444, -1, 0}) set_tag(t, value);
    EXPECT_EQ(tags[0], 0);
    EXPECT_EQ(istag(1, 0), 0);
}

TEST_F(Tags, NumbersBeyondMaxTagAreOneTimeTags) {
    ASSERT_EQ(readbit(gen, genBits2, genbit2ManyTags), 0);
    set_tag(1002, -1);
    EXPECT_EQ(readbit(onetime, 0, 2), 1);
    EXPECT_EQ(readbit(tags, 0, 1002), 0);
    EXPECT_EQ(istag(1002, 0), -1);
    EXPECT_EQ(istag(-1002, 0), 0);
    set_tag(-1002, 4444);
    EXPECT_EQ(readbit(onetime, 0, 2), 0);

    // One-time tags 0 and 1 are never stored, like tags 0 and 1.
    for (int32_t t : {1000, 1001, -1000, -1001}) {
        set_tag(t, -1);
        set_tag(t, 4444);
    }
    EXPECT_EQ(onetime[0], 0);
    EXPECT_EQ(istag(1000, -1), -1);
    EXPECT_EQ(istag(1001, -1), 0);
    EXPECT_EQ(istag(-1001, 0), -1);

    set_tag(999, -1);
    EXPECT_EQ(readbit(tags, 0, 999), 1);

    // The large range: 16000 tags, one-time tags after them.
    setbit(gen, genBits2, genbit2ManyTags, 1);
    set_tag(15999, -1);
    EXPECT_EQ(readbit(tags, 0, 15999), 1);
    set_tag(16002, -1);
    EXPECT_EQ(readbit(onetime, 0, 2), 1);
    EXPECT_EQ(istag(1002, 0), 0) << "now an ordinary tag";
    setbit(gen, genBits2, genbit2ManyTags, 0);
}

TEST_F(Tags, NumbersBeyondTheSetsReadTheDefaultAndWriteNothing) {
    for (int32_t t : {INT32_MIN, INT32_MAX, -INT32_MAX, 1000 + 16016, 17016 + 5}) {
        set_tag(t, -1);
        set_tag(t, 4444);
        EXPECT_EQ(istag(t, -1), -1) << t;
        EXPECT_EQ(istag(t, 0), 0) << t;
    }
    for (int i = 0; i < kTagWords; ++i) {
        ASSERT_EQ(tags[i], 0) << i;
        ASSERT_EQ(onetime[i], 0) << i;
    }
    // The last bit of the one-time set is still there.
    set_tag(1000 + 16015, -1);
    EXPECT_EQ(readbit(onetime, 0, 16015), 1);
}

TEST_F(Tags, BitRulesOnASetOfItsOwn) {
    IntArray set(0, 1);  // bits 0..31
    set_tag_bit(set, 20, -1);
    EXPECT_EQ(read_tag_bit(set, 20, 0), -1);
    EXPECT_EQ(read_tag_bit(set, -20, 0), 0);
    set_tag_bit(set, -20, 4444);
    EXPECT_EQ(read_tag_bit(set, 20, 0), 0);
    set_tag_bit(set, 32, -1);  // beyond: not written
    EXPECT_EQ(read_tag_bit(set, 32, -1), -1);
    EXPECT_EQ(read_tag_bit(set, 32, 0), 0);
    EXPECT_EQ(set[0], 0);
    EXPECT_EQ(set[1], 0);
    set[0] = 0x10000;  // bits above 16 of an element are not tags, and stay
    set_tag_bit(set, 3, -1);
    EXPECT_EQ(set[0], 0x10008);
}

TEST_F(Tags, AMaskClearsWhatSetTagWouldClear) {
    TagMask mask;
    tag_mask_reset(mask);
    for (int32_t t : {7, -9, 1005, 1, 0, 1000, INT32_MIN}) tag_mask_add(mask, t);
    for (int32_t t : {6, 7, 8, 9, 1004, 1005}) set_tag(t, -1);
    tags[0] |= 0x30000;
    clear_masked_tags(mask);
    EXPECT_EQ(istag(6, 0), -1);
    EXPECT_EQ(istag(7, 0), 0);
    EXPECT_EQ(istag(8, 0), -1);
    EXPECT_EQ(istag(9, 0), 0);
    EXPECT_EQ(istag(1004, 0), -1);
    EXPECT_EQ(istag(1005, 0), 0);
    EXPECT_EQ(tags[0] & 0x30000, 0x30000);
}

}  // namespace
