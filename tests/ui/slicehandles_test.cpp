// slicehandles_test.cpp
#include "ui/slicehandles.h"

#include <gtest/gtest.h>

namespace {

// Checks that plotslices is indexed from 1 through 64, with all entries initially null.
TEST(SliceHandles, StartFreeFromOne) {
    EXPECT_EQ(plotslices.lbound(), 1);
    EXPECT_EQ(plotslices.ubound(), 64);
    for (int i = 1; i <= 64; ++i) EXPECT_EQ(plotslices[i], nullptr);
}

}  // namespace
