// scripttick_test.cpp - the script tick: waits settled by the waiting
// command, the field requests carried out after the scripts, and the wait,
// suspension and script control commands
#include "scripts/scripttick.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/playstate.h"
#include "field/playtime.h"
#include "field/runstate.h"
#include "field/textboxes.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/controls.h"
#include "presentation/keyboard.h"
#include "presentation/videopages.h"
#include "scripts/commandtable.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"

namespace {

// Drives the script tick and checks when scripts stop, resume and end, and which field actions
// follow them. The field routines are replaced by lambdas that append to the shared events list,
// and command 600 adds the current tick count, so order and timing can be compared as strings. A
// test queues source with play, advances with ticks, and changes keys, NPCs or other field state
// in between to settle a wait. Much of that state is global: SetUp and TearDown reset part of it,
// and several tests restore what they changed themselves.
constexpr int kTickProbe = 600;  // records the tick it runs in

std::vector<std::string> events;
// Read when a battle is requested, so a test can change the outcome after the recording routines
// are installed.
int32_t battle_answer = 1;

void record(const std::string& e) { events.push_back(e); }

// The lambdas are matched to the members of ScriptFieldOps by position, so their order must follow
// that struct. When both prepare_map flags are false the entry is "prepare_map " with a trailing
// space, which the teleport test expects.
ScriptFieldOps recording_ops() {
    return {
        [](int32_t box) { record("showtextbox " + std::to_string(box)); },
        [](int32_t door) { record("usedoor " + std::to_string(door)); },
        [](int32_t formation) {
            record("battle " + std::to_string(formation));
            return battle_answer;
        },
        [](bool afterbattle, bool afterload) {
            record(std::string("prepare_map ") + (afterbattle ? "afterbattle" : "") + (afterload ? "afterload" : ""));
        },
        [](int32_t cause, int32_t instance) { record("usenpc " + std::to_string(cause) + " " + std::to_string(instance)); },
        [] { record("refresh_keys"); },
    };
}

class ScriptTick : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        events.clear();
        battle_answer = 1;
        script_field_ops = recording_ops();
        // Drops field requests left over from an earlier test, which the next tick would otherwise
        // carry out.
        script_wants = {};
        tick_count = 0;
        // The count goes up after the scripts have run, so a probe in the first tick records 0.
        register_script_command(kTickProbe, [] { record("probe " + std::to_string(tick_count)); });
        clear_keys();
    }
    void TearDown() override {
        // Puts the real routines back, so later tests in the same program do not write into
        // events.
        script_field_ops = field_routines_for_scripts();
        clear_keys();
        textbox_state.showing = 0;
        herowalk = {};
        npcdefs.clear();
        for (NPCInst& n : npc) n = NPCInst{};
        ScriptTest::TearDown();
    }
    static void clear_keys() {
        for (int k = 0; k < 128; ++k) key_states()[k] = 0;
        controls.fill(0);
    }
    // Queues the source as a script of its own (a new id each time, so the
    // script cache never answers with an earlier source).
    void play(const std::string& source) {
        // Ids start at 101 in each test, clear of the small ids that tests give to script()
        // themselves.
        next_id += 1;
        script(next_id, source);
        // This just queues the script; it first runs in the next tick, so a test can still change
        // state after play.
        trigger_script(next_id, true, "test", "");
    }
    int32_t next_id = 100;
    void ticks(int n) {
        for (int i = 0; i < n; ++i) run_script_tick();
    }
    // An active_script of -1 means that nothing is running, so it is tested before it is used as
    // an index.
    bool waiting() const { return active_script >= 0 && running_scripts[size_t(active_script)].state == ssWait; }
};

TEST_F(ScriptTick, WaitEndsInTheNthTickAfterTheCommand) {
    struct Case {
        int ticks;
        int resumes_in;
    };
    // The command runs in tick 10, so a wait of 3 resumes in tick 13. Zero and negative counts do
    // not wait at all, and the probe runs in tick 10 too.
    const Case cases[] = {{3, 13}, {1, 11}, {0, 10}, {-5, 10}};
    for (const Case& c : cases) {
        events.clear();
        tick_count = 10;
        play("do(cmd1(" + std::to_string(c.ticks) + "), cmd600())");
        // Five ticks cover the longest wait and would also reveal a probe that ran twice.
        ticks(5);
        EXPECT_EQ(events, std::vector<std::string>{"probe " + std::to_string(c.resumes_in)}) << c.ticks;
    }
}

TEST_F(ScriptTick, WaitForKeyYieldsTheScancode) {
    play("do(setvar(&g0, cmd9(99)))");
    // The first tick starts the wait and the second finds no key, so the script is still waiting.
    ticks(2);
    EXPECT_TRUE(waiting());
    EXPECT_TRUE(top_script_waits_for_key());
    EXPECT_TRUE(active_script_waits_for_key());  // the field asks through its hook
    // The value 3 marks a new press. The scancode becomes the command's value, and setvar stores
    // it in the same tick.
    key_states()[30] = 3;
    ticks(1);
    EXPECT_EQ(globals[0], 30);
    EXPECT_EQ(active_script, -1);
}

TEST_F(ScriptTick, WaitForCancelAlsoEndsOnAlt) {
    play("do(cmd9(5), cmd600())");
    ticks(1);
    controls[ccUse] = 3;  // another control does not count
    ticks(1);
    EXPECT_TRUE(events.empty());
    // The control is released first, so that the Alt key, scancode 56, is the one thing that can
    // end the wait.
    controls[ccUse] = 0;
    key_states()[56] = 3;
    ticks(1);
    EXPECT_EQ(events, std::vector<std::string>{"probe 2"});
}

TEST_F(ScriptTick, WaitForAControlWantsANewPress) {
    play("do(cmd9(4), cmd600())");
    ticks(1);
    // A value of 1 means held without a new press, so the wait goes on until the value is 3.
    controls[ccUse] = 1;  // held from before
    ticks(1);
    EXPECT_TRUE(events.empty());
    controls[ccUse] = 3;
    ticks(1);
    EXPECT_EQ(events, std::vector<std::string>{"probe 2"});
}

TEST_F(ScriptTick, UseDoorHappensAfterTheScriptsAndTheNextCommandATickLater) {
    script(2, "do(cmd600())");
    play("do(cmd15(2), cmd600())");
    trigger_script(2, true, "test", "");  // on top: runs first, then script 1 goes on
    // Script 2 was queued last and probes first. The script below it then asks for door 2 and
    // waits, and the door is used once the scripts have had their turn.
    ticks(1);
    EXPECT_EQ(events, (std::vector<std::string>{"probe 0", "usedoor 2"}));
    ticks(1);
    EXPECT_EQ(events.back(), "probe 1");
    // The request is cleared when it is carried out, otherwise the door would be used again in the
    // next tick.
    EXPECT_EQ(script_wants.door, 0);
}

TEST_F(ScriptTick, RequestsOfOneTickGoTextBoxFirst) {
    // The text box command does not hold up the script, so both requests are made in one tick and
    // carried out together after it.
    play("do(cmd11(4), cmd15(1))");
    ticks(1);
    EXPECT_EQ(events, (std::vector<std::string>{"showtextbox 4", "usedoor 1"}));
}

TEST_F(ScriptTick, FightFormationYieldsWhetherTheBattleWasWon) {
    // Makes 3 the last valid formation, so formation 1 is accepted.
    gen[genMaxFormation] = 3;
    for (int32_t won : {1, 0}) {
        events.clear();
        battle_answer = won;
        // Starts outside the range 40 to 159, so the checks below show that the battle set a new
        // countdown.
        random_battle_countdown = 0;
        fadein_pending = false;
        play("do(setvar(&g0, cmd16(1)))");
        // Set after play, which has only queued the script. The 99 must survive the tick of the
        // battle, since the result is stored when the script resumes.
        globals[0] = 99;
        ticks(1);
        EXPECT_EQ(events, (std::vector<std::string>{"battle 1", "prepare_map afterbattle", "refresh_keys"}));
        EXPECT_GE(random_battle_countdown, 40);
        EXPECT_LE(random_battle_countdown, 159);
        EXPECT_TRUE(fadein_pending);
        EXPECT_EQ(globals[0], 99);  // the script goes on a tick later
        ticks(1);
        EXPECT_EQ(globals[0], won);
    }
}

TEST_F(ScriptTick, FightFormationBeyondTheLastFormationYieldsMinusOneAtOnce) {
    gen[genMaxFormation] = 3;
    // A formation past the limit is not passed on to the field, so there is no wait and the script
    // ends in the same tick.
    play("do(setvar(&g0, cmd16(4)))");
    ticks(1);
    EXPECT_EQ(globals[0], -1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(active_script, -1);
}

TEST_F(ScriptTick, TeleportToMapEntersTheMapAfterTheScripts) {
    gen[genMaxMap] = 5;
    play("do(cmd61(2, 3, 4), cmd61(9, 0, 0))");
    ticks(1);
    EXPECT_EQ(curmap.id, 2);
    // Tile positions are turned into pixels at 20 per tile: 3 * 20 = 60 and 4 * 20 = 80.
    EXPECT_EQ(trail.catx[0], 60);
    EXPECT_EQ(trail.caty[0], 80);
    EXPECT_EQ(events, std::vector<std::string>{"prepare_map "});
    // The first teleport makes the script wait, so the second command gets its turn in this tick.
    ticks(1);  // map 9 is beyond the last map: nothing
    EXPECT_EQ(curmap.id, 2);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(active_script, -1);
}

TEST_F(ScriptTick, UseNPCUsesTheInstanceTheReferenceNames) {
    npcdefs.resize(2);
    // An NPC instance stores its definition number plus one, so id 2 means definition 1.
    npc[4].id = 2;
    // A negative reference names an instance by -reference - 1, so -5 is instance 4. A reference
    // of 0 or more names a definition, and its first copy is used.
    play("do(cmd35(-5), cmd35(1), cmd35(7))");
    ticks(1);
    EXPECT_EQ(events, std::vector<std::string>{"usenpc 2 4"});
    ticks(1);  // definition 1's first copy is instance 4 too
    EXPECT_EQ(events.back(), "usenpc 2 4");
    ticks(1);  // definition 7 does not exist: no request, no wait
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(active_script, -1);
}

TEST_F(ScriptTick, GameOverAndResetGameNeverResume) {
    quit_request = 0;
    newgame_restart = false;
    play("do(cmd73(), cmd600())");
    ticks(3);
    EXPECT_EQ(quit_request, 1);
    EXPECT_TRUE(waiting());
    // The first script would stay on the stack waiting for good, so it is removed before the
    // second command is tried.
    kill_all_scripts();
    play("do(cmd438(), cmd600())");
    ticks(3);
    EXPECT_TRUE(newgame_restart);
    EXPECT_TRUE(events.empty());
    // Both flags are global and would be seen by later tests.
    quit_request = 0;
    newgame_restart = false;
}

TEST_F(ScriptTick, MovementWaits) {
    struct Case {
        const char* what;
        std::string source;
        void (*block)();
        void (*release)();
    };
    // A nonzero xgo or ygo of either sign counts as movement. NPC reference -3 is instance 2. The
    // scancode case needs no blocking step, because having no key down already keeps it waiting.
    const Case cases[] = {
        {"hero", "do(cmd3(2), cmd600())", [] { herowalk[2].xgo = 4; }, [] { herowalk[2].xgo = 0; }},
        {"all", "do(cmd2(), cmd600())", [] { herowalk[0].ygo = -2; }, [] { herowalk[0].ygo = 0; }},
        {"camera", "do(cmd42(), cmd600())", [] { gen[genCameraMode] = 2; }, [] { gen[genCameraMode] = 0; }},
        {"npc", "do(cmd4(-3), cmd600())", [] { npc[2].id = 1; npc[2].xgo = 5; }, [] { npc[2].xgo = 0; }},
        {"text box", "do(cmd59(), cmd600())", [] { textbox_state.showing = -1; }, [] { textbox_state.showing = 0; }},
        {"scancode", "do(cmd244(44), cmd600())", [] {}, [] { key_states()[44] = 3; }},
    };
    for (const Case& c : cases) {
        events.clear();
        // The blocking state has to be there before the command runs, or the wait would end at
        // once.
        c.block();
        play(c.source);
        ticks(2);
        EXPECT_TRUE(events.empty()) << c.what;
        c.release();
        ticks(1);
        EXPECT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(active_script, -1) << c.what;
        // The scancode case leaves key 44 pressed.
        clear_keys();
    }
}

TEST_F(ScriptTick, WaitForNPCEndsWhenTheMapChanges) {
    npc[0].id = 1;
    npc[0].xgo = 5;
    curmap.id = 1;
    play("do(cmd4(-1), cmd600())");
    ticks(2);
    EXPECT_TRUE(events.empty());
    // NPC 0 is still moving, so the changed map id is what ends the wait.
    curmap.id = 2;
    ticks(1);
    EXPECT_EQ(events.size(), 1u);
    // TearDown does not reset the map id, so the test does.
    curmap.id = 0;
}

TEST_F(ScriptTick, WaitsOutOfRangeDoNothing) {
    npcdefs.resize(3);
    gen[genSuspendBits] = 0;
    // While advancing text boxes is suspended, cmd59 must not wait for the open box, since the
    // script could be stuck there.
    setbit(gen, genSuspendBits, suspendBoxAdvance, 1);
    textbox_state.showing = -1;
    play("do(cmd3(4), cmd4(-301), cmd4(3), cmd59(), cmd600())");
    ticks(1);
    // One probe in tick 0 proves that none of the four commands before it held the script up.
    EXPECT_EQ(events, std::vector<std::string>{"probe 0"});
    gen[genSuspendBits] = 0;
}

TEST_F(ScriptTick, SuspensionSwitches) {
    struct Case {
        int on, off, bit;
    };
    // Some bits have two pairs of commands: 57/58 and 118/119 both switch bit 5, and 62 and 168
    // both set bit 6.
    const Case cases[] = {{5, 7, 0},    {6, 8, 1},    {47, 48, 2},   {49, 51, 3},  {50, 95, 4},
                          {57, 58, 5},  {118, 119, 5}, {62, 63, 6},  {168, 169, 6}, {84, 85, 7},
                          {27, 65, 8},  {256, 257, 9}};
    for (const Case& c : cases) {
        gen[genSuspendBits] = 0;
        play("do(cmd" + std::to_string(c.on) + "())");
        ticks(1);
        // Comparing the whole value also shows that no other bit changed; command 47 sets bit 2,
        // so the value is 4.
        EXPECT_EQ(gen[genSuspendBits], 1 << c.bit) << c.on;
        if (c.off == 63 || c.off == 169) continue;  // the resumes of random battles are the field's commands
        play("do(cmd" + std::to_string(c.off) + "())");
        ticks(1);
        EXPECT_EQ(gen[genSuspendBits], 0) << c.off;
    }
}

TEST_F(ScriptTick, SetDeathScriptKeepsNoNegativeId) {
    play("do(cmd74(-4))");
    // The old value 3 is written after play, so the 0 below must come from the command itself.
    gen[genGameoverScript] = 3;
    ticks(1);
    EXPECT_EQ(gen[genGameoverScript], 0);
    play("do(cmd74(12))");
    ticks(1);
    EXPECT_EQ(gen[genGameoverScript], 12);
}

TEST_F(ScriptTick, RunScriptByIdPassesItsArgumentsAndYieldsTheValue) {
    // The script has two locals but takes one argument, so l0 is 40 and l1 stays 0. The sum is 40;
    // had the 7 been passed on, it would be 47.
    script(2, "vars 2\nargs 1\ndo(return(add(l0, l1)))");
    play("do(setvar(&g0, cmd176(2, 40, 7)))");
    ticks(1);
    EXPECT_EQ(globals[0], 40);  // the extra argument is dropped
}

TEST_F(ScriptTick, RunScriptByIdOfAMissingScriptReportsAndYieldsMinusOne) {
    play("do(setvar(&g0, cmd176(99, 1)))");
    ticks(1);
    EXPECT_EQ(globals[0], -1);
    const std::string log = read_log();
    EXPECT_NE(log.find("Scripterr(6): run script by id failed loading 99"), std::string::npos);
}

TEST_F(ScriptTick, NoopAndCheckpointOnlyLog) {
    // Outside autotesting a checkpoint is merely logged as ignored.
    autotesting = false;
    play("do(cmd0(), cmd516())");
    ticks(1);
    const std::string log = read_log();
    EXPECT_NE(log.find("Scripterr(1): encountered clean noop"), std::string::npos);
    EXPECT_NE(log.find("_checkpoint ignored"), std::string::npos);
}

TEST_F(ScriptTick, ACheckpointUnderAutotestTakesAScreenshot) {
    // The screenshot is taken from a video page, so the pages must exist before the command runs.
    init_video_state();
    // The screenshot is written to orig_dir, so this points it at the temporary directory.
    orig_dir = tmp.path();
    // The counter supplies the number in the file name and goes up afterwards, so 0 gives
    // checkpoint00000.bmp.
    checkpoint_count = 0;
    autotesting = true;
    play("do(cmd516())");
    ticks(1);
    autotesting = false;
    EXPECT_TRUE(test_file_exists(tmp.file("checkpoint00000.bmp")));
    EXPECT_EQ(checkpoint_count, 1);
    checkpoint_count = 0;
    orig_dir.clear();
    // Frees the pages made for this test; unused slots are skipped.
    for (size_t i = 0; i < vpages.size(); ++i)
        if (vpages[i]) freepage(int32_t(i));
}

TEST_F(ScriptTick, TheTickCountsAndReportsStrayStates) {
    script(1, "do(0)");
    ASSERT_EQ(start_script_instance(1, true, false, "test", false), kScriptStarted);
    // A negated state marks a suspended script. The first tick reports it and flips the sign, and
    // the second runs the script to its end.
    running_scripts[0].state = -ssRead;
    run_script_tick();
    EXPECT_EQ(running_scripts[0].state, ssRead);
    run_script_tick();
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(tick_count, 2);

    ASSERT_EQ(start_script_instance(1, true, false, "test", false), kScriptStarted);
    running_scripts[0].state = ssWait;
    // saved_id holds the command being waited for. Command 12 has no wait of its own, so the tick
    // reports it and ends the wait instead of leaving the script stuck.
    running_scripts[0].saved_id = 12;
    run_script_tick();
    EXPECT_EQ(active_script, -1);  // the wait ended, and the script ran on
    const std::string log = read_log();
    EXPECT_NE(log.find("illegally suspended script"), std::string::npos);
    EXPECT_NE(log.find("illegal wait substate 12"), std::string::npos);
}

}  // namespace
