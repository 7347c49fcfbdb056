// fieldcommands.cpp
#include "scripts/fieldcommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "field/currentmap.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/textboxes.h"
#include "field/vehicles.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "foundation/randomgen.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

// Gives scripts control over what is shown on top of the map and over a few pieces of field state.
// The backdrop and the text are only stored, in gen and show_value_text; the handlers that set
// them draw nothing.
constexpr int32_t kEncounterSteps = 100;   // the countdown scripts restart: 100 steps,
constexpr int32_t kEncounterSpread = 60;   // give or take 60 per cent

// Backdrop n + 1, 0 for none.
void show_backdrop() {
    // The sum is made in 64 bits so the largest argument cannot overflow. With 10 backdrops, 0
    // stores 1, 12 is held to 10, and -1 stores 0, the same as show_map.
    gen[genScrBackdrop] = int32_t(limit_longint(int64_t(script_args[0]) + 1, 0, std::max(gen[genNumBackdrops], 0)));
}
void show_map() { gen[genScrBackdrop] = 0; }

void dismount_vehicle() { forced_dismount(false); }

void resume_random_enemies() {
    // Lifting the suspension also restarts the countdown, so the steps left from before do not
    // decide the next battle.
    setbit(gen, genSuspendBits, suspendRandomEnemies, 0);
    random_battle_countdown = rand_spread(kEncounterSteps, kEncounterSpread);
}

void show_value() { show_value_text = std::to_string(script_args[0]); }
void show_no_value() { show_value_text.clear(); }
void show_string() {
    // A refused id leaves the text shown before in place.
    if (valid_plotstring_id(script_args[0], 4)) show_value_text = plotstrings[size_t(script_args[0])].text;
}

void current_map() { script_command_result = curmap.id; }

void advance_text_box() { advance_textbox(); }
// The id counts only while a box is showing.
void current_text_box() { script_command_result = textbox_state.showing ? textbox_state.id : -1; }

// Ids 63 and 169 are two spellings of one command and share a handler.
const ScriptCommandEntry kCommands[] = {
    {32, show_backdrop, 1, "showbackdrop"},
    {33, show_map, 0, "showmap"},
    {34, dismount_vehicle, 0, "dismountvehicle"},
    {63, resume_random_enemies, 0, "resumerandomenemys"},
    {77, show_value, 1, "showvalue"},
    {79, show_no_value, 0, "shownovalue"},
    {80, current_map, 0, "currentmap"},
    {86, advance_text_box, 0, "advancetextbox"},
    {169, resume_random_enemies, 0, "resumerandomenemies"},
    {210, show_string, 1, "showstring"},
    {320, current_text_box, 0, "currenttextbox"},
};

}  // namespace

void register_field_commands() { register_command_family(kCommands); }
