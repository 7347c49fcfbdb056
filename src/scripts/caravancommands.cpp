// caravancommands.cpp
#include "scripts/caravancommands.h"

#include <algorithm>
#include <cstddef>

#include "field/currentmap.h"
#include "field/mapgeometry.h"
#include "field/party.h"
#include "foundation/numbers.h"
#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"
#include "scripts/walkerorders.h"

namespace {

// Moves, places and queries the caravan's walkers for scripts, which name a walker by its rank in
// argument 0. A walker's state is split in two: speed, step counter and pending movement sit in
// its herowalk record, while position and facing sit in its point of the shared trail. Most
// handlers go through with_rank, which checks the rank and hands both parts to the body. Trail
// positions are in pixels, so the commands that speak in tiles convert with kMapTileSize.
constexpr int32_t kLastRank = kHeroWalkers - 1;
constexpr int32_t kMaxWalkSpeed = 20;
constexpr int kPositionPoints = 5;  // setheroposition moves the rank's point and the four after it

// A rank the commands act on; any other makes them do nothing.
bool valid_rank(int32_t rank) { return rank >= 0 && rank <= kLastRank; }
// The rank's trail point.
size_t point_of(int32_t rank) { return size_t(rank) * kTrailRankSpacing; }

// Runs the body with the rank of argument 0 when it is valid.
template <typename Body>
void with_rank(Body body) {
    // The rank is checked before anything is indexed with it. For a bad rank the body does not
    // run, so a query leaves the 0 that game_command_dispatch put in script_command_result.
    const int32_t rank = script_args[0];
    if (valid_rank(rank)) body(herowalk[size_t(rank)], point_of(rank));
}

void walk_hero() {
    // The facing belongs to the trail point and the pending movement to the walker record, so the
    // order needs both.
    with_rank([](HeroWalker& w, size_t p) { order_walk(trail.catd[p], w.xgo, w.ygo, script_args[1], script_args[2]); });
}

void leader() { script_command_result = hero_at_rank(0); }

void set_hero_frame() {
    with_rank([](HeroWalker& w, size_t) { w.wtog = script_walk_counter(script_args[1]); });
}

void rank_in_caterpillar_cmd() { script_command_result = rank_in_caterpillar(script_args[0]); }

void hero_x() {
    // The division drops the remainder, so a walker part way across reports the tile its pixel
    // position falls in.
    with_rank([](HeroWalker&, size_t p) { script_command_result = trail.catx[p] / kMapTileSize; });
}
void hero_y() {
    with_rank([](HeroWalker&, size_t p) { script_command_result = trail.caty[p] / kMapTileSize; });
}

void set_hero_direction() {
    with_rank([](HeroWalker&, size_t p) { trail.catd[p] = script_facing(script_args[1]); });
}

void set_hero_speed() {
    // A speed outside the range is clamped, not refused: 25 becomes 20 and -3 becomes 0.
    with_rank([](HeroWalker& w, size_t) { w.speed = limit_int(script_args[1], 0, kMaxWalkSpeed); });
}

void set_hero_position() {
    with_rank([](HeroWalker&, size_t p) {
        int32_t x = script_args[1], y = script_args[2];
        // The unit is 1 because x and y are still tiles here; they become pixels only when stored
        // below.
        wrap_or_clamp_position(x, y, 1);
        for (int i = 0; i < kPositionPoints; ++i) {
            // The index is held to the last trail point, so a run that would pass the end writes
            // that point again instead of leaving the array.
            const size_t k = std::min(p + size_t(i), size_t(kTrailPoints - 1));
            trail.catx[k] = x * kMapTileSize;
            trail.caty[k] = y * kMapTileSize;
        }
    });
}

// Unlike the others, a bad rank is clamped.
void set_hero_z() { trail.catz[point_of(limit_int(script_args[0], 0, kLastRank))] = script_args[1]; }

void hero_direction() {
    with_rank([](HeroWalker&, size_t p) { script_command_result = trail.catd[p]; });
}

void hero_is_walking() {
    // Movement left on either axis counts as walking.
    with_rank([](HeroWalker& w, size_t) { script_command_result = w.xgo != 0 || w.ygo != 0 ? 1 : 0; });
}

void hero_by_rank() { script_command_result = hero_at_rank(script_args[0]); }

void put_hero() {
    with_rank([](HeroWalker&, size_t p) {
        int32_t x = script_args[1], y = script_args[2];
        // Here x and y are pixels, so the unit is a whole tile. Only the rank's own point moves,
        // unlike in set_hero_position.
        wrap_or_clamp_position(x, y, kMapTileSize);
        trail.catx[p] = x;
        trail.caty[p] = y;
    });
}

void hero_pixel_x() {
    with_rank([](HeroWalker&, size_t p) { script_command_result = trail.catx[p]; });
}
void hero_pixel_y() {
    with_rank([](HeroWalker&, size_t p) { script_command_result = trail.caty[p]; });
}

void hero_frame() {
    // Two counter values share one frame: 2 and 3 both answer 1.
    with_rank([](HeroWalker& w, size_t) { script_command_result = w.wtog / 2; });
}

void get_hero_speed() {
    with_rank([](HeroWalker& w, size_t) { script_command_result = w.speed; });
}

void get_hero_slice() {
    const int32_t rank = script_args[0];
    // Where with_rank stays silent, a bad rank is reported here.
    if (!check_range_arg(rank, 0, kLastRank, "caterpillar slot", "", true, 4)) return;
    script_command_result = get_plotslice_handle(herowalk[size_t(rank)].sl);
}

// 1 when a wall stops a step of the walker's tile in the direction.
void check_hero_wall() {
    with_rank([](HeroWalker&, size_t p) {
        script_command_result =
            wall_blocks_step(trail.catx[p] / kMapTileSize, trail.caty[p] / kMapTileSize, script_args[1]) ? 1 : 0;
    });
}

// Of these ids only 258 is owned by the game dispatcher; the others run through
// script_command_dispatch. A new id must have an owner in commandtable.cpp, or registration logs
// it and leaves it out.
const ScriptCommandEntry kCommands[] = {
    {10, walk_hero, 3, "walkhero"},
    {19, leader, 0, "leader"},
    {25, set_hero_frame, 2, "setheroframe"},
    {31, rank_in_caterpillar_cmd, 1, "rankincaterpillar"},
    {43, hero_x, 1, "herox"},
    {44, hero_y, 1, "heroy"},
    {53, set_hero_direction, 2, "setherodirection"},
    {81, set_hero_speed, 2, "setherospeed"},
    {87, set_hero_position, 3, "setheroposition"},
    {96, set_hero_z, 2, "setheroz"},
    {102, hero_direction, 1, "herodirection"},
    {116, hero_is_walking, 1, "heroiswalking"},
    {134, hero_by_rank, 1, "herobyrank"},
    {135, put_hero, 3, "puthero"},
    {138, hero_pixel_x, 1, "heropixelx"},
    {139, hero_pixel_y, 1, "heropixely"},
    {191, hero_frame, 1, "heroframe"},
    {258, check_hero_wall, 2, "checkherowall"},
    {321, get_hero_speed, 1, "getherospeed"},
    {519, get_hero_slice, 1, "getheroslice"},
};

}  // namespace

void register_caravan_commands() { register_command_family(kCommands); }
