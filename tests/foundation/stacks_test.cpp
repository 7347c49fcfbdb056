// stacks_test.cpp
#include "foundation/stacks.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "support/exitguard.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

using ::testing::ExitedWithCode;

// Pushes inline the way the interpreter does: reserve, then store.
void push_word(WordStack& s, int32_t w) {
    // Reserving can move the block, so the base pointer is read only after this call.
    reserve_word_stack(s, 1);
    s.base[s.top++] = w;
}

TEST(WordStack, ZeroedStackGrowsInSteps) {
    // A zeroed stack has no block yet, and the first reservation must create it.
    WordStack s{};
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 4000; ++i) {
        push_word(s, i * 7);
        // Records a capacity only when it changes, which leaves one entry for each growth step.
        if (capacities.empty() || capacities.back() != s.capacity) capacities.push_back(s.capacity);
    }
    // The stack grows by 512 words up to 2048 and by 1024 after that.
    EXPECT_EQ(capacities, (std::vector<int32_t>{512, 1024, 1536, 2048, 3072, 4096}));
    for (int32_t i = 0; i < 4000; ++i) ASSERT_EQ(s.base[i], i * 7) << i;  // kept across every move
    free_word_stack(s);
    EXPECT_EQ(s.base, nullptr);
    // A capacity of -1 marks a released stack.
    EXPECT_EQ(s.capacity, -1);
}

TEST(WordStack, OneReservationCoversTheWholeRun) {
    // One reservation may need several growth steps; every word must fit
    // (AddressSanitizer sees a push past the block).
    for (bool initialised : {false, true}) {
        WordStack s{};
        if (initialised) {
            init_word_stack(s);
            EXPECT_EQ(s.capacity, 508);
            // Puts one word below the run, so the reservation must count from the current depth
            // and not from the base.
            push_word(s, -1);
        }
        const int32_t depth = s.top;
        reserve_word_stack(s, 3000);
        EXPECT_GE(s.capacity, depth + 3000);
        // The block is remembered to show that none of the 3000 pushes needs to move it.
        const int32_t* block = s.base;
        for (int32_t i = 0; i < 3000; ++i) s.base[s.top++] = i;
        EXPECT_EQ(s.base, block);
        EXPECT_EQ(s.base[depth + 2999], 2999);
        free_word_stack(s);
    }
}

TEST(WordStack, ReleasedStackStartsOver) {
    WordStack s{};
    init_word_stack(s);
    free_word_stack(s);
    free_word_stack(s);
    // Growth must treat the released state as empty. The first block has 512 words, as for a
    // zeroed stack, and not the 508 of an initialised one.
    push_word(s, 5);
    EXPECT_EQ(s.capacity, 512);
    EXPECT_EQ(s.top, 1);
    EXPECT_EQ(s.base[0], 5);
    free_word_stack(s);
}

TEST(WordStack, SetStackPositionWithinDepth) {
    WordStack s{};
    for (int32_t i = 0; i < 10; ++i) push_word(s, i);
    setstackposition(s, 10);  // the current depth: no change
    EXPECT_EQ(s.top, 10);
    setstackposition(s, 3);
    EXPECT_EQ(s.top, 3);
    // The words above the new top are abandoned, so this push overwrites slot 3.
    push_word(s, 42);
    EXPECT_EQ(s.base[3], 42);
    setstackposition(s, 0);
    EXPECT_EQ(s.top, 0);
    free_word_stack(s);
}

class WordStackDeath : public TempDirTest {};

TEST_F(WordStackDeath, SetStackPositionOutsideDepthIsFatal) {
    CaptureScreens screens;
    WordStack s{};
    for (int32_t i = 0; i < 4; ++i) push_word(s, i);
    // With four words on the stack, positions 0 to 4 are accepted. One step outside on either side
    // ends the program.
    EXPECT_PROGRAM_EXIT(setstackposition(s, 5), 1, "setstackposition invalid, 5");
    EXPECT_PROGRAM_EXIT(setstackposition(s, -1), 1, "setstackposition invalid, -1");
    free_word_stack(s);
}

TEST_F(WordStackDeath, ImpossibleReservationIsFatal) {
    CaptureScreens screens;
    WordStack s{};
    push_word(s, 1);
    // One word plus INT32_MAX does not fit in 32 bits. The sum must not wrap to a negative size
    // that looks as if it already fits.
    EXPECT_PROGRAM_EXIT(reserve_word_stack(s, INT32_MAX), 1, "out of memory");
    free_word_stack(s);
}

class ValueStackTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The value stack is shared by the whole program, so each test creates it afresh and
        // releases it before the base class cleans up.
        create_value_stack();
    }
    void TearDown() override {
        free_value_stack();
        TempDirTest::TearDown();
    }
};

TEST_F(ValueStackTest, SixteenBitValuesAreCutAndSignExtended) {
    // Only the low 16 bits are stored, and they are read back as signed: 70000 - 65536 gives 4464,
    // and 0xFFFF gives -1.
    const struct { int32_t pushed, popped; } cases[] = {
        {0xFFFF, -1}, {70000, 4464}, {-32768, -32768}, {32767, 32767}, {-70000, -4464},
    };
    for (const auto& c : cases) {
        push_value16(c.pushed);
        EXPECT_EQ(value_stack_depth(), 2);
        EXPECT_EQ(pop_value16(), c.popped) << c.pushed;
    }
}

TEST_F(ValueStackTest, MixedWidthsComeBackInReverse) {
    push_value16(1);
    push_value32(0x12345678);
    push_value16(-2);
    push_value32(INT32_MIN);
    // Depth is counted in bytes: 2 + 4 + 2 + 4. The stack keeps no record of widths, so values
    // must be popped with the widths they were pushed with, in reverse.
    EXPECT_EQ(value_stack_depth(), 12);
    EXPECT_EQ(pop_value32(), INT32_MIN);
    EXPECT_EQ(pop_value16(), -2);
    EXPECT_EQ(pop_value32(), 0x12345678);
    EXPECT_EQ(pop_value16(), 1);
    EXPECT_EQ(value_stack_depth(), 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ValueStackTest, UnderflowLeavesTheStack) {
    EXPECT_EQ(pop_value16(), 0);
    push_value16(-5);
    // Two bytes are present but four are needed. The pop is refused as a whole and the value stays
    // for the 16-bit pop below.
    EXPECT_EQ(pop_value32(), 0);
    EXPECT_EQ(value_stack_depth(), 2);
    EXPECT_EQ(pop_value16(), -5);
    EXPECT_EQ(read_log(), "underflow\r\nunderflow\r\n");
}

TEST_F(ValueStackTest, PeekReadsOnlyWithinTheData) {
    push_value32(7);
    push_value32(9);
    // The index counts 32-bit values back from the top, so -1 is the newest.
    EXPECT_EQ(peek_value32(-1), 9);
    EXPECT_EQ(peek_value32(-2), 7);
    EXPECT_EQ(peek_value32(-3), 0);  // below the base
    EXPECT_EQ(peek_value32(0), 0);   // at the top
    EXPECT_EQ(peek_value32(1), 0);
    // Four times this index does not fit in 32 bits, so it must be rejected before it can wrap to
    // an offset inside the data.
    EXPECT_EQ(peek_value32(INT32_MIN), 0);
    push_value16(3);  // the 32-bit values now lie 2 bytes off the 4-byte grid
    // With the low byte stored first, the last four bytes are 00 00 from the 9 and 03 00 from the
    // 3.
    EXPECT_EQ(peek_value32(-1), 3 << 16);  // the high half of 9, then the 3
    EXPECT_EQ(value_stack_depth(), 10);
}

TEST_F(ValueStackTest, GrowsPastTheFirstBlock) {
    // At four bytes each, this comes to the 80000 bytes checked below.
    for (int32_t i = 0; i < 20000; ++i) push_value32(i * 3 - 100);
    EXPECT_EQ(value_stack_depth(), 80000);
    for (int32_t i = 19999; i >= 0; --i) ASSERT_EQ(pop_value32(), i * 3 - 100) << i;
    EXPECT_EQ(read_log(), "");
}

TEST_F(ValueStackTest, SecondReleaseDoesNothing) {
    expect_logged_errors();  // popping the empty stack is logged
    push_value32(1);
    free_value_stack();
    free_value_stack();
    EXPECT_EQ(value_stack_depth(), 0);
    EXPECT_EQ(pop_value32(), 0);
    // Creating the stack again after a release must give an empty, working one, which TearDown
    // then frees.
    create_value_stack();
    push_value32(2);
    EXPECT_EQ(pop_value32(), 2);
}

}  // namespace
