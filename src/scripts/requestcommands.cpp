// requestcommands.cpp
#include "scripts/requestcommands.h"

#include <cstddef>

#include "field/currentmap.h"
#include "field/playstate.h"
#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/npcreferences.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttick.h"

namespace {

// Records what a script asks for in script_wants or in the play state and leaves the work to the
// field. Most of these commands then call wait_one_tick, so the script does not run on before the
// request is met; the text box command does not wait.
void show_textbox() { script_wants.textbox = script_args[0]; }

void use_door() {
    // The door number comes from the script: kept as it is in 32 bits.
    script_wants.door = int32_t(uint32_t(script_args[0]) + 1u);
    wait_one_tick();
}

void fight_formation() {
    const int32_t formation = script_args[0];
    // A refused formation answers -1 and does not wait, so the script can go on at once.
    if (formation < 0 || formation > gen[genMaxFormation]) {
        script_command_result = -1;
        return;
    }
    // Stored one up: formation 0 becomes 1 and cannot be mistaken for an empty request.
    script_wants.battle = formation + 1;
    wait_one_tick();
}

void use_npc() {
    const int32_t instance = resolve_npc_reference(script_args[0]);
    if (instance < 0) return;
    script_wants.npc = instance + 1;
    wait_one_tick();
}

void teleport_to_map() {
    const int32_t map = script_args[0];
    if (map < 0 || map > gen[genMaxMap]) return;
    // The map id and the leader's position change at once, before the flag is acted on. Tiles are
    // multiplied in 64 bits because the script's numbers are unchecked.
    curmap.id = map;
    trail.catx[0] = int32_t(int64_t(script_args[1]) * kMapTileSize);
    trail.caty[0] = int32_t(int64_t(script_args[2]) * kMapTileSize);
    script_wants.teleport = 1;
    wait_one_tick();
}

// The field loop ends before the script would go on, and the scripts are
// reset: the wait never ends.
void game_over() {
    quit_request = 1;
    wait_one_tick();
}
void reset_game() {
    newgame_restart = true;
    wait_one_tick();
}

const ScriptCommandEntry kCommands[] = {
    {11, show_textbox, 1, "showtextbox"},
    {15, use_door, 1, "usedoor"},
    {16, fight_formation, 1, "fightformation"},
    {35, use_npc, 1, "usenpc"},
    {61, teleport_to_map, 3, "teleporttomap"},
    {73, game_over, 0, "gameover"},
    {438, reset_game, 0, "resetgame"},
};

}  // namespace

void register_request_commands() { register_command_family(kCommands); }
