// scripttick.h - the scripts' part of each game tick: the queued triggers
// started, the wait of the script on top settled, the interpreter run while
// a script can go on, the tick counted, and then what the script commands
// asked of the field (a text box, a door, a battle, a map change, using an
// NPC) carried out outside the interpreter
#pragma once
#include <cstdint>

#include "scripts/scriptstate.h"

// The field actions script commands ask for, 0 none, in the order they are
// carried out after the scripts of the tick.
struct ScriptWants {
    int32_t textbox = 0;   // the box to show
    int32_t door = 0;      // door + 1
    int32_t battle = 0;    // formation + 1
    int32_t teleport = 0;  // non-zero: enter the map set by the command
    int32_t npc = 0;       // NPC instance + 1 to use
};
extern ScriptWants script_wants;

// The field's routines the requests end in: the game keeps the field's own,
// tests put recorders here.
struct ScriptFieldOps {
    void (*showtextbox)(int32_t box);
    void (*usedoor)(int32_t door);
    int32_t (*battle)(int32_t formation);  // 1 when won
    void (*prepare_map)(bool afterbattle, bool afterload);
    void (*usenpc)(int32_t cause, int32_t instance);
    void (*refresh_keys)();
};
extern ScriptFieldOps script_field_ops;
// The field's own routines.
ScriptFieldOps field_routines_for_scripts();

// Once per field tick, from the main loop.
void run_script_tick();
// Settles the wait of sc (the script on top) by the command it waits on:
// true when the wait ended (its state is then return).
bool settle_script_wait(RunningScript& sc);
// The script on top waits for a key (waitforkey).
bool top_script_waits_for_key();
// A command that asks the field for something after the scripts makes its
// script wait one tick for it (wait_arg 0).
void wait_one_tick();
