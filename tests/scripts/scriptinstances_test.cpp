// scriptinstances_test.cpp
#include "scripts/scriptinstances.h"

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptentries.h"
#include "scripts/scriptstate.h"
#include "support/exitguard.h"
#include "support/scriptfixture.h"

namespace {

constexpr int kWaitProbe = 602;
constexpr int kKillThreadProbe = 606;
constexpr int kTriggerProbe = 607;  // starts script 9 on top with the double check

int entry_calls = 0;
// Holds the start result seen by the probe, which runs inside a script and cannot return it; -1
// means the probe has not run.
int last_trigger_result = -1;

// Puts the calling instance into the wait state, so run() returns while the instance stays on the
// stack. Most tests here use this to keep scripts alive for inspection.
void wait_probe() {
    RunningScript& sc = running_scripts[static_cast<size_t>(active_script)];
    sc.state = ssWait;
    sc.wait_arg = script_args[0];
}

// Registers small commands that let a script wait, stop its own thread or trigger another script,
// so the instance stack can be driven from script text.
class ScriptInstances : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        entry_calls = 0;
        register_script_command(kWaitProbe, wait_probe);
        register_script_command(kKillThreadProbe, killscriptthread);
        register_script_command(kTriggerProbe,
                                [] { last_trigger_result = start_script_instance(9, true, true, "test", false); });
    }
};

TEST_F(ScriptInstances, The129thInstanceOverloadsTheInterpreter) {
    script(5, "do(cmd602(1))");
    // Each instance waits and so keeps its place, and the next start goes on top of it. The loop
    // fills places 0 to 127.
    for (int i = 0; i < kMaxRunningScripts; ++i) {
        ASSERT_EQ(start(5), kScriptStarted) << i;
        run();
    }
    EXPECT_EQ(active_script, 127);
    EXPECT_EQ(read_log(), "");
    EXPECT_EQ(start(5), kScriptNotStarted);
    EXPECT_EQ(read_log(), "Scripterr(6): failed to load test script 5 [id 5], interpreter overloaded\r\n");
    EXPECT_EQ(active_script, 127);
    // The refused start must not keep a reference: 128 instances hold the script, not 129.
    EXPECT_EQ(load_script(5)->refcount, 128);
}

TEST_F(ScriptInstances, LocalsMayEndAtTheTopOfTheHeapButNotBeyond) {
    // Sizes chosen to fill the heap exactly: 7 x 256 = 1792, then 255 more makes 2047, and one
    // more makes 2048.
    script(5, "vars 256\ndo(cmd602(1))");
    script(6, "vars 255\ndo(cmd602(1))");
    script(7, "vars 1\ndo(cmd602(1))");
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(start(5), kScriptStarted);
        run();
    }
    ASSERT_EQ(start(6), kScriptStarted);  // locals 1792..2046
    run();
    ASSERT_EQ(start(7), kScriptStarted);  // local 2047: the heap is full
    run();
    EXPECT_EQ(running_scripts[static_cast<size_t>(active_script)].heap_base, 2047);
    EXPECT_EQ(read_log(), "");
    // The next local would need index 2048, one past the last, so the start fails.
    EXPECT_EQ(start(7), kScriptNotStarted);
    EXPECT_EQ(read_log(), "Scripterr(6): failed to load test script 7 [id 7], script heap overflow\r\n");
    // Seven, one and one instances make nine, so the top index is 8 and the failed start added
    // none.
    EXPECT_EQ(active_script, 8);
    EXPECT_EQ(load_script(7)->refcount, 1);
}

TEST_F(ScriptInstances, LocalsStartAtZero) {
    script(5, "vars 2\ndo(setvar(0, add(l0, l1)), cmd602(1))");
    // Dirties the places the two locals will use. If they were not cleared on start, global 0
    // would become 15.
    script_heap[0] = 7;
    script_heap[1] = 8;
    run_script(5);
    EXPECT_EQ(globals[0], 0);
}

TEST_F(ScriptInstances, ArgumentsGoOnlyWhereTheScriptTakesThem) {
    struct Case {
        const char* header;
        int32_t n;
        bool stored;
    };
    // All scripts have three locals. With an argument count of 2, index 2 is a local but not an
    // argument; without a count, the limit is the variable count.
    const Case cases[] = {
        {"vars 3\nargs 2", 0, true},
        {"vars 3\nargs 2", 1, true},
        {"vars 3\nargs 2", 2, false},   // the argument count
        {"vars 3\nargs 2", -1, false},  // before the locals
        {"vars 3\nheader 4", 2, true},  // no argument count: up to the variable count
        {"vars 3\nheader 4", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " n=" + std::to_string(c.n));
        // Empties the stack so that the locals start at heap index 0 again, and drops the cached
        // script, whose header changes from case to case.
        reset_scripts();
        // A value no case writes, so an untouched place can be told from a cleared local.
        script_heap.fill(-5);
        script(5, std::string(c.header) + "\ndo(cmd602(1))");
        ASSERT_EQ(start(5), kScriptStarted);
        set_script_arg(c.n, 99);
        // Places 0 to 2 are the locals and read 0 unless the argument landed there; 3 and 4 lie
        // beyond them and must keep -5. For n = 1 the expected heap is 0, 99, 0, -5, -5.
        for (int i = 0; i <= 4; ++i) {
            const int32_t expect = i == c.n && c.stored ? 99 : i < 3 ? 0 : -5;
            EXPECT_EQ(script_heap[static_cast<size_t>(i)], expect) << i;
        }
    }
}

TEST_F(ScriptInstances, IdZeroIsRefusedSilently) {
    EXPECT_EQ(start_script_instance(0, true, false, "test", false), kScriptRefused);
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptInstances, TriggerNumbersAreDecodedWhenAsked) {
    script(5, "do(setvar(0, 5))");
    // The last argument of start_script_instance asks for this decoding, which turns trigger 16384
    // into script 5 before the script is looked up.
    script_entries.decode_trigger_id = [](int32_t trigger) { return trigger == 16384 ? 5 : trigger; };
    ASSERT_EQ(start_script_instance(16384, true, false, "test", true), kScriptStarted);
    EXPECT_EQ(running_scripts[0].id, 5);
}

TEST_F(ScriptInstances, AScriptDoesNotRetriggerItselfOnTopUnlessTheGameAllowsIt) {
    // The script triggers itself before it counts, so global 0 gives the number of instances that
    // ran to the end.
    script(9, "do(cmd607(), setvar(0, add(g0, 1)))");
    struct Case {
        bool allowed;
        int result;
        int32_t runs;
    };
    for (const Case& c : {Case{false, kScriptRefused, 1}, Case{true, kScriptStarted, 2}}) {
        SCOPED_TRACE(c.allowed);
        reset_scripts();
        globals.fill(0);
        setbit(gen, genBits, genbitAllowDoubleTriggers, c.allowed);
        last_trigger_result = -1;
        ASSERT_EQ(start(9), kScriptStarted);
        // With the bit set, the new instance would trigger one more: the
        // probe stops after one.
        if (c.allowed) register_script_command(kTriggerProbe, [] {
            last_trigger_result = start_script_instance(9, true, true, "test", false);
            register_script_command(kTriggerProbe, [] {});
        });
        run();
        EXPECT_EQ(last_trigger_result, c.result);
        EXPECT_EQ(globals[0], c.runs);
        EXPECT_EQ(active_script, -1);
    }
}

TEST_F(ScriptInstances, StoppingTheThreadResumesTheSuspendedScript) {
    script(20, "do(cmd602(4), setvar(5, 1))");
    script(23, "do(cmd606(), setvar(6, 1))");
    script(22, "do(call23(), setvar(6, 2))");
    script(21, "do(call22(), setvar(6, 3))");
    run_script(20);  // waits
    ASSERT_EQ(start(21), kScriptStarted);
    // Suspension negates the state, which keeps the kind of wait and lets the resume restore it by
    // flipping the sign.
    EXPECT_EQ(running_scripts[0].state, -ssWait);
    // Script 21 calls 22, which calls 23, and 23 stops the thread. The three instances go at once,
    // so none of the assignments to global 6 after the calls may run.
    run();
    ASSERT_EQ(active_script, 0);
    EXPECT_EQ(running_scripts[0].state, ssWait);
    EXPECT_EQ(running_scripts[0].wait_arg, 4);
    EXPECT_EQ(globals[6], 0);
    EXPECT_EQ(script_stack.top, 2);  // the waiting script's own frame
    // Stopping the thread has to release each script it removes, while the waiting script keeps
    // its one reference.
    for (int id : {21, 22, 23}) EXPECT_EQ(load_script(id)->refcount, 0) << id;
    EXPECT_EQ(load_script(20)->refcount, 1);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptInstances, StoppingTheThreadOutsideTheInterpreterIsFatal) {
    EXPECT_PROGRAM_EXIT(killscriptthread(), 1, "Inappropriate killscriptthread");
}

TEST_F(ScriptInstances, KillingAllWithNoScriptEmptiesTheStackAndTheQueues) {
    // The two hooks add 1 and 10, so a total of 11 stands for one call of each.
    script_entries.clear_trigger_queues = [] { entry_calls += 1; };
    script_entries.forget_last_logged_script = [] { entry_calls += 10; };
    reserve_word_stack(script_stack, 8);
    // Leaves words on the stack without any script owning them; the kill must clear them even
    // though there is no instance to unwind.
    script_stack.top = 5;
    kill_all_scripts();
    EXPECT_EQ(script_stack.top, 0);
    EXPECT_EQ(entry_calls, 11);
    EXPECT_EQ(active_script, -1);
}

TEST_F(ScriptInstances, KillingAllSkipsInstancesTheCacheEvicted) {
    script(3, "do(cmd602(1))");
    script(4, "do(cmd602(1))");
    run_script(3);
    run_script(4);
    // Fetched before the kill so that the reference count can be checked afterwards.
    LoadedScript* lower = load_script(3);
    // Instance 1 now has no script data although it is still on the stack. The kill must pass over
    // the null pointer, mark the instance as killed and still release the script below it.
    free_script_data(load_script(4));  // detaches the upper instance
    EXPECT_EQ(running_scripts[1].loaded, nullptr);
    kill_all_scripts();
    EXPECT_EQ(lower->refcount, 0);
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(running_scripts[1].state, ssKilled);
}

TEST_F(ScriptInstances, ResetEmptiesTheCache) {
    script(3, "do(cmd602(1))");
    run_script(3);
    // The script is still waiting at this point, so the reset has to end a live instance as well
    // as empty the cache.
    reset_scripts();
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(script_cache_stats.scripts, 0);
    EXPECT_EQ(script_cache_stats.words, 0);
}

}  // namespace
