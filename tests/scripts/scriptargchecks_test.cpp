// scriptargchecks_test.cpp
#include "scripts/scriptargchecks.h"

#include <functional>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"

namespace {

// Checks the argument tests that script commands make before they use a number. The validators
// give a bool and, for a bad value, one log line; the range check they are compared with accepts
// both ends of its range. Outside a command the place for the command's name stays empty, hence
// the bare colon after the level in the expected lines.
class ScriptArgChecks : public ScriptTest {};

TEST_F(ScriptArgChecks, RangeChecks) {
    struct Case {
        int32_t value, lo, hi;
        const char* context;
        bool use_scripterr;
        bool valid;
        const char* logged;
    };
    // Without use_scripterr the line loses its Scripterr(4) prefix but keeps context and value.
    const Case cases[] = {
        {0, 0, 5, "", true, true, ""},
        {5, 0, 5, "", true, true, ""},
        {6, 0, 5, "", true, false, "Scripterr(4): : invalid thing 6\r\n"},
        {-1, 0, 5, "setthing", true, false, "Scripterr(4): setthing: invalid thing -1\r\n"},
        {-1, 0, 5, "setthing", false, false, "setthing: invalid thing -1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The log only grows here, so each case compares just what was added after this point.
        const size_t before = read_log().size();
        EXPECT_EQ(check_range_arg(c.value, c.lo, c.hi, "thing", c.context, c.use_scripterr, 4), c.valid);
        EXPECT_EQ(read_log().substr(before), c.logged);
    }
}

TEST_F(ScriptArgChecks, InsideACommandTheMessageNamesIt) {
    // The context is empty here too, but a command is running, so its name fills the gap; 9 lies
    // outside 1 to 3.
    register_script_command(600, [] { check_range_arg(script_args[0], 1, 3, "frame", "", true, 2); });
    script(1, "do(cmd600(9))");
    run_script(1);
    EXPECT_EQ(read_log(), "Scripterr(2): cmd600: invalid frame 9\r\n");
}

TEST_F(ScriptArgChecks, Validators) {
    // Set above 32000 so that the fixed ceiling on item ids decides: 32000 passes and 32001 fails
    // although the maximum says 40000. The check at the end sets 10, and then the game's own
    // maximum refuses 11.
    gen[genMaxItem] = 40000;
    gen[genMaxFormation] = 5;
    struct Case {
        const char* what;
        std::function<bool()> check;
        bool valid;
        const char* logged;
    };
    // The second argument of valid_hero_party_slot is the lowest slot allowed, and that of
    // valid_plotstring_id is the error level, which is why string 100 logs Scripterr(3).
    const Case cases[] = {
        {"item 32000", [] { return valid_item_id(32000); }, true, ""},
        {"item 32001 beyond what an item id can be", [] { return valid_item_id(32001); }, false,
         "Scripterr(4): : invalid item ID 32001\r\n"},
        {"item -1", [] { return valid_item_id(-1); }, false, "Scripterr(4): : invalid item ID -1\r\n"},
        {"party slot 40", [] { return valid_hero_party_slot(40, 0); }, true, ""},
        {"party slot 41", [] { return valid_hero_party_slot(41, 0); }, false,
         "Scripterr(4): : invalid hero party slot 41\r\n"},
        {"party slot -1 allowed", [] { return valid_hero_party_slot(-1, -1); }, true, ""},
        {"party slot -1", [] { return valid_hero_party_slot(-1, 0); }, false,
         "Scripterr(4): : invalid hero party slot -1\r\n"},
        {"string 99", [] { return valid_plotstring_id(99, 3); }, true, ""},
        {"string 100", [] { return valid_plotstring_id(100, 3); }, false, "Scripterr(3): : invalid string ID 100\r\n"},
        {"formation 5", [] { return valid_formation_id(5); }, true, ""},
        {"formation 6", [] { return valid_formation_id(6); }, false, "Scripterr(4): : invalid formation ID 6\r\n"},
        {"formation slot 7", [] { return valid_formation_slot(5, 7); }, true, ""},
        {"formation slot 8", [] { return valid_formation_slot(5, 8); }, false,
         "Scripterr(4): : invalid formation slot 8\r\n"},
        {"a bad formation checks no slot", [] { return valid_formation_slot(6, 8); }, false,
         "Scripterr(4): : invalid formation ID 6\r\n"},
        {"zone 0", [] { return valid_zone_id(0); }, false, "Scripterr(5): : invalid zone ID 0\r\n"},
        {"zone 9999", [] { return valid_zone_id(9999); }, true, ""},
        {"zone 10000", [] { return valid_zone_id(10000); }, false, "Scripterr(5): : invalid zone ID 10000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = read_log().size();
        EXPECT_EQ(c.check(), c.valid);
        EXPECT_EQ(read_log().substr(before), c.logged);
    }
    gen[genMaxItem] = 10;
    EXPECT_FALSE(valid_item_id(11));
}

}  // namespace
