// zones.cpp
#include "field/zones.h"

#include <algorithm>
#include <vector>

#include "field/currentmap.h"
#include "field/tilelookup.h"
#include "foundation/typedvectors.h"

namespace {

// The ids of the tile being looked at; it keeps its capacity, so a lookup
// allocates only the first time.
std::vector<int32_t>& scratch_ids() {
    static std::vector<int32_t> ids = [] {
        std::vector<int32_t> v;
        v.reserve(kZoneSlots);
        return v;
    }();
    return ids;
}

bool list_holds(const int32_t* zones, const std::vector<int32_t>& ids) {
    if (array_length(zones) != int32_t(ids.size())) return false;
    return ids.empty() || std::equal(ids.begin(), ids.end(), zones);
}

}  // namespace

void set_zone_list(int32_t*& zones, int32_t x, int32_t y) {
    std::vector<int32_t>& ids = scratch_ids();
    // A crafted save can put a walker off the map: it stands in no zone.
    // GetZonesAtTile answers nothing for a tile beyond the zone map.
    GetZonesAtTile(zonemap, ids, tile_of_pixel(x), tile_of_pixel(y));
    std::sort(ids.begin(), ids.end());
    if (list_holds(zones, ids)) return;
    if (ids.empty()) {
        array_free(&zones);
        return;
    }
    new_int_vector(&zones, int32_t(ids.size()));
    std::copy(ids.begin(), ids.end(), zones);
}

void update_hero_zones(int32_t walker) {
    if (walker < 0 || walker >= kHeroWalkers) return;
    const size_t point = size_t(walker) * kTrailRankSpacing;
    set_zone_list(herowalk[size_t(walker)].zones, trail.catx[point], trail.caty[point]);
}

void update_npc_zones(int32_t npc_index) {
    if (npc_index < 0 || npc_index >= kNPCInstances) return;
    NPCInst& inst = npc[size_t(npc_index)];
    set_zone_list(inst.zones, inst.x, inst.y);
}
