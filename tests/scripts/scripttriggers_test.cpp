// scripttriggers_test.cpp - game events queueing scripts, and starting them
// at once from inside a script command
#include "scripts/scripttriggers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/fieldhooks.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "scripts/commandtable.h"
#include "scripts/scriptentries.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttick.h"
#include "support/exitguard.h"
#include "support/namerecords.h"
#include "support/scriptfixture.h"

namespace {

constexpr int kTriggerProbe = 600;  // triggers script 9 with argument 5 from inside a command

// A script that appends its digit to global 0.
std::string appends(int digit) { return "do(setvar(&g0, add(multiply(g0, 10), " + std::to_string(digit) + ")))"; }


class ScriptTriggers : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        makedir(workingdir);
        tick_count = 0;
    }
};

TEST_F(ScriptTriggers, TriggersQueuedInOneTickRunLastFirst) {
    for (int id = 1; id <= 3; ++id) script(id, appends(id));
    for (int id = 1; id <= 3; ++id) trigger_script(id, true, "NPC", "");
    EXPECT_EQ(queued_triggers.size(), 3u);
    EXPECT_EQ(globals[0], 0);  // nothing runs outside the script tick
    run_script_tick();
    EXPECT_EQ(globals[0], 321);
    EXPECT_TRUE(queued_triggers.empty());
    EXPECT_EQ(active_script, -1);
}

TEST_F(ScriptTriggers, ASecondUseOfOneScriptInATickIsRefusedUnlessAllowed) {
    script(5, "do(inc(&g1, 1))");
    for (bool allowed : {false, true}) {
        globals[1] = 0;
        setbit(gen, genBits, genbitAllowDoubleTriggers, allowed);
        trigger_script(5, true, "NPC", "");
        trigger_script(5, true, "NPC", "");
        run_script_tick();
        EXPECT_EQ(globals[1], allowed ? 2 : 1) << allowed;
    }
    // Without the check (a timer) the second always starts.
    setbit(gen, genBits, genbitAllowDoubleTriggers, 0);
    globals[1] = 0;
    trigger_script(5, false, "timer", "");
    trigger_script(5, false, "timer", "");
    run_script_tick();
    EXPECT_EQ(globals[1], 2);
}

TEST_F(ScriptTriggers, ArgumentsReachTheScript) {
    script(4, "vars 2\ndo(setvar(&g0, add(multiply(l0, 100), l1)))");
    trigger_script(4, true, "NPC", "");
    trigger_script_arg(0, 7, "arg");
    trigger_script_arg(1, 9, "npcref");
    run_script_tick();
    EXPECT_EQ(globals[0], 709);
}

TEST_F(ScriptTriggers, ACommandsTriggerStartsAtOnceOnTopOfItsScript) {
    static int32_t on_top_after = -1;
    register_script_command(kTriggerProbe, [] {
        trigger_script(9, true, "textbox", "");
        trigger_script_arg(0, 5, "");
        on_top_after = active_script;
    });
    script(9, "vars 1\ndo(setvar(&g1, l0))");
    script(1, "do(cmd600(), setvar(&g2, add(g1, 1)))");
    trigger_script(1, true, "NPC", "");
    run_script_tick();
    EXPECT_EQ(on_top_after, 1);  // the triggered script was on top when the command returned
    EXPECT_EQ(globals[1], 5);
    EXPECT_EQ(globals[2], 6);  // the triggered script ran before its cause went on
    EXPECT_FALSE(last_trigger_failed);
}

// With the trigger log on, a script a command triggers waits in the pending
// state until its log line (with its arguments) is written.
TEST_F(ScriptTriggers, WithTheTriggerLogOnACommandsTriggerIsLoggedBeforeItRuns) {
    static std::vector<std::string> logged;
    logged.clear();
    script_entries.trigger_log_on = [] { return true; };
    script_entries.log_pending_trigger = [] {
        const QueuedTrigger* t = last_trigger_record();
        logged.push_back(t ? t->kind + " " + t->logtext : "none");
    };
    script_entries.log_script_triggered = [](const QueuedTrigger& t) { logged.push_back("queued " + t.logtext); };
    register_script_command(kTriggerProbe, [] {
        trigger_script(9, true, "textbox", "");
        trigger_script_arg(0, 5, "arg");
        trigger_script_arg(1, 6, "");
        // The same script again, refused: the command's script goes on.
        trigger_script(9, true, "textbox", "");
    });
    script(9, "vars 2\ndo(setvar(&g1, add(l0, l1)))");
    script(1, "do(cmd600(), setvar(&g2, 1))");
    trigger_script(1, true, "NPC", "");
    trigger_script_arg(0, 3, "x");
    run_script_tick();
    EXPECT_EQ(globals[1], 11);
    EXPECT_EQ(globals[2], 1);
    EXPECT_TRUE(last_trigger_failed);
    EXPECT_EQ(logged, (std::vector<std::string>{"queued [id 1](x=3", "textbox [id 9](arg=5, 6"}));
}

TEST_F(ScriptTriggers, ImportedScriptsByTriggerNumber) {
    write_test_file(workingdir + "/lookup1.bin", name_record(6, "shop") + name_record(0, "lost"));
    script(6, appends(6));
    EXPECT_EQ(decode_trigger_id(16384), 6);
    EXPECT_EQ(decode_trigger_id(16386), 16386);  // beyond the table: an id as it is
    EXPECT_EQ(decode_trigger_id(12), 12);
    trigger_script(16384, true, "NPC", "");
    trigger_script(16385, true, "NPC", "");
    run_script_tick();
    EXPECT_EQ(globals[0], 6);
    EXPECT_NE(read_log().find("Script lost is used but has not been imported"), std::string::npos);
}

TEST_F(ScriptTriggers, ArgumentNumbersOutside0To3AreFatal) {
    for (int32_t i : {4, -1}) {
        trigger_script(1, true, "NPC", "");
        EXPECT_PROGRAM_EXIT(trigger_script_arg(i, 1, ""), 1, "trigger_script_arg: args queue overflow");
        clear_trigger_queues();
    }
    expect_logged_errors();
}

TEST_F(ScriptTriggers, KillingAllScriptsEmptiesTheQueue) {
    script(1, appends(1));
    trigger_script(1, true, "NPC", "");
    kill_all_scripts();
    EXPECT_TRUE(queued_triggers.empty());
    trigger_script_arg(0, 3, "");  // no record left: nothing to set
    run_script_tick();
    EXPECT_EQ(globals[0], 0);
}

}  // namespace
