// heromovement.cpp
#include "field/heromovement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "field/currentmap.h"
#include "field/doorways.h"
#include "field/encounters.h"
#include "field/fieldhooks.h"
#include "field/harmtiles.h"
#include "field/mapgeometry.h"
#include "field/npcactivation.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/vehicles.h"
#include "field/walkercollision.h"
#include "field/zones.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"

// Walks the heroes and sets off what their steps cause. update_heroes first lets speed, walls and
// NPCs cancel the steps waiting in herowalk, then shifts the trail, moves the walkers, and last
// runs the zones, harm tiles, doors, encounters and scripts. Walker n stands at trail point n
// times kTrailRankSpacing, so followers pass where the leader was. The tests come before the
// shift, so that a cancelled step of the leader leaves the caravan in place.
bool walk_through_walls = false;
StepOps step_ops = {harm_tile_step, use_door_under_hero, encounter_step};

namespace {

constexpr int32_t kFacingDown = 2;
constexpr int32_t kActivationTouch = 1;
constexpr int32_t kActivationStepOn = 2;
constexpr int32_t kCauseTouch = 1;

bool suspended(int bit) { return (gen[genSuspendBits] >> bit) & 1; }


size_t point_of(int32_t walker) { return size_t(walker) * kTrailRankSpacing; }

// Judged by the distance left to walk and not by position, so it holds for a walker at rest and
// for one with a whole tile still to go.
bool on_tile_grid(const HeroWalker& w) { return w.xgo % kMapTileSize == 0 && w.ygo % kMapTileSize == 0; }

// The NPC definition of a present instance, or null when its id names none.
const NPCType* definition_of(const NPCInst& inst) {
    // Ids count from 1: id 1 is npcdefs[0], and 0, a negative id or one past the end gives null.
    return inst.id >= 1 && size_t(inst.id) <= npcdefs.size() ? &npcdefs[size_t(inst.id) - 1] : nullptr;
}

// Which push types let a walker facing each direction push an NPC.
bool push_allowed(int32_t pushtype, int32_t direction) {
    // Type 1 can be pushed in all four directions, 2 up and down, 3 left and right, and 4 to 7 one
    // way each: up, right, down, left.
    switch (direction) {
    case 0: return pushtype == 1 || pushtype == 2 || pushtype == 4;
    case 1: return pushtype == 1 || pushtype == 3 || pushtype == 5;
    case 2: return pushtype == 1 || pushtype == 2 || pushtype == 6;
    case 3: return pushtype == 1 || pushtype == 3 || pushtype == 7;
    default: return false;
    }
}

void push_npc(int32_t i, NPCInst& inst, int32_t direction) {
    if (!start_tile_step(inst.xgo, inst.ygo, direction)) return;
    // With this bit set the push stands without being tested against the other NPCs.
    if (readbit(gen, genBits2, genbit2PushableNPCBug)) return;
    for (int j = 0; j < kNPCInstances; ++j) {
        const NPCInst& other = npc[size_t(j)];
        if (j == i || other.id <= 0 || other.not_obstruction) continue;
        if (walkers_collide(inst.x, inst.y, inst.xgo, inst.ygo, other.x, other.y, other.xgo, other.ygo)) {
            // The push would run into another NPC, so the step just given is taken back and the
            // NPC stays where it is.
            inst.xgo = 0;
            inst.ygo = 0;
            return;
        }
    }
}

// Step 1.3: the NPCs in walker n's way stop it, may be pushed, and a touch
// NPC next to the leader fires.
void npcs_in_the_way(int32_t n) {
    HeroWalker& w = herowalk[size_t(n)];
    const size_t p = point_of(n);
    for (int i = 0; i < kNPCInstances; ++i) {
        NPCInst& inst = npc[size_t(i)];
        if (inst.id <= 0) continue;
        const NPCType* def = definition_of(inst);
        // Step-on NPCs neither block nor fire here; step_on_npcs handles them once the leader has
        // arrived.
        if (!def || def->activation == kActivationStepOn) continue;
        if (!walkers_collide(inst.x, inst.y, inst.xgo, inst.ygo, trail.catx[p], trail.caty[p], w.xgo, w.ygo))
            continue;
        if (!inst.not_obstruction) {
            // The walker stops even when the push succeeds, so it can follow the NPC with a later
            // step at the earliest. NPCs further on in the loop are then tested against a walker
            // standing still.
            w.xgo = 0;
            w.ygo = 0;
            if (def->pushtype > 0 && inst.xgo == 0 && inst.ygo == 0 && push_allowed(def->pushtype, trail.catd[p]))
                push_npc(i, inst, trail.catd[p]);
        }
        // Outside the obstruction test, so a touch NPC that blocks nobody still fires, for the
        // leader alone.
        if (def->activation == kActivationTouch && n == 0 &&
            walkers_near(inst.x, inst.y, trail.catx[0], trail.caty[0], kMapTileSize))
            usenpc(kCauseTouch, i);
    }
}

void advance_wtog(HeroWalker& w) { w.wtog = (w.wtog + 1) % 4; }

bool moving(const HeroWalker& w) { return w.xgo != 0 || w.ygo != 0; }

// Step 6.1: step-on NPCs under the leader fire; while riding only when the
// vehicle lets them, and never the vehicle itself.
void step_on_npcs() {
    if (suspended(suspendObstruction)) return;
    const VehicleState& v = vstate;
    if (v.active && !v.dat.enable_npc_activation) return;
    for (int i = 0; i < kNPCInstances; ++i) {
        const NPCInst& inst = npc[size_t(i)];
        if (inst.id <= 0) continue;
        const NPCType* def = definition_of(inst);
        if (!def || def->activation != kActivationStepOn) continue;
        if (v.active && i == v.npc) continue;
        // The positions must match to the pixel, so an NPC still between two tiles does not fire.
        if (inst.x == trail.catx[0] && inst.y == trail.caty[0]) usenpc(kCauseTouch, i);
    }
}

void each_step_script() {
    const int32_t script = gmap_word(gmapEachStepScript);
    if (script <= 0) return;
    trigger_script(script, true, "eachstep", "map " + std::to_string(curmap.id));
    // The arguments follow the trigger because they belong to the script just triggered. Pixels
    // are divided down to tiles.
    trigger_script_arg(0, trail.catx[0] / kMapTileSize, "tile x");
    trigger_script_arg(1, trail.caty[0] / kMapTileSize, "tile y");
    trigger_script_arg(2, trail.catd[0], "direction");
}

}  // namespace

bool hero_walls_apply(int32_t walker) {
    if (walker < 0 || walker >= kHeroWalkers) return false;
    const HeroWalker& w = herowalk[size_t(walker)];
    // Holds as a step begins, with a whole tile to go, so a walker halfway through a step is not
    // stopped by a wall.
    if (!is_full_tile_step(w.xgo) && !is_full_tile_step(w.ygo)) return false;
    if (walk_through_walls) return false;
    const VehicleState& v = vstate;
    if (!v.active) return true;
    if (v.dat.pass_walls) return false;
    const size_t p = point_of(walker);
    // The vehicle's rule is asked about the tile the walker stands on; where it is met, the walls
    // do not apply.
    const int32_t tile = passmap_tile(trail.catx[p] / kMapTileSize, trail.caty[p] / kMapTileSize);
    return !vehicle_pass_rule(v.dat.override_walls, tile, false);
}

void update_heroes(bool initial) {
    const bool busy = vehicle_is_busy();
    for (int n = 0; n < kHeroWalkers; ++n) {
        HeroWalker& w = herowalk[size_t(n)];
        // A negative speed (scripts and data can give one) stops as 0 does:
        // it would walk away from the step for ever.
        if (w.speed <= 0) w.xgo = w.ygo = 0;
        // This skips the NPC test as well as the walls: walking through walls, or riding a vehicle
        // that passes them, also goes through NPCs.
        if (!hero_walls_apply(n)) continue;
        const size_t p = point_of(n);
        if (!suspended(suspendHeroWalls) && !busy)
            check_wall_collision(trail.catx[p] / kMapTileSize, trail.caty[p] / kMapTileSize, w.xgo, w.ygo,
                                 vstate.active);
        if (!suspended(suspendObstruction) && !busy) npcs_in_the_way(n);
    }

    // With the caterpillar suspended each walker goes by its own step and the trail stays
    // unshifted; otherwise the leader's step moves the whole line.
    if (suspended(suspendCaterpillar)) {
        for (HeroWalker& w : herowalk)
            if (moving(w)) advance_wtog(w);
    } else if (moving(herowalk[0])) {
        // Runs from the tail to the front, since the other way round the leader's point would be
        // copied into the whole trail. Point 1 gets the leader's place from before this tick's
        // move.
        for (size_t p = kTrailPoints - 1; p >= 1; --p) {
            trail.catx[p] = trail.catx[p - 1];
            trail.caty[p] = trail.caty[p - 1];
            trail.catd[p] = trail.catd[p - 1];
        }
        for (HeroWalker& w : herowalk) advance_wtog(w);
    }

    // Noted during the move, because xgo and ygo are already 0 when a step has just ended.
    std::array<bool, kHeroWalkers> didmove{};
    for (int n = 0; n < kHeroWalkers; ++n) {
        HeroWalker& w = herowalk[size_t(n)];
        const size_t p = point_of(n);
        if (moving(w)) {
            walk_step_axis(w.xgo, trail.catx[p], w.speed);
            walk_step_axis(w.ygo, trail.caty[p], w.speed);
            didmove[size_t(n)] = true;
        }
        map_edge_walker(trail.catx[p], trail.caty[p], w.xgo, w.ygo);
    }

    const int32_t caravan = caterpillar_length();
    for (int n = 0; n < caravan; ++n) update_hero_zones(n);
    for (int n = 0; n < caravan; ++n) {
        // Followers drawn along by the trail have no step of their own, so the leader's finished
        // step counts for them too.
        const int k = suspended(suspendCaterpillar) ? n : 0;
        // The walker's zone list is visited here too; entering a zone does nothing.
        if (didmove[size_t(k)] && on_tile_grid(herowalk[size_t(k)])) step_ops.harm_tile(n);
    }

    // Ticks in the middle of a step end here; what follows happens once per finished tile, or at
    // the start of play.
    if (!on_tile_grid(herowalk[0]) || !(didmove[0] || initial)) return;
    step_on_npcs();
    // Not at the initial call, so a party placed on a door is not sent through it before it has
    // moved.
    if (didmove[0]) step_ops.door();
    step_ops.encounter();
    each_step_script();
}

void stack_caravan_on_leader() {
    for (size_t p = 1; p < kTrailPoints; ++p) {
        trail.catx[p] = trail.catx[0];
        trail.caty[p] = trail.caty[0];
        trail.catd[p] = trail.catd[0];
    }
    trail.catz.fill(0);
}

void respace_caterpillar_trail() {
    // Rewrites the points between two ranks; the rank points, where the walkers stand, keep their
    // places.
    for (size_t i = 0; i + kTrailRankSpacing < kTrailPoints; i += kTrailRankSpacing) {
        const double dx = (double(trail.catx[i + kTrailRankSpacing]) - trail.catx[i]) / kTrailRankSpacing;
        const double dy = (double(trail.caty[i + kTrailRankSpacing]) - trail.caty[i]) / kTrailRankSpacing;
        // Each point starts from the rounded one before it: with dx 2.5 and catx 100 the next are
        // 102 and 104, so rounding can add up along the gap. The facing is that of the rank in
        // front.
        for (size_t j = i + 1; j < i + kTrailRankSpacing; ++j) {
            // Rounded to nearest, halves to the even neighbour.
            trail.catx[j] = int32_t(std::nearbyint(trail.catx[j - 1] + dx));
            trail.caty[j] = int32_t(std::nearbyint(trail.caty[j - 1] + dy));
            trail.catd[j] = trail.catd[i];
        }
    }
}

void place_party_at_start() {
    lastsaveslot = 0;
    empty_party_inventory();
    gold = gen[genStartMoney];
    for (HeroWalker& w : herowalk) w.speed = kDefaultWalkSpeed;
    // The start is given in tiles and the trail in pixels. Filling every point puts the followers
    // on the leader's tile, with no old path left to walk.
    trail.catx.fill(gen[genStartX] * kMapTileSize);
    trail.caty.fill(gen[genStartY] * kMapTileSize);
    trail.catd.fill(kFacingDown);
}
