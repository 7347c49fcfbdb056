// doorways.h - going through the current map's doors: the first door link
// from a door whose two tag conditions hold takes the party to its
// destination door, on this map or another
#pragma once
#include <cstdint>

// The leader has completed a step: the first existing door whose tile the
// leader now stands on (the tile above the door's stored y) is used.
// Nothing while riding a vehicle that may not use doors.
void use_door_under_hero();

// The first of the current map's 200 links that leaves the door and whose
// tag conditions both hold, or -1 (also for a door that does not exist or
// is not 0..99). The links are read from the map's lump at every lookup, so
// they are always those on disk.
int32_t find_door_link(int32_t door);

// Goes through door 0..99 of the current map: the screen fades out, the
// destination map is entered with the leader on the destination door, and
// the encounter countdown starts afresh. Nothing when no link applies; a
// door outside 0..99, or a link to a map or door that does not exist, is
// logged ("usedoor: ...") and ignored.
void usedoor(int32_t door);
