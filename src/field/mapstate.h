// mapstate.h - a map's changeable parts kept in files of the temporary
// folder while the party is away, or in a script's state slots
//
// A part's file is map_state_temp_name(number, prefix) + its suffix:
// "_map.tmp" the general map data (every gmap word as a 32-bit little-endian
// integer, no header), "_l.reld.tmp" the NPC locations (an "npcs" document),
// "_n.tmp" the NPC definitions, "_t.tmp" the tile layers and "_p.tmp" the
// wall map (in their lumps' layouts), "_z.tmp" the zone map (a "zonemap"
// document). prepare_map uses the prefix "map" with the map's number,
// scripts also "state" with a slot number: the two never share a file.
#pragma once
#include <cstdint>
#include <string>

// tmpdir + prefix + the number in decimal.
std::string map_state_temp_name(int32_t number, const std::string& prefix);

// Each writes the current part to its file, replacing an older one.
void savemapstate_gmap(int32_t number, const std::string& prefix);
void savemapstate_npcl(int32_t number, const std::string& prefix);
void savemapstate_npcd(int32_t number, const std::string& prefix);
void savemapstate_tilemap(int32_t number, const std::string& prefix);
void savemapstate_passmap(int32_t number, const std::string& prefix);
void savemapstate_zonemap(int32_t number, const std::string& prefix);
// The parts set (MapStatePart bits), in bit order.
void savemapstate_parts(int32_t number, int32_t parts, const std::string& prefix);

// Each loads the part from its file. A missing file, or a tile, wall or
// zone state of another size than the map (reported), loads the part from
// the game's lump of map number instead, unless dontfallback is set; then a
// wrong-size zone state leaves an empty zone map of mapsize and the others
// leave the part as it was.
void loadmapstate_gmap(int32_t number, const std::string& prefix, bool dontfallback);
void loadmapstate_npcl(int32_t number, const std::string& prefix, bool dontfallback);
void loadmapstate_npcd(int32_t number, const std::string& prefix, bool dontfallback);
void loadmapstate_tilemap(int32_t number, const std::string& prefix, bool dontfallback);
void loadmapstate_passmap(int32_t number, const std::string& prefix, bool dontfallback);
void loadmapstate_zonemap(int32_t number, const std::string& prefix, bool dontfallback);
void loadmapstate_parts(int32_t number, int32_t parts, const std::string& prefix, bool dontfallback);

// Removes the parts' files; a missing one is no error.
void deletemapstate_parts(int32_t number, int32_t parts, const std::string& prefix);

// Every map state file of the temporary folder (a name beginning "map" or
// "state" and ending ".tmp", in any letter case), as when a game starts over.
// The editor's map backups ("mapbackup.t", ...) stay.
void delete_temp_map_states();

// True when mapsize is the size of the current map's game lump with that
// letter; otherwise the player is told that the map must be reloaded
// (naming what), and false.
bool map_size_unchanged(const std::string& letter, const std::string& what);

// The gmap words a live reload of the general map data keeps: 0, 19, 22-24
// and 26-31 (the tilesets, the layers shown).
bool gmap_index_kept_on_reload(int32_t index);
