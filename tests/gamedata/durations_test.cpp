// durations_test.cpp - play times as text
#include "gamedata/durations.h"

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "support/tempdir.h"

namespace {

// Checks how play times become text: format_duration against a table of patterns, then
// two_digit_text on its own.
class Durations : public TempDirTest {};

TEST_F(Durations, Durations) {
    struct Case { int32_t seconds; const char* pattern; const char* out; };
    // 90061 seconds are one day and 3661 s, so %h gives all 25 hours but %H only 01. The unknown
    // code %Q and a lone final % leave nothing behind.
    const Case cases[] = {
        {3725, "%H:%M:%S", "01:02:05"},
        {3725, "%m min", "62 min"},
        {59, "%Q%S", "59"},
        {125, " %m: %S", " 2: 05"},
        {90061, "%h %H %s", "25 01 90061"},
        {7, "100%% %S%", "100% 07"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_duration(c.seconds, c.pattern), c.out) << c.pattern;
    EXPECT_EQ(two_digit_text(7), "07");
    EXPECT_EQ(two_digit_text(42), "42");
    EXPECT_EQ(two_digit_text(123), "123");
    EXPECT_EQ(two_digit_text(-5), "-5");
    EXPECT_EQ(two_digit_text(-123), "-123");
}

}  // namespace
