// moneycommands_test.cpp - the party's money as scripts change it: never
// below 0 nor above the most the party can hold, whatever the amount
#include "scripts/moneycommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/party.h"
#include "support/commandfixture.h"

namespace {

class MoneyCommands : public CommandTest {
protected:
    void TearDown() override {
        gold = 0;
        CommandTest::TearDown();
    }
};

TEST_F(MoneyCommands, EachCommandOnAnAmount) {
    struct Case {
        int32_t held;
        const char* command;
        int32_t value;  // what the command yields
        int32_t after;
    };
    const Case cases[] = {
        {100, "cmd20(50)", 0, 150},
        {1999999990, "cmd20(50)", 0, 2000000000},  // held at the most
        {2000000000, "cmd20(2147483647)", 0, 2000000000},
        {100, "cmd20(-500)", 0, 0},
        {100, "cmd21(30)", 0, 70},
        {100, "cmd21(101)", 0, 0},  // more than held leaves none
        {100, "cmd21(-2147483648)", 0, 2000000000},
        {100, "cmd22(100)", -1, 0},
        {100, "cmd22(101)", 0, 100},  // not paid: unchanged
        {100, "cmd22(0)", -1, 100},
        {100, "cmd22(-2147483648)", -1, 2000000000},
        {0, "cmd22(2147483647)", 0, 0},
        {1234, "cmd249()", 1234, 1234},
        {100, "cmd250(7)", 0, 7},
        {100, "cmd250(0)", 0, 0},
        {100, "cmd250(-1)", 0, 100},  // ignored
        {100, "cmd250(2147483647)", 0, 2000000000},
    };
    for (const Case& c : cases) {
        gold = c.held;
        EXPECT_EQ(value(c.command), c.value) << c.held << " " << c.command;
        EXPECT_EQ(gold, c.after) << c.held << " " << c.command;
    }
    EXPECT_EQ(read_log(), "");
}

}  // namespace
