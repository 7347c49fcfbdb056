// waitcommands.cpp
#include "scripts/waitcommands.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "field/currentmap.h"
#include "field/heromovement.h"
#include "field/playtime.h"
#include "field/runstate.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttick.h"

namespace {

// Handlers for script commands that read script_args and act on the running script or on the
// game's general data. A wait that accepts its argument stores it in the active instance and puts
// that instance into ssWait; a wait that refuses it leaves the instance alone, so the script
// carries on. The suspend and resume commands each write one bit of gen[genSuspendBits]. Starting
// a script by id makes the new instance the active one, so from then on the caller is the instance
// just below it.
RunningScript& active() { return running_scripts[size_t(active_script)]; }

// Stores the value as given; any range check has to come before the call.
void wait_on(int32_t value) {
    active().wait_arg = value;
    active().state = ssWait;
}

void noop() { scripterr("encountered clean noop", 1); }

void wait_ticks() {
    if (script_args[0] >= 1) wait_on(script_args[0]);
}
void wait_always() { wait_on(script_args[0]); }
void wait_for_hero() {
    if (script_args[0] >= 0 && script_args[0] < kHeroWalkers) wait_on(script_args[0]);
}
void wait_for_npc() {
    const int32_t ref = script_args[0];
    // Negative references down to -kNPCInstances pass, and so do ids up to the last entry of
    // npcdefs. The size is made signed before 1 is taken off, so an empty npcdefs gives -1 and
    // lets only negative references through.
    if (ref < -kNPCInstances || ref > int32_t(npcdefs.size()) - 1) return;
    // The map's id is kept with the reference, so the instance also records which map the wait was
    // ordered on.
    active().wait_map = curmap.id;
    wait_on(ref);
}
// Until the slice rests or its handle goes stale.
void wait_for_slice() {
    if (valid_plotslice(script_args[0], 5)) wait_on(script_args[0]);
}
void wait_for_textbox() {
    // While text-box advance is suspended the box could never go.
    if (!readbit(gen, genSuspendBits, suspendBoxAdvance)) wait_on(script_args[0]);
}

// Bit and Value are template arguments so that each table row gets its own function without
// parameters.
template <int Bit, int Value>
void suspension() {
    setbit(gen, genSuspendBits, Bit, Value);
}
void resume_caterpillar() {
    setbit(gen, genSuspendBits, suspendCaterpillar, 0);
    // Clearing the bit is not enough here, which is why both spellings of the resume command use
    // this handler and not suspension<suspendCaterpillar, 0>.
    respace_caterpillar_trail();
}

// A negative id is stored as 0.
void set_death_script() { gen[genGameoverScript] = std::max(script_args[0], 0); }

void run_script_by_id() {
    const int32_t id = script_args[0];
    const int result = start_script_instance(id, false, false, "indirect", true);
    // Only this outcome is reported and answers -1. Any other result short of kScriptStarted ends
    // the command quietly, with the command result left as it was.
    if (result == kScriptNotStarted) {
        scripterr("run script by id failed loading " + std::to_string(id), 6);
        script_command_result = -1;
        return;
    }
    if (result != kScriptStarted) return;
    // The start saved this command's argument count with the caller.
    const int32_t argc = running_scripts[size_t(active_script - 1)].saved_argc;
    // Argument 0 was the id, so the others move down by one: with argc 3, script_args[1] and
    // script_args[2] become arguments 0 and 1 of the new script.
    for (int32_t i = 1; i < argc && i < kMaxScriptArgs; ++i) set_script_arg(i - 1, script_args[size_t(i)]);
}

void checkpoint() {
    if (autotesting)
        save_checkpoint_screenshot();
    else
        debug("_checkpoint ignored");
}

const ScriptCommandEntry kCommands[] = {
    {0, noop, 0, "noop"},
    {1, wait_ticks, 1, "wait"},
    {2, wait_always, 1, "waitforall"},
    {3, wait_for_hero, 1, "waitforhero"},
    {4, wait_for_npc, 1, "waitfornpc"},
    {5, suspension<suspendNPCs, 1>, 0, "suspendnpcs"},
    {6, suspension<suspendPlayer, 1>, 0, "suspendplayer"},
    {7, suspension<suspendNPCs, 0>, 0, "resumenpcs"},
    {8, suspension<suspendPlayer, 0>, 0, "resumeplayer"},
    {9, wait_always, 1, "waitforkey"},
    {27, suspension<suspendOverlay, 1>, 0, "suspendoverlay"},
    {42, wait_always, 0, "waitforcamera"},
    {47, suspension<suspendObstruction, 1>, 0, "suspendobstruction"},
    {48, suspension<suspendObstruction, 0>, 0, "resumeobstruction"},
    {49, suspension<suspendHeroWalls, 1>, 0, "suspendherowalls"},
    {50, suspension<suspendNPCWalls, 1>, 0, "suspendnpcwalls"},
    {51, suspension<suspendHeroWalls, 0>, 0, "resumeherowalls"},
    {57, suspension<suspendCaterpillar, 1>, 0, "suspendcatapillar"},
    {58, resume_caterpillar, 0, "resumecatapillar"},
    {59, wait_for_textbox, 0, "waitfortextbox"},
    {62, suspension<suspendRandomEnemies, 1>, 0, "suspendrandomenemys"},
    {65, suspension<suspendOverlay, 0>, 0, "resumeoverlay"},
    {74, set_death_script, 1, "setdeathscript"},
    {84, suspension<suspendBoxAdvance, 1>, 0, "suspendboxadvance"},
    {85, suspension<suspendBoxAdvance, 0>, 0, "resumeboxadvance"},
    {95, suspension<suspendNPCWalls, 0>, 0, "resumenpcwalls"},
    {118, suspension<suspendCaterpillar, 1>, 0, "suspendcaterpillar"},
    {119, resume_caterpillar, 0, "resumecaterpillar"},
    {168, suspension<suspendRandomEnemies, 1>, 0, "suspendrandomenemies"},
    {176, run_script_by_id, kMaxScriptArgs, "runscriptbyid"},
    {244, wait_always, 1, "waitforscancode"},
    {256, suspension<suspendAmbientMusic, 1>, 0, "suspendmapmusic"},
    {257, suspension<suspendAmbientMusic, 0>, 0, "resumemapmusic"},
    {508, wait_for_slice, 1, "waitforslice"},
    {516, checkpoint, 0, "_checkpoint"},
};

}  // namespace

void register_wait_commands() { register_command_family(kCommands); }
