// encounters.cpp
#include "field/encounters.h"

#include <algorithm>
#include <string>

#include "field/currentmap.h"
#include "field/fadein.h"
#include "field/fieldhooks.h"
#include "field/mapentry.h"
#include "field/vehicles.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/tilelookup.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/randomgen.h"
#include "gamedata/formations.h"

// Turns the leader's completed steps into random encounters. encounter_step finds the formation
// set in force, lowers the shared countdown by that set's frequency and, once it is at zero or
// below, draws it afresh and lets pick_formation choose what to fight. The choice goes to battle
// or to the map's replacement script. formation_cursor outlives each pick, so the next one goes on
// from the slot where the last stopped, even in another set.
int32_t formation_cursor = 0;

namespace {

constexpr int32_t kCountdownSteps = 100;   // the countdown's middle
constexpr int32_t kCountdownSpread = 60;   // percent either way
constexpr int32_t kSkipMiddle = 19;        // formations skipped per pick: 0..22
constexpr int32_t kSkipSpread = 27;

int32_t next_slot(int32_t slot) { return (slot + 1) % kFormationSetSize; }

}  // namespace

void reset_random_battle_countdown() { random_battle_countdown = rand_spread(kCountdownSteps, kCountdownSpread); }

int32_t pick_formation(int32_t set) {
    FormationSet fs;
    LoadFormationSet(fs, set);
    int filled = 0;
    for (int32_t f : fs.formations)
        if (f >= 0) ++filled;
    // Without this return the search for a filled slot below would never end.
    if (filled == 0) return -1;
    // The cursor comes from elsewhere (another set, a script): keep it a slot.
    if (formation_cursor < 0 || formation_cursor >= kFormationSetSize) formation_cursor = 0;
    const int32_t skips = rand_below(rand_spread(kSkipMiddle, kSkipSpread));
    // Runs skips + 1 times, so even 0 skips leaves the current slot. With only slots 0 and 3
    // filled, cursor 0 and skips 1, the first round stops at 3 and the second wraps round to 0.
    for (int32_t i = 0; i <= skips; ++i) {
        formation_cursor = next_slot(formation_cursor);
        while (fs.formations[size_t(formation_cursor)] < 0) formation_cursor = next_slot(formation_cursor);
    }
    return fs.formations[size_t(formation_cursor)];
}

void encounter_step() {
    if (fadein_pending || readbit(gen, genSuspendBits, suspendRandomEnemies)) return;
    const int32_t tx = tile_of_pixel(trail.catx[0]);
    const int32_t ty = tile_of_pixel(trail.caty[0]);
    int32_t set = foemap_at(tx, ty);
    // A vehicle's own set, when above 0, counts even on a tile that names none.
    if (vstate.active && vstate.dat.random_battles > 0) set = vstate.dat.random_battles;
    if (set <= 0) return;

    FormationSet fs;
    LoadFormationSet(fs, set);
    // A failed tag only halts the countdown; one already at zero or below still leads to an
    // encounter. At frequency 6, a countdown of 100 is 4 after 16 steps and -2 after the 17th.
    if (istag(fs.tag, -1)) {
        // A saved countdown is outside data: keep the subtraction in range.
        const int64_t left = int64_t(random_battle_countdown) - fs.frequency;
        random_battle_countdown = int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    }
    if (random_battle_countdown > 0) return;

    reset_random_battle_countdown();
    const int32_t formation = pick_formation(set);
    if (gmap[gmapInsteadOfBattleScript] > 0) {
        trigger_script(gmap[gmapInsteadOfBattleScript], true, "instead-of-battle",
                       "triggered at " + std::to_string(tx) + "," + std::to_string(ty));
        // The script also hears of an empty set, as formation -1.
        trigger_script_arg(0, formation, "formation");
        trigger_script_arg(1, set, "formation set");
        return;
    }
    if (formation < 0) return;
    party_died = 0;
    last_battle_won = battle(formation);
    prepare_map(true, false);
    request_fade_in(1);
}
