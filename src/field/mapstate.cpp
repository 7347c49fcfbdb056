// mapstate.cpp
#include "field/mapstate.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/maploading.h"
#include "field/npcvisibility.h"
#include "field/standins.h"
#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "gamedata/lumpnames.h"

namespace {

// Keeps parts of a map as separate files in the temporary folder, named by prefix, number and a
// suffix for the part. The savers write the current map's live data; the loaders read a file back
// into it and, unless dontfallback is set, turn to the game's lump when the file is missing or,
// for tiles, walls and zones, has the wrong size. The functions ending in _parts run the single
// ones for the bits set. Tiles must be loaded before zones, whose size is checked against mapsize.
constexpr const char* kGmapSuffix = "_map.tmp";
constexpr const char* kNPCLocationsSuffix = "_l.reld.tmp";
constexpr const char* kNPCDefinitionsSuffix = "_n.tmp";
constexpr const char* kTilesSuffix = "_t.tmp";
constexpr const char* kPassmapSuffix = "_p.tmp";
constexpr const char* kZonemapSuffix = "_z.tmp";

constexpr int kErrorLevel = 4;  // a size mismatch met by a script command

std::string str(int64_t n) { return std::to_string(n); }

// Number 5 with prefix "map" and the tile suffix gives "map5_t.tmp" in the temporary folder.
// delete_temp_map_states finds the files by such a beginning and the ".tmp" ending, so a new
// prefix or suffix has to fit its test.
std::string state_file(int32_t number, const std::string& prefix, const char* suffix) {
    return map_state_temp_name(number, prefix) + suffix;
}

// The entry's hash is left alone, because it describes a lump and no lump has been read here.
void clear_marks(LumpReloadPart part) {
    lump_reloading[part].changed = false;
    lump_reloading[part].dirty = false;
}

// A saved part whose size is not the map's: inside a script command the
// script's error, else a debug line naming the loader and the file.
void report_size_mismatch(const char* who, const std::string& file, const char* what, int32_t wide, int32_t high,
                          int32_t map_wide, int32_t map_high) {
    const std::string message = std::string("tried to load saved ") + what + " state which is size " + str(wide) +
                                "*" + str(high) + ", while the map is size " + str(map_wide) + "*" + str(map_high);
    if (in_script_command()) report_script_or_debug(message, kErrorLevel);
    else debug(std::string(who) + "(" + file + "): " + message);
}

// Whether a saved tile or wall state fits the current map's game lump of
// that letter; a state file that is no whole tile map never fits.
bool saved_layers_fit(const char* who, const std::string& file, const char* what, const char* letter) {
    // The size to match is that of curmap.id's lump, whatever number the state was saved under. A
    // state saved from another map can therefore be loaded when both sizes agree.
    TilemapInfo saved, lump;
    const bool saved_ok = GetTilemapInfo(file, saved);
    GetTilemapInfo(maplumpname(curmap.id, letter), lump);
    if (saved_ok && saved.wide == lump.wide && saved.high == lump.high) return true;
    report_size_mismatch(who, file, what, saved.wide, saved.high, lump.wide, lump.high);
    return false;
}

// Converted to unsigned first, so that negative words have a defined bit pattern to shift: -2 is
// written as FE FF FF FF.
void put_le32(unsigned char* out, int32_t v) {
    const uint32_t u = uint32_t(v);
    out[0] = uint8_t(u);
    out[1] = uint8_t(u >> 8);
    out[2] = uint8_t(u >> 16);
    out[3] = uint8_t(u >> 24);
}

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 80 hex
// or more would run into the sign bit.
int32_t get_le32(const unsigned char* in) {
    return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
}

// The file's words into gmap, which load_gmap sized. Only what gmap holds
// is read: a longer file is cut, a shorter one leaves the rest 0; either is
// logged.
void read_gmap_file(const std::string& file) {
    File* f = open_file(file, ACCESS_READ);
    // gmap then stays all zeros, as load_gmap's sizing left it, and the caller still finishes the
    // load with those zeros.
    if (!f) {
        debug("loadmapstate_gmap: could not open " + file + ": " + errno_text());
        return;
    }
    const int64_t length = file_length(f);
    const int64_t words = gmap.count();
    // Starts zeroed and is as long as gmap, so neither a short nor a long file can leave stray
    // values or write past the end.
    std::vector<unsigned char> bytes(size_t(words) * 4, 0);
    const int64_t got = std::max<int64_t>(file_read(f, bytes.data(), int64_t(bytes.size())), 0);
    close_file(f);
    // Only whole words are taken: if 10 bytes were read, two words are stored and the last two
    // bytes are dropped.
    for (int64_t i = 0; i < got / 4; ++i) gmap[gmap.lbound() + int(i)] = get_le32(&bytes[size_t(i) * 4]);
    if (length != words * 4)
        debug("loadmapstate_gmap(" + file + "): the saved state is " + str(length) + " bytes, not " +
              str(words * 4) + " (" + str(words) + " words); " +
              (length > words * 4 ? "the rest is ignored" : "the missing words are 0"));
}

}  // namespace

// The folder and prefix are joined with nothing between them, so tmpdir must already end in a path
// separator.
std::string map_state_temp_name(int32_t number, const std::string& prefix) { return tmpdir + prefix + str(number); }

// Writes four bytes for each word from gmap's lower bound upward, the length and order
// read_gmap_file expects.
void savemapstate_gmap(int32_t number, const std::string& prefix) {
    // Explicit 32-bit little-endian words, whatever the host's integers are.
    std::string bytes(size_t(gmap.count()) * 4, '\0');
    for (int i = 0; i < gmap.count(); ++i)
        put_le32(reinterpret_cast<unsigned char*>(bytes.data()) + size_t(i) * 4, gmap[gmap.lbound() + i]);
    replace_file_bytes(state_file(number, prefix, kGmapSuffix), bytes, "savemapstate_gmap");
}

// As in the other savers, the number only chooses the file name; the data is whatever is in play
// now. A caller leaving a map must save before loading the next one.
void savemapstate_npcl(int32_t number, const std::string& prefix) {
    save_npc_locations(state_file(number, prefix, kNPCLocationsSuffix), npc);
}

void savemapstate_npcd(int32_t number, const std::string& prefix) {
    SaveNPCDefinitions(state_file(number, prefix, kNPCDefinitionsSuffix), npcdefs);
}

void savemapstate_tilemap(int32_t number, const std::string& prefix) {
    SaveTilemaps(maptiles, state_file(number, prefix, kTilesSuffix));
}

void savemapstate_passmap(int32_t number, const std::string& prefix) {
    SaveTilemap(passmap, state_file(number, prefix, kPassmapSuffix));
}

void savemapstate_zonemap(int32_t number, const std::string& prefix) {
    SaveZoneMap(zonemap, state_file(number, prefix, kZonemapSuffix));
}

// A part whose bit is not set keeps the state file it already had.
void savemapstate_parts(int32_t number, int32_t parts, const std::string& prefix) {
    if (parts & mapstateGmap) savemapstate_gmap(number, prefix);
    if (parts & mapstateNPCLocations) savemapstate_npcl(number, prefix);
    if (parts & mapstateNPCDefinitions) savemapstate_npcd(number, prefix);
    if (parts & mapstateTiles) savemapstate_tilemap(number, prefix);
    if (parts & mapstatePassmap) savemapstate_passmap(number, prefix);
    if (parts & mapstateZonemap) savemapstate_zonemap(number, prefix);
}

// With dontfallback and no file, gmap stays as it is. A file that exists but is too short does not
// fall back to the lump; its missing words read as 0.
void loadmapstate_gmap(int32_t number, const std::string& prefix, bool dontfallback) {
    const std::string file = state_file(number, prefix, kGmapSuffix);
    if (!file_exists(file)) {
        if (!dontfallback) loadmap_gmap(number);
        return;
    }
    clear_marks(reloadGmap);
    // Sizing zeroes gmap, so it must come before the read, and the finishing step after it, since
    // that fills in the default layer count and loads the tilesets and edge tile from the new
    // words.
    size_gmap();
    read_gmap_file(file);
    finish_gmap_load();
}

void loadmapstate_npcl(int32_t number, const std::string& prefix, bool dontfallback) {
    const std::string file = state_file(number, prefix, kNPCLocationsSuffix);
    if (!file_exists(file)) {
        if (!dontfallback) loadmap_npcl(number);
        return;
    }
    load_npc_locations(file, npc);
    // Visibility was worked out for the NPCs held before, so it is brought up to date after the
    // new ones are in. The lump loader does the same.
    update_npc_visibility();
}

void loadmapstate_npcd(int32_t number, const std::string& prefix, bool dontfallback) {
    const std::string file = state_file(number, prefix, kNPCDefinitionsSuffix);
    if (!file_exists(file)) {
        if (!dontfallback) loadmap_npcd(number);
        return;
    }
    // No size is checked for definitions: a file that exists is used, and only a missing one leads
    // to the lump.
    LoadNPCDefinitions(file, npcdefs);
    update_npc_visibility();
    reloadnpc();
}

// The size is checked before anything is loaded, so with dontfallback a state that does not fit
// leaves the present tiles and mapsize untouched. A missing file and a misfit both reach the last
// line.
void loadmapstate_tilemap(int32_t number, const std::string& prefix, bool dontfallback) {
    const std::string file = state_file(number, prefix, kTilesSuffix);
    if (file_exists(file)) {
        if (saved_layers_fit("loadmapstate_tilemap", file, "tilemap", "t")) {
            clear_marks(reloadMaptiles);
            LoadTilemaps(maptiles, file);
            // Sets mapsize from the new layers and brings the leader inside them; the zone loader
            // relies on that size.
            tilemap_loaded();
            return;
        }
    }
    if (!dontfallback) loadmap_tilemap(number);
}

// Checked against the current map's wall lump rather than the tiles in memory, and it does not
// touch mapsize.
void loadmapstate_passmap(int32_t number, const std::string& prefix, bool dontfallback) {
    const std::string file = state_file(number, prefix, kPassmapSuffix);
    if (file_exists(file)) {
        if (saved_layers_fit("loadmapstate_passmap", file, "passmap", "p")) {
            clear_marks(reloadPassmap);
            LoadTilemap(passmap, file);
            return;
        }
    }
    if (!dontfallback) loadmap_passmap(number);
}

// The size is known only once the document is loaded, and by then the old zones are gone. So with
// dontfallback a misfit ends in an empty zone map of the right size, whereas a missing file leaves
// the zones as they were.
void loadmapstate_zonemap(int32_t number, const std::string& prefix, bool dontfallback) {
    const std::string file = state_file(number, prefix, kZonemapSuffix);
    if (!file_exists(file)) {
        if (!dontfallback) loadmap_zonemap(number);
        return;
    }
    clear_marks(reloadZonemap);
    // Deleted first, so that a document LoadZoneMap refuses counts as the
    // wrong size instead of leaving the zones loaded before.
    DeleteZoneMap(zonemap);
    LoadZoneMap(zonemap, file);
    if (zonemap.wide == mapsize.x && zonemap.high == mapsize.y) return;
    report_size_mismatch("loadmapstate_zonemap", file, "zonemap", zonemap.wide, zonemap.high, mapsize.x, mapsize.y);
    if (dontfallback) CreateZoneMap(zonemap, mapsize.x, mapsize.y);
    else loadmap_zonemap(number);
}

// The order matters for tiles and zones: loaded the other way round, the zones would be measured
// against the size of the map before.
void loadmapstate_parts(int32_t number, int32_t parts, const std::string& prefix, bool dontfallback) {
    if (parts & mapstateGmap) loadmapstate_gmap(number, prefix, dontfallback);
    if (parts & mapstateNPCLocations) loadmapstate_npcl(number, prefix, dontfallback);
    if (parts & mapstateNPCDefinitions) loadmapstate_npcd(number, prefix, dontfallback);
    if (parts & mapstateTiles) loadmapstate_tilemap(number, prefix, dontfallback);
    if (parts & mapstatePassmap) loadmapstate_passmap(number, prefix, dontfallback);
    if (parts & mapstateZonemap) loadmapstate_zonemap(number, prefix, dontfallback);
}

// Once a part's file is gone, the next load that allows a fallback takes that part from the game's
// lump.
void deletemapstate_parts(int32_t number, int32_t parts, const std::string& prefix) {
    if (parts & mapstateGmap) remove_file(state_file(number, prefix, kGmapSuffix));
    if (parts & mapstateNPCLocations) remove_file(state_file(number, prefix, kNPCLocationsSuffix));
    if (parts & mapstateNPCDefinitions) remove_file(state_file(number, prefix, kNPCDefinitionsSuffix));
    if (parts & mapstateTiles) remove_file(state_file(number, prefix, kTilesSuffix));
    if (parts & mapstatePassmap) remove_file(state_file(number, prefix, kPassmapSuffix));
    if (parts & mapstateZonemap) remove_file(state_file(number, prefix, kZonemapSuffix));
}

void delete_temp_map_states() {
    if (tmpdir.empty()) return;  // never the current folder
    StrArray names;
    list_folder(tmpdir, "", true, true, names);
    for (int i = 0; i <= names.ubound(); ++i) {
        // The lower-case copy serves only the comparison; the file is removed under its listed
        // spelling, which a case-sensitive file system needs.
        std::string lower = names[i];
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool ends_tmp = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".tmp") == 0;
        // Both the beginning and the ending must match. "map12_t.tmp" is removed, while
        // "mapbackup.t", a lump backup of the live preview, begins with "map" but stays because it
        // does not end in ".tmp".
        const bool named = lower.rfind("map", 0) == 0 || lower.rfind("state", 0) == 0;
        if (ends_tmp && named) remove_file(tmpdir + names[i]);
    }
}

// Reads only the lump's size, so when it answers false the part in play has not been altered. The
// player sees the message before the answer returns.
bool map_size_unchanged(const std::string& letter, const std::string& what) {
    TilemapInfo info;
    GetTilemapInfo(maplumpname(curmap.id, letter), info);
    if (info.wide == mapsize.x && info.high == mapsize.y) return true;
    show_message_wait("Could not reload " + what +
                      " because the map size has changed. The map must be reloaded. You can do so by pressing F5 "
                      "to access the Live Preview Debug Menu and selecting 'Reload map'.");
    return false;
}

// True for words 0, 19, 22 to 24 and 26 to 31; 25 is not among them, and an index outside the
// record gives false. Word 31 is the one finish_gmap_load may raise from 0 to 2, so its value in
// play can differ from the stored record.
bool gmap_index_kept_on_reload(int32_t index) {
    switch (index) {
        case 0: case 19: case 22: case 23: case 24:
        case 26: case 27: case 28: case 29: case 30: case 31: return true;
        default: return false;
    }
}
