// livereload.h - the editor's changed lumps applied to the running game
// while it spawned us: lumps of the whole game wherever the controls are
// read, lumps of maps at the start of a field tick, each part of the
// current map by its reload mode (field/currentmap.h, lump_reloading)
//
// The editor's "M " lines queue lump file names in changed_lumps
// (field/editorchannel.h). The current map's tile, wall, NPC-location and
// general lumps are compared against their backups in the temporary folder
// ("mapbackup.t", ".p", ".l", ".map", made when a map is entered): a reload
// without merging replaces the backup of what it reloaded, a merging one
// leaves it. Other maps only lose their saved state files, so that the next
// visit loads the editor's version.
#pragma once
#include <cstdint>
#include <string>

// What fills FieldHooks reload_changed_global_lumps (callers use that name,
// foundation/services.h): the editor's waiting lines read, then every queued
// lump of the whole game applied and dropped from the queue. Map lumps stay
// queued.
void apply_changed_global_lumps();
// The global lumps, then every other queued lump handled and dropped: run
// at the start of each field tick while spawned, and by the live-preview
// menu on each of its ticks.
void reload_changed_map_lumps();

// A lump of one map ("<game>.t05", "105.t"): another map's saved state of
// the part deleted (unless its mode is 0), the current map's part reloaded
// by its mode when the lump's bytes changed. False when the name is no
// per-map lump.
bool reload_map_lump(const std::string& base, const std::string& ext);
// The ".map" lump changed: the saved general data of each map whose record
// changed is dropped, and the current map's reloaded by its mode. The
// layer tilesets and the layers shown never count.
void reload_MAP_lump();
// "til" and "pt<n>" refresh the cached sprites of that kind; false for any
// other extension.
bool reload_sprite_cache_lump(const std::string& ext);
// A song's file ("<game>.<n>" or "song<n>.<ext>"): the song restarts from
// its new file when it is the current one. False when the name is no song's.
bool reload_song_lump(const std::string& base, const std::string& ext);

// The current map's part from its lump, whatever its mode; each deletes the
// map's saved state file of the part and writes an information line first
// (but the two NPC reloads). The tile, wall and foe maps are refused, with a
// message, when the editor changed the map's size. With merge, the tiles
// (walls, NPCs) the editor changed are taken and the game's other changes
// kept.
void RELOADMAP_GMAP_NO_TILESETS();
void RELOADMAP_TILEMAP_AND_TILESETS(bool merge);
void RELOADMAP_PASSMAP(bool merge);
void RELOADMAP_FOEMAP();
void RELOADMAP_ZONEMAP();
void RELOADMAP_NPCL(bool merge);
void RELOADMAP_NPCD();
