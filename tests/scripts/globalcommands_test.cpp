// globalcommands_test.cpp - globals by a computed index, the words of the
// general data, and the play-time clock read by scripts
#include "scripts/globalcommands.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "scripts/scriptstate.h"
#include "support/commandfixture.h"

namespace {

// Checks the commands that reach the script globals by a computed index, the words of gen and the
// play time. Each test runs an expression through the command fixture, then compares globals or
// gen and the log. The two kinds of index differ when out of range: one for a global is reported,
// one for gen is ignored in silence.
class GlobalCommands : public CommandTest {};

TEST_F(GlobalCommands, ReadAndWriteAGlobalByItsIndex) {
    // add(1, 2) makes index 3, which gets 5; both written values are then read back into globals 1
    // and 2.
    run_fresh("do(cmd115(16383, 77), cmd115(add(1, 2), 5), setvar(&g1, cmd114(16383)), setvar(&g2, cmd114(add(1, 2))))");
    EXPECT_EQ(globals[16383], 77);
    EXPECT_EQ(globals[1], 77);
    EXPECT_EQ(globals[2], 5);
    EXPECT_EQ(read_log(), "");
}

TEST_F(GlobalCommands, AnIndexOutOfRangeIsReported) {
    EXPECT_EQ(value("cmd114(16384)"), 0);
    run_commands("cmd115(-1, 9)");
    EXPECT_EQ(read_log(),
              "Scripterr(5): readglobal: Cannot read global 16384. Out of range\r\n"
              "Scripterr(5): writeglobal: Cannot write global -1. Out of range\r\n");
}

TEST_F(GlobalCommands, GeneralDataWithinItsBounds) {
    gen[genMaxHero] = 12;
    EXPECT_EQ(value("cmd147(35)"), 12);
    run_commands("cmd148(35, 40)");
    EXPECT_EQ(gen[genMaxHero], 40);
    // Taken from gen itself, so the test holds whatever its size.
    const int last = gen.ubound();
    run_commands("cmd148(" + std::to_string(last) + ", 3)");
    EXPECT_EQ(gen[last], 3);
    // Beyond the bounds: nothing, and no message.
    run_commands("cmd148(" + std::to_string(last + 1) + ", 3), cmd148(-1, 3)");
    EXPECT_EQ(gen.ubound(), last);
    EXPECT_EQ(value("cmd147(" + std::to_string(last + 1) + ")"), 0);
    EXPECT_EQ(value("cmd147(-1)"), 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(GlobalCommands, PlayTime) {
    gen[genDays] = 3;
    gen[genHours] = 14;
    gen[genMinutes] = 59;
    EXPECT_EQ(value("cmd92()"), 3);
    EXPECT_EQ(value("cmd93()"), 14);
    EXPECT_EQ(value("cmd94()"), 59);
}

}  // namespace
