// scripttick.cpp
#include "scripts/scripttick.h"

#include <cstddef>
#include <string>

#include "field/currentmap.h"
#include "field/encounters.h"
#include "field/fadein.h"
#include "field/mapentry.h"
#include "field/npcactivation.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/textboxes.h"
#include "field/doorways.h"
#include "field/camera.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "presentation/controls.h"
#include "presentation/keyboard.h"
#include "scripts/interpreter.h"
#include "scripts/npcreferences.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrors.h"
#include "scripts/scripttriggers.h"
#include "ui/slices.h"

// Runs the scripts' share of a field tick. Queued triggers start first, then a loop works on the
// script on top: a waiting one has its wait settled, another goes to the interpreter, and
// script_rerun decides whether a further pass follows. Field actions that commands ask for are
// left as numbers in script_wants and carried out after the loop through script_field_ops. A
// command's wait is told apart by saved_id, with its detail in wait_arg.
ScriptWants script_wants;

// The routines are matched to ScriptFieldOps by position, so their order must follow the struct.
// The lambda captures nothing and so converts to a plain function pointer; it fixes the argument
// of refresh_keys to false.
ScriptFieldOps field_routines_for_scripts() {
    return {showtextbox, usedoor, battle, prepare_map, usenpc, [] { refresh_keys(false); }};
}

ScriptFieldOps script_field_ops = field_routines_for_scripts();

namespace {

// The commands whose waits the tick settles.
enum WaitingCommand : int32_t {
    cmdWait = 1,
    cmdWaitForAll = 2,
    cmdWaitForHero = 3,
    cmdWaitForNPC = 4,
    cmdWaitForKey = 9,
    cmdUseDoor = 15,
    cmdFightFormation = 16,
    cmdUseNPC = 35,
    cmdWaitForCamera = 42,
    cmdWaitForTextbox = 59,
    cmdTeleportToMap = 61,
    cmdGameOver = 73,
    cmdLoadMenu = 234,
    cmdWaitForScancode = 244,
    cmdResetGame = 438,
    cmdWaitForSlice = 508,
};

constexpr int32_t kLastControlWaited = 5;  // up, down, left, right, use, cancel
constexpr int kAltScancode = 56;
constexpr int32_t kUseNPCCauseScript = 2;

bool newly_pressed(int32_t keystate) { return keystate > 1; }

// The index is not checked here: settle_script_wait tests the range first, and all_stopped stays
// below kHeroWalkers.
bool walker_moving(int32_t walker) {
    const HeroWalker& w = herowalk[size_t(walker)];
    return w.xgo != 0 || w.ygo != 0;
}

bool camera_moving() { return gen[genCameraMode] == cameraPan || gen[genCameraMode] == cameraFocus; }

bool all_stopped() {
    for (int32_t i = 0; i < kHeroWalkers; ++i)
        if (walker_moving(i)) return false;
    // NPCs hold up the wait only while the suspendNPCs bit is set; entries with an id of 0 or less
    // are passed over.
    if (readbit(gen, genSuspendBits, suspendNPCs))
        for (const NPCInst& n : npc)
            if (n.id > 0 && (n.xgo != 0 || n.ygo != 0)) return false;
    return !camera_moving();
}

// Besides the NPC standing still, a reference that no longer resolves or a change of map ends the
// wait, so a script is not left waiting for an NPC that is gone.
bool npc_wait_over(const RunningScript& sc) {
    const int32_t slot = resolve_npc_reference(sc.wait_arg);
    if (slot < 0 || curmap.id != sc.wait_map) return true;
    const NPCInst& n = npc[size_t(slot)];
    return n.xgo == 0 && n.ygo == 0;
}

// A wait_arg of 0 to 5 waits for that one control and leaves the command result alone. Any other
// value accepts any key and returns its code, with Alt tried separately when anykeypressed reports
// nothing.
bool key_wait_over(const RunningScript& sc) {
    const bool alt = newly_pressed(keyval(kAltScancode));
    if (sc.wait_arg >= 0 && sc.wait_arg <= kLastControlWaited)
        return newly_pressed(controls[size_t(sc.wait_arg)]) || (sc.wait_arg == ccCancel && alt);
    if (const int key = anykeypressed(true)) {
        script_command_result = key;
        return true;
    }
    if (alt) script_command_result = kAltScancode;
    return alt;
}

// A handle that is no longer valid ends the wait; otherwise both velocities and the remaining
// target ticks must be 0.
bool slice_wait_over(const RunningScript& sc) {
    if (!valid_plotslice(sc.wait_arg, 2)) return true;
    const Slice* sl = plotslice(sc.wait_arg);
    return sl->VelX == 0 && sl->VelY == 0 && sl->TargTicks == 0;
}

void log_tick() {
    if (script_entries.log_script_tick) script_entries.log_script_tick();
}

void carry_out_requests() {
    if (script_wants.textbox > 0) {
        script_field_ops.showtextbox(script_wants.textbox);
        script_wants.textbox = 0;
    }
    // Requests hold the number plus one so that 0 can mean none: a value of 3 uses door 2.
    if (script_wants.door > 0) {
        script_field_ops.usedoor(script_wants.door - 1);
        script_wants.door = 0;
    }
    if (script_wants.battle > 0) {
        // Cleared before the battle so that an earlier defeat does not carry over into this one.
        party_died = 0;
        last_battle_won = script_field_ops.battle(script_wants.battle - 1);
        script_wants.battle = 0;
        script_field_ops.prepare_map(true, false);
        reset_random_battle_countdown();
        request_fade_in(2);
        script_field_ops.refresh_keys();
    }
    if (script_wants.teleport > 0) {
        script_wants.teleport = 0;
        script_field_ops.prepare_map(false, false);
        reset_random_battle_countdown();
    }
    if (script_wants.npc > 0) {
        const int32_t instance = script_wants.npc - 1;
        // Cleared before the call, so a request made while the NPC is being used stays for the
        // next tick.
        script_wants.npc = 0;
        script_field_ops.usenpc(kUseNPCCauseScript, instance);
    }
}

}  // namespace

bool settle_script_wait(RunningScript& sc) {
    bool over = false;
    switch (sc.saved_id) {
    case cmdWait:
        // Counts down once per settling: a wait of 3 goes to 2, 1, 0 and ends on the third. A wait
        // of 0 or less ends on the first.
        sc.wait_arg -= 1;
        over = sc.wait_arg < 1;
        break;
    case cmdWaitForAll: over = all_stopped(); break;
    case cmdWaitForHero:
        if (sc.wait_arg < 0 || sc.wait_arg >= kHeroWalkers) {
            scripterr("waiting for nonexistant hero " + std::to_string(sc.wait_arg), 7);
            over = true;
        } else {
            over = !walker_moving(sc.wait_arg);
        }
        break;
    case cmdWaitForNPC: over = npc_wait_over(sc); break;
    case cmdWaitForKey: over = key_wait_over(sc); break;
    case cmdUseDoor:
    case cmdUseNPC:
    case cmdTeleportToMap: over = true; break;
    case cmdFightFormation:
        // The battle ran in carry_out_requests, which stored its outcome; the script receives it
        // here as the command's result.
        script_command_result = last_battle_won;
        over = true;
        break;
    case cmdWaitForCamera: over = !camera_moving(); break;
    case cmdWaitForTextbox: over = !textbox_state.showing || readbit(gen, genSuspendBits, suspendBoxAdvance); break;
    case cmdGameOver:
    case cmdLoadMenu:
    case cmdResetGame: break;  // the field loop ends first, and the scripts are reset
    case cmdWaitForScancode:
        over = sc.wait_arg >= 0 && sc.wait_arg <= 127 && newly_pressed(keyval(sc.wait_arg));
        break;
    case cmdWaitForSlice: over = slice_wait_over(sc); break;
    // An unknown command is reported and its wait ended, since nothing else here would ever
    // release the script.
    default:
        scripterr("illegal wait substate " + std::to_string(sc.saved_id), 7);
        over = true;
        break;
    }
    if (over) sc.state = ssReturn;
    return over;
}

void run_script_tick() {
    run_queued_triggers();
    while (active_script >= 0) {
        RunningScript& sc = running_scripts[size_t(active_script)];
        if (sc.state < 0) {
            scripterr("illegally suspended script", 7);
            sc.state = -sc.state;
            break;
        }
        if (sc.state == ssNone) {
            scripterr("script " + std::to_string(active_script) + " became stateless", 7);
            break;
        }
        if (sc.state == ssWait) {
            // A finished wait asks for another pass, so the script goes on in this same tick.
            if (settle_script_wait(sc)) script_rerun = -1;
        } else {
            // While this flag is set, a trigger raised by a command starts at once instead of
            // joining the queue.
            inside_interpreter = true;
            stnext();
            inside_interpreter = false;
        }
        // The request is copied and cleared, so it buys one further pass and must be made again
        // for the next.
        const bool again = script_rerun == -1;
        script_rerun = 0;
        if (!again) break;
    }
    log_tick();
    tick_count += 1;
    // The interpreter flag is off by now, so triggers raised by these actions are queued for the
    // next tick.
    carry_out_requests();
}

bool top_script_waits_for_key() {
    if (active_script < 0) return false;
    const RunningScript& sc = running_scripts[size_t(active_script)];
    return sc.state == ssWait && sc.saved_id == cmdWaitForKey;
}

// Needs a running script, as active_script is used as an index unchecked. saved_id is left as it
// is, and settle_script_wait chooses by it how the wait ends.
void wait_one_tick() {
    RunningScript& sc = running_scripts[size_t(active_script)];
    sc.wait_arg = 0;
    sc.state = ssWait;
}
