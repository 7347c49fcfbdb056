// doorways.cpp
#include "field/doorways.h"

#include <string>

#include "field/currentmap.h"
#include "field/encounters.h"
#include "field/fadein.h"
#include "field/mapentry.h"
#include "field/vehicles.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/tilelookup.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"
#include "presentation/graphicscore.h"

namespace {

std::string str(int32_t n) { return std::to_string(n); }

bool is_door_number(int32_t door) { return door >= 0 && door < kMapDoors; }

bool door_exists(int32_t door) { return doors[size_t(door)].bits & kDoorExistsBit; }

}  // namespace

void use_door_under_hero() {
    if (vstate.active && !vstate.dat.enable_door_use) return;
    const int32_t tx = tile_of_pixel(trail.catx[0]);
    const int32_t ty = tile_of_pixel(trail.caty[0]);
    for (int32_t d = 0; d < kMapDoors; ++d) {
        const Door& door = doors[size_t(d)];
        if (door_exists(d) && door.x == tx && door.y == int64_t(ty) + 1) {
            usedoor(d);
            return;
        }
    }
}

int32_t find_door_link(int32_t door) {
    if (!is_door_number(door) || !door_exists(door)) return -1;
    // A map without a links lump has no links, not the last map's.
    ClearDoorLinks(doorlinks);
    LoadDoorLinks(maplumpname(curmap.id, "d"), doorlinks);
    for (int32_t i = 0; i < kMapDoorLinks; ++i) {
        const DoorLink& link = doorlinks[size_t(i)];
        if (link.source == door && istag(link.tag1, -1) && istag(link.tag2, -1)) return i;
    }
    return -1;
}

void usedoor(int32_t door) {
    // Text boxes, scripts and links all hand us door numbers unchecked.
    if (!is_door_number(door)) {
        debug("usedoor: door " + str(door) + " is not a door number (0 to 99)");
        return;
    }
    const int32_t found = find_door_link(door);
    if (found < 0) return;
    const DoorLink link = doorlinks[size_t(found)];
    if (link.destmap < 0 || link.destmap > gen[genMaxMap]) {
        debug("usedoor: door link " + str(found) + " of map " + str(curmap.id) + " leads to map " + str(link.destmap) +
              ", which does not exist");
        return;
    }
    if (!is_door_number(link.dest)) {
        debug("usedoor: door link " + str(found) + " of map " + str(curmap.id) + " leads to door " + str(link.dest) +
              ", which is not a door number (0 to 99)");
        return;
    }

    curmap.same = curmap.id == link.destmap ? -1 : 0;
    curmap.id = link.destmap;
    LoadDoors(lumpbase + ".dox", doors, link.destmap);
    const Door& arrival = doors[size_t(link.dest)];
    // A door's y is one row below the tile the party stands on.
    trail.catx[0] = arrival.x * kMapTileSize;
    trail.caty[0] = arrival.y * kMapTileSize - kMapTileSize;
    fade_out_and_mark(0, 0, 0);
    request_fade_in(1);
    prepare_map(false, false);
    reset_random_battle_countdown();
}
