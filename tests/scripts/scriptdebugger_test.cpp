// scriptdebugger_test.cpp
#include "scripts/scriptdebugger.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/runstate.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "scripts/commandtable.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "support/scriptscreenfixture.h"
#include "support/testbackend.h"

namespace {

// Drives the script debugger with key presses and checks what it stops at, shows and logs. The
// fixture replaces the backend's page function with one that records, at each frame, the active
// instance and the node it stands on, so a test can read the path of a step from stops. Keys come
// either in advance through press() or from auto_key, which answers each frame with the same key.
// The later tests call the text and stack helpers directly, without a screen.
constexpr int kNothingProbe = 602;  // does nothing, gives 0
constexpr int kScN = 49, kScP = 25, kScS = 31, kScV = 47, kScX = 45;

// What each frame the debugger shows was stopped at.
struct Stop {
    // kind, id and argn stay -1 when no script is active or there is no current node.
    int32_t active, kind, id, argn;
};
std::vector<Stop> stops;
// The page function found in the slot, so the recorder can pass each frame on to it.
void (*fixture_showpage)(const unsigned char*, int, int) = nullptr;
int auto_key = 0;  // pressed anew at every frame shown; 0 none

void record_and_show(const unsigned char* pixels, int width, int height) {
    Stop s{active_script, -1, -1, -1};
    if (active_script >= 0 && current_command) {
        s.kind = current_command[0];
        s.id = current_command[1];
        s.argn = running_scripts[size_t(active_script)].curargn;
    }
    stops.push_back(s);
    fixture_showpage(pixels, width, height);
    // Pressed once the frame is recorded and shown, so it answers this stop and not an earlier
    // one.
    if (auto_key) testgfx_press_key(auto_key);
}

class ScriptDebugger : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        register_script_command(kNothingProbe, [] {});
        stops.clear();
        auto_key = 0;
        // The base SetUp() must have run, and the slot must be saved before it is overwritten;
        // otherwise the recorder would call itself without end.
        fixture_showpage = gfx_backend_slots.gfx_showpage;
        gfx_backend_slots.gfx_showpage = record_and_show;
        errlvl = 1;  // the debugger's own reports (level 1) are only logged
    }
    void TearDown() override {
        script_debug_flags = 0;
        for (PlotString& s : plotstrings) s.text.clear();
        ScriptScreenTest::TearDown();
    }
    // The statement shown for the waiting script (or "" with none).
    std::string statement() { return script_statement_text(active_script, -1); }
};

TEST_F(ScriptDebugger, KeysThatRedrawKeepTheSingleTickScreenOpen) {
    script(1, "vars 4\ndo(cmd1(10))");
    start(1);
    run();
    struct Case {
        std::vector<int> keys;  // the last one leaves
        int32_t panel;
        int32_t flags_after;
    };
    // Each key takes one step, so the step count below equals the number of keys only if the
    // screen stays open until the last one. X leaves the flags at 3, while Escape and F10 clear
    // them.
    const Case cases[] = {
        {{kScV, kScX}, 0, 3},
        {{kScPageUp, kScPageDown, kScX}, 0, 3},
        {{kScP, kScP, kScX}, 0, 3},  // single tick to the debugger and back
        {{kScMinus, kScEquals, kScNumpadMinus, kScNumpadPlus, kScX}, 1, 3},
        {{kScMinus, kScEquals, kScX}, 2, 3},
        {{kScMinus, kScEquals, kScX}, 3, 3},
        {{kScMinus, kScEquals, kScX}, 4, 3},
        {{kScEquals}, 0, 3},  // nothing to scroll: one tick runs
        {{kScMinus}, 0, 3},
        {{kScX}, 1, 3},
        {{kScEsc}, 0, 0},
        {{kScF10}, 2, 0},
    };
    for (const Case& c : cases) {
        script_debug_flags = 3;
        const int32_t panel = c.panel;
        debugger_display.panel = panel;
        const int before = steps_played();
        for (int k : c.keys) press({k});
        script_debugger(false);
        EXPECT_EQ(steps_played() - before, int(c.keys.size())) << "keys " << c.keys.size() << " panel " << panel;
        EXPECT_EQ(script_debug_flags, c.flags_after);
    }
    EXPECT_EQ(active_script, 0) << "the waiting script is left as it was";
}

TEST_F(ScriptDebugger, F1ShowsHelpAndRedraws) {
    script_debug_flags = 3;
    press({kScF1});
    idle(30);
    press({kScEsc});  // closes the help
    for (int i = 0; i < 40; ++i) press({kScX});  // the slide down takes some; the debugger's frame the next
    script_debugger(false);
    EXPECT_EQ(script_debug_flags, 3);
    // F1, 30 idle steps and Escape make 32, so a higher count shows that the debugger took up keys
    // again after the help.
    EXPECT_GT(steps_played(), 32);
}

TEST_F(ScriptDebugger, StepIntoStopsAtFlowNodesWhereTheyDecide) {
    struct Case {
        const char* source;
        int32_t flow;
        int32_t decided_argn;  // curargn when it decides
        int expected_stops;    // stops at the flow node, all at that argn
    };
    // Arguments count from 0. A for has variable, start, end and step as 0 to 3 and decides at its
    // body, 4; its 3 passes and the closing test, stopped at twice each, give 8. An if and a while
    // decide at 1, after the condition. The while condition gives 0, so its body never runs and it
    // stops once.
    const Case cases[] = {
        // Three passes and the test that ends the loop, each stopping at
        // the node's step and at its pass check.
        {"vars 1\ndo(for(&l0, 1, 3, 1, do(cmd602())))", flowFor, 4, 8},
        {"do(if(cmd602(), then(cmd602()), else(cmd602())))", flowIf, 1, 1},
        {"do(while(cmd602(), do(cmd602())))", flowWhile, 1, 1},
    };
    for (const Case& c : cases) {
        stops.clear();
        script(1, c.source);
        // Each source is stored under id 1, so without this the next start would use the cached
        // code of the case before.
        evict_scripts(0);
        auto_key = kScS;
        script_debug_flags = 2 | 76;
        debug_step.mode = stepInto;
        debug_step.script = kNoStepScript;
        start(1);
        run();
        EXPECT_EQ(active_script, -1) << c.source;
        int at_flow = 0, elsewhere_in_flow = 0;
        for (const Stop& s : stops) {
            if (s.kind != kindFlow || s.id != c.flow) continue;
            (s.argn == c.decided_argn ? at_flow : elsewhere_in_flow) += 1;
        }
        EXPECT_EQ(at_flow, c.expected_stops) << c.source;
        EXPECT_EQ(elsewhere_in_flow, 0) << c.source;
        EXPECT_GT(stops.size(), size_t(c.expected_stops)) << "it also stops at the other nodes";
    }
    auto_key = 0;
}

TEST_F(ScriptDebugger, NextScriptStopsWhenTheUpperInstanceEnds) {
    script(1, "do(cmd602(), cmd602())");
    script(2, "do(cmd602(), cmd602())");
    start(1);
    start(2);  // on top, instance 0 suspended under it
    script_debug_flags = 2;
    // N is already pressed when the screen opens, so the first stop takes it; the rest of instance
    // 1 then runs without a stop.
    press({kScN});
    debugger_step_check(4);  // the main loop's check: no step asked, so the screen opens
    EXPECT_EQ(script_debug_flags, 2 | 56);
    press({kScEsc});
    run();
    ASSERT_EQ(stops.size(), 3u) << "two stops, then the cleared screen Escape leaves";
    EXPECT_EQ(stops[0].active, 1);
    EXPECT_EQ(stops[1].active, 0) << "the first stop is where the lower instance takes over";
    EXPECT_EQ(script_debug_flags, 0);
    EXPECT_EQ(active_script, -1);
}

TEST_F(ScriptDebugger, StatementTextReadsFromTheRootToTheCurrentNode) {
    script(1, "vars 2\nargs 1\ndo(setvar(&l1, add(7, cmd1(5))))");
    start(1);
    run();
    // With one argument, local 0 is arg0 and local 1 is var0. The text ends at the node being run,
    // so setvar( and add( are still open.
    EXPECT_EQ(statement(), "[id 1]: setvar(var0,add(7,wait()");
    script(2, "do(cmd1(3))");
    start(2);
    run();
    EXPECT_EQ(statement(), "[id 2]: wait()");
    EXPECT_EQ(script_statement_text(0, -1), "[id 1]: setvar(var0,add(7,wait()") << "the lower instance";
    EXPECT_EQ(read_log().find("Scripterr"), std::string::npos) << "a stack that matches its frames";
}

TEST_F(ScriptDebugger, AStackThatDoesNotMatchTheFramesIsReportedNotOverread) {
    struct Case {
        const char* what;
        void (*spoil)();
        const char* report;
        const char* text;
    };
    // A null text is not compared. Where a frame cannot be read, the walk towards the root stops,
    // and the text has only the current node.
    const Case cases[] = {
        {"frames missing", [] { script_stack.top = 5; }, "stack underflow", nullptr},  // frames read out of place
        {"a frame's node outside the code", [] { script_stack.base[6] = 99999; }, "stack garbage", "wait()"},
        {"a frame's argument count spoilt",
         [] { script_stack.base[7] = 1000; }, "stack underflow", "wait()"},
        {"words below the first instance",
         [] {
             // memmove, because the shifted range overlaps the old one. All the frames are still
             // found, so the text is complete and only the two words left at the bottom are
             // reported.
             std::memmove(script_stack.base + 2, script_stack.base, sizeof(int32_t) * size_t(script_stack.top));
             script_stack.top += 2;
         },
         "stack garbage 2", "[id 1]: setvar(global0,add(7,wait()"},
    };
    for (const Case& c : cases) {
        const size_t log_before = read_log().size();
        reset_scripts();
        script(1, "do(setvar(&g0, add(7, cmd1(5))))");
        start(1);
        run();
        // Three frames of two words each, for do, setvar and add, plus two finished arguments.
        // Words 6 and 7 are the top frame: add's offset and its argument count.
        ASSERT_EQ(script_stack.top, 8) << "the frames and values this case spoils";
        c.spoil();
        const std::string text = script_statement_text(0, -1);
        const std::string log = read_log().substr(log_before);
        EXPECT_NE(log.find("Scripterr(1): script debugger failed to read script state: " + std::string(c.report)),
                  std::string::npos)
            << c.what << "\n" << log;
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.what;
        }
    }
}

TEST_F(ScriptDebugger, StateDumpDescribesTheActiveInstance) {
    script(1, "do(do(cmd1(4)))");
    start(1);
    run();
    const size_t before = read_log().size();
    // The two do() nodes take words 0 to 7, so the command node sits at 8; argn equals argc
    // because its one argument is already done.
    script_state_dump("here");
    EXPECT_EQ(read_log().substr(before),
              "  [here]\r\n"
              "  script = 0\r\n"
              "  id     = 1 [id 1]\r\n"
              "  ptr    = 8\r\n"
              "  state  = wait\r\n"
              "  kind   = 6\r\n"
              "  value  = 1\r\n"
              "  argn   = 1\r\n"
              "  argc   = 1\r\n");
}

TEST(ScriptDebuggerNames, VariablesByTheirScriptsArguments) {
    struct Case {
        int32_t ref, argc;
        const char* name;
    };
    // A local's reference is -1 minus its index: -3 is local 2, which after 2 arguments is var0.
    // An argument count of 999 means it is not known, so the name falls back to local2.
    const Case cases[] = {
        {5, 2, "global5"}, {-1, 2, "arg0"}, {-2, 2, "arg1"}, {-3, 2, "var0"},
        {-4, 2, "var1"},   {-1, 0, "var0"}, {-3, 999, "local2"},
    };
    for (const Case& c : cases) EXPECT_EQ(script_variable_name(c.ref, c.argc), c.name) << c.ref << " " << c.argc;
}

TEST(ScriptDebuggerPanels, ALongStatementShowsItsEnd) {
    std::string text;
    for (int i = 0; i < 201; ++i) text += char('a' + i % 26);
    const std::vector<std::string> lines = statement_panel_lines(text);
    ASSERT_EQ(lines.size(), 5u);
    std::string joined;
    for (const std::string& l : lines) joined += l;
    // Five lines of 40 hold 200 characters: 3 for the dots and the last 197 of the 201.
    EXPECT_EQ(joined, "..." + text.substr(4));
    const std::vector<std::string> short_lines = statement_panel_lines(text.substr(0, 200));
    EXPECT_EQ(short_lines[0], text.substr(0, 40)) << "200 characters fit";
    EXPECT_EQ(short_lines[4], text.substr(160, 40));
}

TEST(ScriptDebuggerPanels, ScriptStringsTakeALinePer37Characters) {
    for (PlotString& s : plotstrings) s.text.clear();
    plotstrings[7].text = std::string(37, 'x');
    plotstrings[12].text = std::string(38, 'y');
    plotstrings[42].text = "one\ntwo";
    const std::vector<std::string> lines = script_string_lines();
    EXPECT_EQ(lines.size(), plotstrings.size() + 2) << "every string one line, 38 characters and a line feed one more";
    EXPECT_EQ(lines[0], "0: ");
    EXPECT_EQ(lines[7], "7: " + std::string(37, 'x'));
    EXPECT_EQ(lines[12], "12:" + std::string(37, 'y'));
    EXPECT_EQ(lines[13], "   y");
    EXPECT_EQ(lines[43], "42:one\n");
    EXPECT_EQ(lines[44], "   two");
    for (PlotString& s : plotstrings) s.text.clear();
}

TEST(ScriptDebuggerPanels, TimersScrollByFourWithinTheirCount) {
    int32_t top = 0;
    std::vector<int32_t> tops;
    for (int i = 0; i < 7; ++i) tops.push_back(top = scroll_timers_top(top, 4, 39));
    // The last top is 21 for a last timer of 39, so the step from 20 stops there instead of
    // reaching 24.
    EXPECT_EQ(tops, (std::vector<int32_t>{4, 8, 12, 16, 20, 21, 21}));
    EXPECT_EQ(scroll_timers_top(21, -4, 39), 17);
    EXPECT_EQ(scroll_timers_top(2, -4, 39), 0);
    EXPECT_EQ(scroll_timers_top(0, 4, 15), 0) << "16 timers all show";
}

TEST(ScriptDebuggerFrames, AFrameIsReadOnlyInsideTheStackAndTheCode) {
    int32_t code[7] = {kindFlow, flowDo, 1, 4, kindNumber, 5, 0};
    LoadedScript loaded{};
    loaded.code = code;
    loaded.size = 7;
    RunningScript copy{};
    copy.loaded = &loaded;
    copy.code = code;
    int32_t words[4] = {0, 0, 4, 0};
    // Two frames of node and argument, the root's below node 4's; p starts past the top word and
    // drops by 2 for each frame read.
    WordStack stack{words, 4, 4};
    int32_t p = 4;
    EXPECT_EQ(restore_script_frame(copy, stack, p), frameRead);  // node 4, argument 0
    EXPECT_EQ(p, 2);
    EXPECT_EQ(copy.cur_node, 4);
    EXPECT_EQ(copy.saved_kind, kindNumber);
    EXPECT_EQ(restore_script_frame(copy, stack, p), frameRead);  // the root
    EXPECT_EQ(copy.saved_id, flowDo);
    EXPECT_EQ(restore_script_frame(copy, stack, p), frameUnderflow);
    EXPECT_EQ(p, 0);
    words[2] = 5;  // node 5's words run past the code's end
    p = 4;
    EXPECT_EQ(restore_script_frame(copy, stack, p), frameGarbage);
    words[2] = -1;
    EXPECT_EQ(restore_script_frame(copy, stack, p), frameGarbage);
    EXPECT_EQ(p, 4) << "nothing read moves nothing";
}

}  // namespace
