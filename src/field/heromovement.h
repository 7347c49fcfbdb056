// heromovement.h - the party on the map: up to four walkers in a caravan
// behind the leader, moved one tick at a time, stopped by walls, NPCs and
// the map's edges, pushing NPCs, and the consequences of the leader's
// completed step (step-on NPCs, the door, the encounter count, the map's
// "eachstep" script)
//
// The walkers and their trail are herowalk and trail (field/currentmap.h);
// walker n stands at trail point 5n.
#pragma once
#include <cstdint>

// Heroes walk through walls (a debug key toggles it).
extern bool walk_through_walls;

// What a completed step sets off besides the NPCs and the map's script: the
// harm tile under caravan walker n, the door under the leader, the count
// towards a random battle. The game keeps the field's own routines; tests
// put recorders here to see which steps fire.
struct StepOps {
    void (*harm_tile)(int32_t walker);
    void (*door)();
    void (*encounter)();
};
extern StepOps step_ops;

// One tick of the party's movement. initial is set for the single call
// before the first tick of a new or loaded game: the leader's tile then
// counts as a step just completed (but no door is used).
void update_heroes(bool initial);

// Whether walls stop walker n now: only at the start of a whole step, not
// while walking through walls, and while riding by the vehicle's rules.
bool hero_walls_apply(int32_t walker);

// Every trail point on the leader's position and direction, on the ground.
void stack_caravan_on_leader();

// The four points between neighbouring caravan ranks set to even steps on
// the straight line between them (after a load, and for a script).
void respace_caterpillar_trail();

// A new game's party: no save slot yet, an empty bag, the starting money,
// every walker at speed 4 and the whole trail on the starting tile facing
// down.
void place_party_at_start();
