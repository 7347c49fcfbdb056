// interpreter_test.cpp
#include "scripts/interpreter.h"

#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "scripts/commandtable.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptentries.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"

namespace {

// Runs small scripts through the stepper and checks the globals they leave, the value stack and
// the log. Each script is given as source text, which the fixture writes out as a script file that
// the interpreter then loads by number. Probe commands registered for each test let a script
// record its arguments, wait, start another script or empty the cache in the middle of a step.
// Several tests run the same source plainly and again with the debugger flags on, since the
// stepper works differently then and both ways must agree.
constexpr int kProbe = 600;        // records its arguments, yields 42
constexpr int kWaitProbe = 602;    // waits on its first argument
constexpr int kTriggerProbe = 603; // starts script 8 on top, as a trigger does
constexpr int kEvictProbe = 604;   // empties the script cache
constexpr int kEvictKillProbe = 605;  // empties the cache, then kills every script

// One entry for each cmd600 call, in the order made. It outlives a test, so SetUp empties it.
std::vector<std::vector<int32_t>> probe_calls;

void probe() {
    // The third word of the command node is its argument count. Only that many entries of
    // script_args belong to this call, so no more are copied.
    const int32_t argc = current_command[2];
    probe_calls.emplace_back(script_args.begin(), script_args.begin() + argc);
    script_command_result = 42;
}
// Leaves the active script waiting. Nothing here ends the wait: a test sets ssReturn itself or
// lets the script stay suspended.
void wait_probe() {
    RunningScript& sc = running_scripts[static_cast<size_t>(active_script)];
    sc.state = ssWait;
    sc.wait_arg = script_args[0];
}
// The new instance goes on top while the calling script is still inside its command.
void trigger_probe() { start_script_instance(8, true, false, "test", false); }
// The script that runs this command loses its own loaded code too, so the stepper has to fetch it
// again before going on.
void evict_probe() { evict_scripts(0); }
int debugger_stops = 0;
void count_debugger_stop(int, int) { debugger_stops += 1; }

// The eviction comes first, so that the kill meets running scripts whose code is no longer in the
// cache.
void evict_kill_probe() {
    evict_scripts(0);
    kill_all_scripts();
}

class Interpreter : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        probe_calls.clear();
        register_script_command(kProbe, probe);
        register_script_command(kWaitProbe, wait_probe);
        register_script_command(kTriggerProbe, trigger_probe);
        register_script_command(kEvictProbe, evict_probe);
        register_script_command(kEvictKillProbe, evict_kill_probe);
    }
    // Every script has ended and left the value stack as it found it.
    void expect_settled() {
        EXPECT_EQ(active_script, -1);
        EXPECT_EQ(script_stack.top, 0);
    }
};

// Has to be stored as script 7, since it calls itself by that number. l0 is pushed before the
// inner call, so every level leaves a value waiting on the stack until the calls return; a call
// that lost or added one would spoil the product.
const char* kFactorial =
    "vars 1\n"
    "do(if(<=(l0, 1), then(return(1)), else(return(multiply(l0, call7(subtract(l0, 1)))))))";

TEST_F(Interpreter, FactorialOfTenInEveryCodeForm) {
    struct Case {
        const char* form;
        const char* header;
        const char* extension;
    };
    // The same source is written in three layouts: the default, one with 16-bit code, and one with
    // a 4-byte header under the other file extension.
    const Case cases[] = {
        {"32-bit code", "", ".vlz"},
        {"16-bit code", "format 0\n", ".vlz"},
        {"header of 4 bytes", "header 4\n", ".vlx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Script 7 is still loaded from the form before, so it has to be dropped before the new
        // file can count.
        reset_scripts();
        globals.fill(0);
        script(7, std::string(c.header) + kFactorial, c.extension);
        script(1, "do(setvar(&g0, call7(10)))");
        run_script(1);
        EXPECT_EQ(globals[0], 3628800);
        expect_settled();
        // The next form may use another extension, and a file left behind could then be loaded in
        // its place.
        remove_file(tmpdir + "7" + c.extension);
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Interpreter, OldScriptInTheGameFolderIsFoundInAnyCase) {
    makedir(workingdir);
    // The file lies in the working folder and not with the other scripts, and its extension is in
    // capitals.
    write_script(workingdir + "/", 7, std::string("header 4\n") + kFactorial, ".VLX");
    script(1, "do(setvar(&g0, call7(5)))");
    run_script(1);
    EXPECT_EQ(globals[0], 120);
    EXPECT_EQ(read_log(), "");
}

// Each script leaves its result in global 0 (and some in 1 and 3).
TEST_F(Interpreter, FlowAndValues) {
    // The sources count on globals that start at 0, so each case begins with a fresh run.
    struct Case {
        const char* what;
        const char* source;
        // Expected globals 0, 1 and 3. A for leaves its variable at the first value past the end:
        // counting down from 10 by 3 runs with 10, 7, 4 and 1, so global 0 is 4 and global 1 ends
        // at -2.
        int32_t g0, g1, g3;
    };
    // Some results need tracing. Continue in a for still steps the variable, so 1 + 3 + 4 = 8.
    // Continue in a matched case runs the next body as well, 1 + 10 = 11, but not the one after.
    // Continue in a switch value does not repeat the value: it adds 1 once and the default adds
    // 100, giving 101. The cases for && and || put a setvar second, so that its effect would show
    // if the argument were not skipped.
    const Case cases[] = {
        {"if true", "do(if(2, then(setvar(0, 5)), else(setvar(0, 6))))", 5, 0, 0},
        {"if false", "do(if(0, then(setvar(0, 5)), else(setvar(0, 6))))", 6, 0, 0},
        {"while counts", "do(while(<<(g1, 5), do(inc(1, 1))), setvar(0, g1))", 5, 5, 0},
        {"for sums", "do(for(&g1, 1, 10, 1, do(inc(0, g1))))", 55, 11, 0},
        {"for counts down", "do(for(&g1, 10, 1, -3, do(inc(0, 1))))", 4, -2, 0},
        {"for sees the body's change", "do(for(&g1, 1, 10, 1, do(inc(0, 1), setvar(1, 10))))", 1, 11, 0},
        {"for evaluates end once", "do(setvar(3, 3), for(&g1, 1, g3, 1, do(inc(0, 1), setvar(3, 100))))", 3, 4,
         100},
        {"for with step 0 left by break",
         "do(for(&g1, 1, 1, 0, do(inc(0, 1), if(>=(g0, 3), then(break(1)), else()))))", 3, 1, 0},
        {"for on a local", "vars 1\ndo(for(&l0, 1, 4, 1, do(inc(0, l0))))", 10, 0, 0},
        {"break(2) leaves two whiles",
         "do(while(1, do(while(1, do(inc(0, 1), break(2))), setvar(1, 99))), setvar(3, 7))", 1, 0, 7},
        {"break(0) does nothing", "do(while(<<(g0, 3), do(inc(0, 1), break(0))))", 3, 0, 0},
        {"break beyond the nesting ends the script", "do(inc(0, 1), break(5), inc(0, 1))", 1, 0, 0},
        {"continue in a while",
         "do(while(<<(g1, 6), do(inc(1, 1), if(mod(g1, 2), then(continue(1)), else()), inc(0, 1))))", 3, 6, 0},
        {"continue in a plain block runs it again",
         "do(do(inc(0, 1), if(<<(g0, 3), then(continue(1)), else())), setvar(1, g0))", 3, 3, 0},
        {"continue in a for",
         "do(for(&g1, 1, 4, 1, do(if(==(g1, 2), then(continue(1)), else()), inc(0, g1))))", 8, 5, 0},
        {"switch runs the matching body",
         "do(switch(2, 1, do(setvar(0, 10)), 2, do(setvar(0, 20)), do(setvar(0, 30))))", 20, 0, 0},
        {"switch without a match runs the last",
         "do(switch(5, 1, do(setvar(0, 10)), 2, do(setvar(0, 20)), do(setvar(0, 30))))", 30, 0, 0},
        {"a case with two values runs its body once",
         "do(setvar(3, 1), switch(g3, 1, 2, do(inc(0, 12)), 3, do(inc(0, 3)), do(inc(0, 99))))", 12, 0, 1},
        {"continue in a case falls into the next body",
         "do(switch(1, 1, do(inc(0, 1), continue(1)), 2, do(inc(0, 10)), do(inc(0, 100))))", 11, 0, 0},
        {"break out of a switch value",
         "do(while(1, do(switch(do(break(2)), 1, do(inc(0, 1)), do(inc(0, 2))))), setvar(1, add(g1, 5)))", 0, 5, 0},
        {"continue in a switch value keeps the value",
         "do(switch(do(inc(0, 1), continue(1)), 1, do(inc(0, 10)), do(inc(0, 100))), setvar(1, 2))", 101, 2, 0},
        {"&& skips its second argument after 0", "do(setvar(1, &&(0, setvar(0, 5))))", 0, 0, 0},
        {"&& yields 1, not its second value", "do(setvar(0, &&(3, 7)))", 1, 0, 0},
        {"|| skips its second argument after non-zero", "do(setvar(1, ||(4, setvar(0, 5))))", 0, 1, 0},
        {"|| of zeros", "do(setvar(0, 9), setvar(0, ||(0, 0)))", 0, 0, 0},
        {"setvar yields the value", "do(setvar(0, setvar(1, 7)))", 7, 7, 0},
        {"inc yields 0", "do(setvar(0, 9), setvar(0, inc(1, 5)))", 0, 5, 0},
        {"exit ends the script", "do(setvar(0, 1), exit(), setvar(0, 2))", 1, 0, 0},
        {"deep expression", "do(setvar(0, add(multiply(add(1, 2), subtract(10, 4)), divide(exponent(2, 5), 4))))",
         26, 0, 0},
    };
    // The same with the debugger stopping at every step and every for test:
    // the stepper then takes each step on its own.
    for (const int32_t flags : {0, kDebugStepNodes | kDebugStepForLoops}) {
        script_debug_flags = flags;
        debugger_stops = 0;
        // The hook is set only for the round with flags, so its count tells which way the stepper
        // went.
        script_entries.debugger_step_check = flags ? count_debugger_stop : nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (flags ? ", stepping" : ""));
            run_fresh(c.source);
            EXPECT_EQ(globals[0], c.g0);
            EXPECT_EQ(globals[1], c.g1);
            EXPECT_EQ(globals[3], c.g3);
            expect_settled();
        }
        // Without this check the second round could run just like the first and still pass.
        EXPECT_EQ(debugger_stops > 0, flags != 0);
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Interpreter, CalledScriptsReturnValues) {
    struct Case {
        const char* what;
        const char* callee;
        int32_t g0, g1;
    };
    // A return only stores the value, so a later break past all blocks ends the script and still
    // yields the 6. In the two cases with a deep expression the script ends while add holds its
    // first operand, which must then come off the stack.
    const Case cases[] = {
        {"return sets the value and goes on", "do(return(5), setvar(1, 3))", 5, 3},
        {"exitreturn ends at once", "do(exitreturn(42), setvar(1, 3))", 42, 0},
        {"no return gives 0", "do(setvar(1, 4))", 0, 4},
        {"exit inside a deep expression", "do(setvar(1, add(1, do(exitreturn(9)))))", 9, 0},
        {"break beyond the nesting inside an expression", "do(return(6), setvar(1, add(1, do(break(9)))))", 6, 0},
    };
    for (const int32_t flags : {0, int32_t(kDebugStepNodes)}) {
        script_debug_flags = flags;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (flags ? ", stepping" : ""));
            script(8, c.callee);
            // The 100 already lies on the value stack when script 8 runs. If the callee left a
            // value behind or took one too many, the sum would be wrong: for return(5) it is 105,
            // and subtracting 100 gives 5.
            run_fresh("do(setvar(0, add(100, call8())), setvar(0, subtract(g0, 100)))");
            EXPECT_EQ(globals[0], c.g0);
            EXPECT_EQ(globals[1], c.g1);
            expect_settled();
        }
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Interpreter, ArgumentsPassToTheCalledScript) {
    // 4 * 10 + 2 = 42. Local 2 exists but is not an argument, so it must stay 0 and not receive
    // the 7.
    script(8, "vars 3\nargs 2\ndo(setvar(0, add(multiply(l0, 10), l1)), setvar(1, l2))");
    script(1, "do(call8(4, 2, 7))");  // a third argument beyond the argument count is dropped
    run_script(1);
    EXPECT_EQ(globals[0], 42);
    EXPECT_EQ(globals[1], 0);
    expect_settled();
}

TEST_F(Interpreter, ACallThatCannotStartYieldsZeroAndTheCallerGoesOn) {
    // Global 0 is 3 beforehand, so the 0 found later must come from the failed call. Its two
    // arguments have to leave the stack as well, which expect_settled() checks.
    script(1, "do(setvar(0, 3), setvar(0, call99(1, 2)), setvar(1, 5))");
    run_script(1);
    EXPECT_EQ(globals[0], 0);
    EXPECT_EQ(globals[1], 5);
    expect_settled();
    const std::string log = read_log();
    EXPECT_NE(log.find("Scripterr(6): script id 99 does not exist"), std::string::npos) << log;
    EXPECT_NE(log.find("Scripterr(6): Failed to load indirect script 99 [id 99]"), std::string::npos) << log;
}

TEST_F(Interpreter, CommandsGetTheirArgumentsAndYieldTheirValue) {
    globals[4] = -8;
    script(1, "do(setvar(0, cmd600(1, add(2, 3), g4)), setvar(1, cmd601(5)), setvar(3, cmd600()))");
    // Set after the script is written and before it runs, so that the 0 from the command without a
    // handler is visible.
    globals[1] = 9;
    run_script(1);
    // Two and not three: cmd601 has no handler and records nothing.
    ASSERT_EQ(probe_calls.size(), 2u);
    EXPECT_EQ(probe_calls[0], (std::vector<int32_t>{1, 5, -8}));
    EXPECT_EQ(probe_calls[1], std::vector<int32_t>{});
    EXPECT_EQ(globals[0], 42);
    EXPECT_EQ(globals[1], 0);  // no handler: 0
    EXPECT_EQ(globals[3], 42);
    expect_settled();
}

TEST_F(Interpreter, AWaitingCommandLeavesTheScriptWaitingOnIt) {
    script(1, "do(cmd602(9), setvar(0, 1))");
    run_script(1);
    ASSERT_EQ(active_script, 0);
    // The saved fields name the command the script is waiting on, together with its number of
    // arguments.
    const RunningScript& sc = running_scripts[0];
    EXPECT_EQ(sc.state, ssWait);
    EXPECT_EQ(sc.wait_arg, 9);
    EXPECT_EQ(sc.saved_kind, kindCommand);
    EXPECT_EQ(sc.saved_id, kWaitProbe);
    EXPECT_EQ(sc.saved_argc, 1);
    EXPECT_EQ(globals[0], 0);

    // Resuming goes on after the command and does not run it again; a second run would wait once
    // more and the setvar would not be reached.
    running_scripts[0].state = ssReturn;  // the awaited event happened
    run();
    EXPECT_EQ(globals[0], 1);
    expect_settled();
}

TEST_F(Interpreter, AScriptTriggeredByACommandRunsFirst) {
    script(8, "do(setvar(0, 10))");
    script(1, "do(cmd603(), setvar(0, add(g0, 1)))");
    run_script(1);
    // Script 8 sets 10 and the caller then adds 1. In the other order the result would be 10.
    EXPECT_EQ(globals[0], 11);
    expect_settled();
}

TEST_F(Interpreter, EvictedScriptsAreFetchedAgainAndKeepTheirCounts) {
    // The eviction happens inside the callee, so both the running script and its suspended caller
    // lose their code.
    script(8, "do(cmd604(), setvar(1, 5))");
    script(1, "do(call8(), setvar(0, 7))");
    run_script(1);
    EXPECT_EQ(globals[0], 7);
    EXPECT_EQ(globals[1], 5);
    expect_settled();
    // Both scripts have ended, so a count other than 0 would mean that fetching one again lost or
    // doubled a reference.
    for (int id : {1, 8}) {
        LoadedScript* s = load_script(id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->refcount, 0) << id;
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Interpreter, KillingWithEvictedScriptsOnTheStackIsSafe) {
    script(8, "do(cmd605(), setvar(1, 5))");
    script(1, "do(call8(), setvar(0, 7))");
    run_script(1);
    // Neither script may take another step after the kill, so both setvars that follow the calls
    // stay undone.
    EXPECT_EQ(globals[0], 0);
    EXPECT_EQ(globals[1], 0);
    expect_settled();
    // Nothing may be left in the cache either, though the scripts were evicted before their
    // instances ended.
    EXPECT_EQ(script_cache_stats.scripts, 0);
}

TEST_F(Interpreter, ACallerEvictedByACallThatFailsGoesOn) {
    // Script 9's load evicts the large caller; then its locals do not fit
    // on the heap above the seven scripts below.
    script(5, "vars 256\ndo(cmd602(0))");
    script(1, "vars 1\nsize 65000\ndo(setvar(0, call9()), setvar(1, 5))");
    script(9, "vars 256\nsize 1000\ndo(setvar(3, 1))");
    // Each instance of script 5 waits at once and keeps its 256 locals, so seven of them hold 1792
    // places on the heap.
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(start(5), kScriptStarted);
        run();
    }
    ASSERT_EQ(start(1), kScriptStarted);
    run();
    // The caller's code had to be loaded again after the failed call, or this setvar could not
    // have run.
    EXPECT_EQ(globals[1], 5);
    EXPECT_EQ(globals[3], 0);
    EXPECT_EQ(active_script, 6);  // the last of the waiting ones
    const std::string log = read_log();
    EXPECT_NE(log.find("Scripterr(6): failed to load indirect script 9 [id 9], script heap overflow"),
              std::string::npos)
        << log;
}

TEST_F(Interpreter, VariableReferencesOutsideTheirRange) {
    // The script is the first to run, so its local 0 is at heap index 0 and index 1 is the first
    // place it must not touch.
    script_heap[1] = 77;  // above the script's one local
    // A negative reference names a local: -1 is local 0, -2 is local 1 and -3 is local 2, so with
    // one local only -1 is valid. A refused write is reported and the script goes on; inc still
    // yields 0, so the last value is 0 + 3 = 3.
    script(1,
           "vars 1\n"
           "do(setvar(16384, 5), setvar(0, inc(16384, 1)), setvar(-3, 5), setvar(1, add(inc(-2, 1), 3)))");
    run_script(1);
    EXPECT_EQ(script_heap[1], 77);
    EXPECT_EQ(globals[0], 0);
    EXPECT_EQ(globals[1], 3);
    expect_settled();
    const std::string log = read_log();
    for (const char* line : {"Scripterr(5): Cannot write global 16384. Out of range",
                             "Scripterr(5): Cannot read global 16384. Out of range",
                             "Scripterr(5): Cannot write local 2. Out of range",
                             "Scripterr(5): Cannot read local 1. Out of range",
                             "Scripterr(5): Cannot write local 1. Out of range"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// Trees the loader accepts but the stepper cannot carry out: one report,
// then every script is killed.
TEST_F(Interpreter, NodesThatCannotRunStopAllScripts) {
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    };
    // "Landed on" gives the position of the argument that is missing: a while needs two, so with
    // one it lands on 1, and a for needs five, so with four it lands on 4.
    const Case cases[] = {
        {"a global beyond the globals", "do(setvar(0, 1), setvar(1, g16384))", "Scripterr(5): Illegal global variable id 16384"},
        {"a root that is not flow", "7", "Scripterr(6): Root script command not flow, but 1"},
        {"a noop argument", "do(setvar(0, 1), kind0.0())", "Scripterr(6): Illegal statement type 0"},
        {"a negative kind", "do(setvar(0, 1), kind-3.0())", "Scripterr(6): Illegal statement type -3"},
        {"an unknown kind", "do(setvar(0, 1), kind9.4(3))", "Scripterr(6): illegal kind 9 4 in stnext"},
        {"a while with three arguments", "do(setvar(0, 1), while(1, do(), do()))",
         "Scripterr(7): while statement has jumped the curb"},
        {"a while with one argument", "do(setvar(0, 1), while(0))", "Scripterr(7): while fell out of bounds, landed on 1"},
        {"a for with four arguments", "do(setvar(0, 1), for(&g1, 1, 2, 1))", "Scripterr(7): for fell out of bounds, landed on 4"},
        {"a for with six arguments", "do(setvar(0, 1), for(&g1, 1, 2, 1, do(), do()))",
         "Scripterr(7): for statement is being difficult"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_scripts();
        globals.fill(0);
        // The log keeps growing from case to case, so only the part after this length belongs to
        // the current one.
        const size_t logged_before = read_log().size();
        script(1, c.source);
        // Global 2 ends at 1 only if this script reached its wait and was then killed; going on
        // would make it 2.
        script(2, "do(setvar(2, 1), cmd602(1), setvar(2, 2))");
        run_script(2);  // waits, suspended below the broken one
        run_script(1);
        EXPECT_EQ(active_script, -1);
        EXPECT_EQ(script_stack.top, 0);
        EXPECT_EQ(globals[2], 1);
        const std::string log = read_log().substr(logged_before);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // The first and the last report are at the same place only if there is exactly one.
        EXPECT_EQ(log.find("Scripterr("), log.rfind("Scripterr(")) << "one report only:\n" << log;
    }
}

// Random trees of blocks, conditions, loops, switches, breaks, math and
// commands always end with the value stack as they found it, and give the
// same results and commands whether or not the stepper takes every step on
// its own.
TEST_F(Interpreter, RandomTreesLeaveTheStackBalanced) {
    // The fixed seed makes a failure repeatable with the same build. Other compilers may build
    // other trees, since C++ does not fix the order in which the operands of + are evaluated.
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    // loop_depth: enclosing loops; loop vars are globals 100 + depth, which
    // nothing else writes, so every loop ends.
    std::function<std::string(int, int, bool)> statement;
    // value and statement call each other. statement is therefore declared empty and captured by
    // reference, and it has to be assigned before value is first called.
    std::function<std::string(int, int)> value = [&](int depth, int loops) -> std::string {
        // Below depth 3 only the first three choices remain: a number, a global or a local. That
        // is what ends the recursion.
        const int r = depth > 3 ? pick(3) : pick(8);
        switch (r) {
        case 0: return std::to_string(pick(21) - 10);
        case 1: return "g" + std::to_string(pick(4));
        case 2: return "l" + std::to_string(pick(2));
        case 3: return "add(" + value(depth + 1, loops) + ", " + value(depth + 1, loops) + ")";
        case 4: return std::string(pick(2) ? "&&(" : "||(") + value(depth + 1, loops) + ", " + value(depth + 1, loops) + ")";
        case 5: return "cmd600(" + value(depth + 1, loops) + ")";
        case 6: return "not(" + value(depth + 1, loops) + ")";
        // A statement used as a value lets a break or return strike while an outer expression
        // still has operands on the stack.
        default: return "do(" + statement(depth + 1, loops, false) + ")";
        }
    };
    statement = [&](int depth, int loops, bool in_loop_body) -> std::string {
        // Deep down only setvar and inc are left, and the values they take are then leaves as
        // well.
        const int r = depth > 4 ? pick(2) : pick(9);
        switch (r) {
        case 0: return "setvar(" + std::to_string(pick(4)) + ", " + value(depth + 1, loops) + ")";
        case 1: return "inc(&l" + std::to_string(pick(2)) + ", " + value(depth + 1, loops) + ")";
        case 2:
            return "if(" + value(depth + 1, loops) + ", then(" + statement(depth + 1, loops, false) + "), else(" +
                   statement(depth + 1, loops, false) + "))";
        // The end is 0 to 3 and the start 1, so some of these loops do not run their body at all.
        case 3: {
            const std::string var = "&g" + std::to_string(100 + loops);
            return "for(" + var + ", 1, " + std::to_string(pick(4)) + ", 1, do(" + statement(depth + 1, loops + 1, true) +
                   ", " + statement(depth + 1, loops + 1, true) + "))";
        }
        // The counter goes up as the first step of the body. After the random statement, a
        // continue could skip it and the loop would not end.
        case 4: {
            const std::string var = "g" + std::to_string(100 + loops);
            return "do(setvar(" + std::to_string(100 + loops) + ", 0), while(<<(" + var + ", " +
                   std::to_string(pick(4)) + "), do(inc(" + std::to_string(100 + loops) + ", 1), " +
                   statement(depth + 1, loops + 1, true) + ")))";
        }
        // The second body has two values, and values may repeat between the cases, so overlapping
        // matches are tried too.
        case 5:
            return "switch(" + value(depth + 1, loops) + ", " + std::to_string(pick(3)) + ", do(" +
                   statement(depth + 1, loops, false) + "), " + std::to_string(pick(3)) + ", " +
                   std::to_string(pick(3)) + ", do(" + statement(depth + 1, loops, false) + "), do(" +
                   statement(depth + 1, loops, false) + "))";
        // From 0, which does nothing, to 3, which may exceed the nesting and so end the script.
        case 6: return "break(" + std::to_string(pick(4)) + ")";
        // Continue is used only directly in a loop's body. In a plain block it runs the block
        // again, which might not end, so elsewhere a return takes its place.
        case 7: return in_loop_body ? "continue(1)" : "return(" + value(depth + 1, loops) + ")";
        default: return "do(" + statement(depth + 1, loops, false) + ", " + statement(depth + 1, loops, false) + ")";
        }
    };
    // Each tree runs as usual and step by step (as under the debugger),
    // which must agree on every variable it can change.
    script_entries.debugger_step_check = count_debugger_stop;
    for (int trial = 0; trial < 300; ++trial) {
        const std::string source = "vars 2\ndo(" + statement(0, 0, false) + ", " + statement(0, 0, false) + ")";
        SCOPED_TRACE(source);
        std::vector<int32_t> seen[2];
        std::vector<std::vector<int32_t>> commands[2];
        for (int stepping = 0; stepping < 2; ++stepping) {
            script_debug_flags = stepping ? kDebugStepNodes | kDebugStepForLoops : 0;
            probe_calls.clear();
            // Written again for each of the two runs, so both start from the same source.
            script(8, source);
            // The 1 waits on the stack while the whole tree runs, and global 3000 receives the
            // tree's return value plus 1.
            run_fresh("do(setvar(3000, add(1, call8())))");
            EXPECT_EQ(active_script, -1);
            // Stops the test at once, because a stack left uneven would make the later trees fail
            // as well.
            ASSERT_EQ(script_stack.top, 0);
            // Globals 0 to 3 are the targets of the random setvars, those from 100 on are loop
            // variables, and 3000 holds the returned value.
            for (int g : {0, 1, 2, 3, 100, 101, 102, 103, 3000}) seen[stepping].push_back(globals[static_cast<size_t>(g)]);
            commands[stepping] = probe_calls;
        }
        EXPECT_EQ(seen[0], seen[1]);
        // Compares the arguments of every cmd600 call and their order, which shows differences
        // that later writes to the globals would hide.
        EXPECT_EQ(commands[0], commands[1]);
    }
    EXPECT_EQ(read_log(), "");
}

}  // namespace
