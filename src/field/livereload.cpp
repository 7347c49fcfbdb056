// livereload.cpp
#include "field/livereload.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "field/autotags.h"
#include "field/currentmap.h"
#include "field/editorchannel.h"
#include "field/fieldhooks.h"
#include "field/maploading.h"
#include "field/mapstate.h"
#include "field/mapview.h"
#include "field/npcvisibility.h"
#include "field/plotstrings.h"
#include "field/runstate.h"
#include "field/songs.h"
#include "field/tilesetcache.h"
#include "foundation/arrayfiles.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/hashing.h"
#include "foundation/paths.h"
#include "foundation/recordfiles.h"
#include "foundation/typedvectors.h"
#include "gamedata/binsize.h"
#include "gamedata/globalstrings.h"
#include "gamedata/lumpnames.h"
#include "gamedata/scriptpackage.h"
#include "gamedata/uicolors.h"
#include "presentation/audio.h"
#include "presentation/fonts.h"
#include "presentation/graphicscore.h"
#include "presentation/masterpalettes.h"
#include "presentation/music_sdl.h"
#include "presentation/spritecache.h"
#include "presentation/tilemapdraw.h"

namespace {

constexpr const char* kMapPrefix = "map";  // the saved states prepare_map keeps
constexpr int64_t kMaxLumpInMemory = int64_t(16) << 20;  // a larger lump is hashed and copied from its file

// Lumps the player reads only when it needs them, or never: a change needs
// no action.
constexpr const char* kDroppedExtensions[] = {"mn", "tmn", "d", "dor", "pal", "sng", "efs"};

// One per-map lump letter: the part it reloads and that part's saved state.
struct MapPartLump {
    char letter;
    LumpReloadPart record;
    const char* state_suffix;
};
constexpr MapPartLump kMapPartLumps[] = {
    {'t', reloadMaptiles, "_t.tmp"},       {'p', reloadPassmap, "_p.tmp"},
    {'e', reloadFoemap, "_e.tmp"},         {'z', reloadZonemap, "_z.tmp"},
    {'l', reloadNPCLocations, "_l.reld.tmp"}, {'n', reloadNPCDefinitions, "_n.tmp"},
};

std::string str(int64_t n) { return std::to_string(n); }
std::string truth(bool b) { return b ? "-1" : "0"; }

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A number the editor writes in a lump name: decimal digits only, and small
// enough for an integer.
bool whole_number(const std::string& text, int32_t& n) {
    if (text.empty() || text.size() > 9) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    n = int32_t(std::strtol(text.c_str(), nullptr, 10));
    return true;
}

// The name without its extension and the extension without its dot. Lump
// names are matched without regard to letter case, as the game's files are
// looked up.
void split_lump_name(const std::string& name, std::string& base, std::string& ext) {
    const std::string folded = lower(name);
    const size_t dot = folded.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        base = folded;
        ext.clear();
        return;
    }
    base = folded.substr(0, dot);
    ext = folded.substr(dot + 1);
}

bool dropped_extension(const std::string& ext) {
    return std::any_of(std::begin(kDroppedExtensions), std::end(kDroppedExtensions),
                       [&](const char* e) { return ext == e; });
}

std::string backup_path(const char* name) { return tmpdir + name; }

// A lump as the live preview read it: its hash, and its bytes when it is
// small enough to keep, so that its backup is written from memory.
struct ReadLump {
    std::string path;
    uint32_t hash = 0;  // 0 for a missing lump, as the map loaders store it
    bool held = false;
    std::string bytes;
};

// One buffer for every lump read, kept between reloads: a large tile lump
// then costs no fresh pages on each change.
ReadLump lump_read;

const ReadLump& read_lump(const std::string& path) {
    ReadLump& lump = lump_read;
    lump.path = path;
    lump.hash = 0;
    lump.held = false;
    File* f = open_file(path, ACCESS_READ);
    if (!f) return lump;
    const int64_t length = file_length(f);
    if (length >= 0 && length <= kMaxLumpInMemory) {
        lump.bytes.resize(size_t(length));
        lump.held = file_read(f, lump.bytes.data(), length) == length;
    }
    close_file(f);
    lump.hash = lump.held ? hash_file_contents(lump.bytes) : hash_file(path);
    return lump;
}

// The backup of what a reload without merging took. A backup of the same
// length is written over in place: truncating a file whose last write is
// still on its way to the disk waits for that write on some file systems,
// and a new file's pages cost more than rewriting cached ones.
void replace_backup(const ReadLump& lump, const char* name) {
    const std::string backup = backup_path(name);
    if (lump.held) {
        const int64_t size = int64_t(lump.bytes.size());
        if (File* f = open_file(backup, ACCESS_WRITE)) {
            const bool written = file_length(f) == size && file_write(f, lump.bytes.data(), size) == size;
            close_file(f);
            if (written) return;
        }
        remove_file(backup);
        if (write_file_bytes(backup, lump.bytes)) return;
    }
    remove_file(backup);
    copy_file_writable(lump.path, backup);
}

void delete_current_state(const char* suffix) { remove_file(map_state_temp_name(curmap.id, kMapPrefix) + suffix); }

void log_reload(const char* routine, const char* member, const LumpReloadState& s) {
    debug_info(std::string(routine) + " " + member + ".dirty=" + truth(s.dirty) + " " + member +
               ".changed=" + truth(s.changed) + " " + member + ".mode=" + str(s.mode));
}

// ---- Global lumps ------------------------------------------------------------

// gen words that play changes; a new general lump leaves them as they are.
bool gen_word_kept_on_reload(int w) {
    return (w >= genSuspendBits && w <= genSeconds) || w == genTextboxBackdrop || w == genJoy;
}

void reload_general_data() {
    IntArray fresh(0, kGenLastWord);
    load_bsave_array(lump_path_anycase(lumpbase + ".gen"), fresh, "reload lumps: .gen unreadable");
    // A game that still shows its default palette follows a new default.
    if (gen[genMasterPal] == current_palette && fresh[genMasterPal] != gen[genMasterPal]) {
        current_palette = fresh[genMasterPal];
        loadpalette(masterpal, current_palette);
        setpal(masterpal);
        LoadUIColors(uicolors, current_palette);
        reset_plotstrings_color();
    }
    for (int w = 0; w <= kGenLastWord && w <= gen.ubound(); ++w)
        if (!gen_word_kept_on_reload(w)) gen[w] = fresh[w];
}

// Applies a lump of the whole game; false when the name is none of them.
bool reload_global_lump(const std::string& lump) {
    const std::string name = lower(lump);
    std::string base, ext;
    split_lump_name(name, base, ext);
    if (dropped_extension(ext)) return true;
    if (ext == "gen") {
        reload_general_data();
        return true;
    }
    if (name == "palettes.bin") {
        loadpalette(masterpal, current_palette);
        setpal(masterpal);
        return true;
    }
    if (name == "uicolors.bin") {
        LoadUIColors(uicolors, current_palette);
        return true;
    }
    if (reload_sprite_cache_lump(ext)) return true;
    if (ext == "fnt") {
        load_bsave_array(lump_path_anycase(lumpbase + ".fnt"), gamefont, "Font not loaded");
        setfonts_from_legacy(gamefont);
        return true;
    }
    if (reload_song_lump(base, ext)) return true;
    if (ext == "itm") {
        rebuild_inventory_captions();
        load_auto_tag_cache();
        return true;
    }
    if (ext == "stt") {
        load_global_strings();
        load_stat_names();
        return true;
    }
    if (name == "browse.txt" || name == "plotscr.lst") return true;
    if (ext == "vlp") {
        // The scripts reload only when the live-preview menu is asked to.
        lump_reloading[reloadScripts].changed = true;
        return true;
    }
    if (name == "lookup1.bin") {
        load_script_lookup(script_lookup);
        return true;
    }
    return false;
}

// ---- The current map's parts ---------------------------------------------------

// The lump a part now comes from, as the caller that compared it read it,
// or read here.
const ReadLump& lump_read_for(const std::string& path, const ReadLump* compared) {
    return compared ? *compared : read_lump(path);
}

// The general map words a live reload may change (not the layer tilesets
// and the layers shown).
IntArray reloadable_gmap_mask() {
    IntArray mask(0, binsize_ubound(binMAP));
    for (int w = 0; w <= mask.ubound(); ++w) mask[w] = gmap_index_kept_on_reload(w) ? 0 : 1;
    return mask;
}

// The current map's stored record, with word 31 read as loading reads it.
IntArray current_map_record() {
    IntArray record;
    read_gmap_record(curmap.id, record);
    if (record[gmapLayersBelowWalkabouts] == 0) record[gmapLayersBelowWalkabouts] = 2;
    return record;
}

// The words of record for which gmap_index_kept_on_reload is `kept` go into gmap.
void copy_gmap_words(const IntArray& record, bool kept) {
    const int last = std::min(record.ubound(), gmap.ubound());
    for (int w = 0; w <= last; ++w)
        if (gmap_index_kept_on_reload(w) == kept) gmap[w] = record[w];
}

// A reload of the tile layers, the wall map or the foe map.
struct LayerReload {
    LumpReloadPart part;
    const char* routine;  // the debug line's two names
    const char* member;
    const char* state_suffix;
    const char* letter;
    const char* what;  // for the message of a changed map size
};
constexpr LayerReload kTileReload{reloadMaptiles, "RELOADMAP_TILEMAP_AND_TILESETS", "maptiles", "_t.tmp", "t",
                                  "tilemaps"};
constexpr LayerReload kWallReload{reloadPassmap, "RELOADMAP_PASSMAP", "passmap", "_p.tmp", "p", "wallmap"};
constexpr LayerReload kFoeReload{reloadFoemap, "RELOADMAP_FOEMAP", "foemap", "_e.tmp", "e", "foemap"};

// What each of them does first: the debug line, the part's saved state
// dropped, the map's size checked (null when the editor changed it); then
// the part's marks and hash as the lump now taken, which is answered.
const ReadLump* start_layer_reload(const LayerReload& r, bool merge, const ReadLump* compared) {
    LumpReloadState& s = lump_reloading[r.part];
    log_reload(r.routine, r.member, s);
    delete_current_state(r.state_suffix);
    if (!map_size_unchanged(r.letter, r.what)) return nullptr;
    s.changed = false;
    if (!merge) s.dirty = false;
    const ReadLump& lump = lump_read_for(maplumpname(curmap.id, r.letter), compared);
    s.hash = lump.hash;
    return &lump;
}

void reload_tiles(bool merge, const ReadLump* compared) {
    // Read before anything is written (the debug line too): a file written
    // makes the next look-up of a lump's name read the folder again.
    const IntArray record = current_map_record();
    const ReadLump* lump = start_layer_reload(kTileReload, merge, compared);
    if (!lump) return;
    if (merge) MergeTilemap(maptiles, lump->path, backup_path("mapbackup.t"));
    else if (lump->held) LoadTilemapsFromBytes(maptiles, lump->bytes, lump->path);
    else LoadTilemaps(maptiles, lump->path);
    // The editor may have given the layers other tilesets, or shown others;
    // the slice takes the layers shown from gmap.
    copy_gmap_words(record, true);
    refresh_map_slice();
    load_layer_tilesets(tilesets, gmap, true);
    refresh_map_slice_tilesets();
    // Written last, for the same reason.
    if (!merge) replace_backup(*lump, "mapbackup.t");
}

void reload_walls(bool merge, const ReadLump* compared) {
    const ReadLump* lump = start_layer_reload(kWallReload, merge, compared);
    if (!lump) return;
    if (merge) {
        MergeTilemap(passmap, lump->path, backup_path("mapbackup.p"));
    } else {
        LoadTilemap(passmap, lump->path);
        replace_backup(*lump, "mapbackup.p");
    }
}

// The differing instances of the lump and its backup replace the live ones,
// but for an instance the editor removed that the game has put another NPC
// into (a hidden NPC is the same NPC).
void merge_npc_locations(const std::string& lump) {
    std::vector<NPCInst> fresh(kNPCInstances), old(kNPCInstances);
    LoadNPCLocationsLegacy(lump, fresh);
    LoadNPCLocationsLegacy(backup_path("mapbackup.l"), old);
    for (size_t i = 0; i < size_t(kNPCInstances); ++i) {
        const NPCInst& n = fresh[i];
        const NPCInst& o = old[i];
        if (n.x == o.x && n.y == o.y && n.id == o.id && n.d == o.d && n.fr == o.fr) continue;
        NPCInst& live = npc[i];
        if (n.id == 0 && std::abs(int64_t(live.id)) != std::abs(int64_t(o.id))) continue;
        ClearNPCInst(live);
        live.x = n.x;
        live.y = n.y;
        live.id = n.id;
        live.d = n.d;
        live.fr = n.fr;
    }
}

void reload_npc_locations(bool merge, const ReadLump* compared) {
    LumpReloadState& s = lump_reloading[reloadNPCLocations];
    s.changed = false;
    delete_current_state("_l.reld.tmp");
    const ReadLump& lump = lump_read_for(maplumpname(curmap.id, "l"), compared);
    s.hash = lump.hash;
    if (merge) {
        merge_npc_locations(lump.path);
    } else {
        LoadNPCLocationsLegacy(lump.path, npc);
        replace_backup(lump, "mapbackup.l");
    }
    update_npc_visibility();
}

// ---- Map lumps -------------------------------------------------------------------

const MapPartLump* map_part_lump(char letter) {
    for (const MapPartLump& p : kMapPartLumps)
        if (p.letter == letter) return &p;
    return nullptr;
}

// The map a per-map lump belongs to: "<game>.<letter><two digits>" below
// map 100, "<map>.<letter>" from 100 on; -1 when it names none.
int32_t lump_map_number(const std::string& base, const std::string& ext) {
    int32_t ext_number = -1, base_number = -1;
    if (ext.size() == 3 && !whole_number(ext.substr(1), ext_number)) ext_number = -1;
    if (!whole_number(base, base_number)) base_number = -1;
    if (base_number >= 100 && ext_number < 0) return base_number;
    return ext_number;
}

// The current map's part, its lump's bytes changed: reloaded, merged or
// left waiting by its mode and whether scripts changed it.
void reload_current_part(const MapPartLump& part, const ReadLump& lump) {
    LumpReloadState& s = lump_reloading[part.record];
    s.changed = true;
    const int32_t mode = s.mode;
    switch (part.letter) {
        case 't':
        case 'p': {
            const bool reload = s.dirty ? (mode == kReloadAlways || mode == kReloadMerge) : mode != kReloadNever;
            const bool merge = s.dirty && mode == kReloadMerge;
            if (!reload) return;
            if (part.letter == 't') reload_tiles(merge, &lump);
            else reload_walls(merge, &lump);
            return;
        }
        case 'e':
            if (mode == kReloadAlways) RELOADMAP_FOEMAP();
            return;
        case 'z':
        case 'n':
            if (s.dirty ? mode == kReloadAlways : mode != kReloadNever) {
                if (part.letter == 'z') RELOADMAP_ZONEMAP();
                else RELOADMAP_NPCD();
            }
            return;
        case 'l':
            if (mode != kReloadNever) reload_npc_locations(mode == kReloadMerge, &lump);
            return;
        default:
            return;
    }
}

// Handles a lump of the current map or of other maps; false when it is none.
bool reload_map_part_lump(const std::string& name) {
    std::string base, ext;
    split_lump_name(name, base, ext);
    if (ext == "map") {
        reload_MAP_lump();
        return true;
    }
    if (ext == "dox") {
        LoadDoors(lump_path_anycase(lumpbase + ".dox"), doors, curmap.id);
        return true;
    }
    if (reload_map_lump(base, ext)) return true;
    if (ext == "tap") {
        reload_tile_animations(tilesets);
        return true;
    }
    return false;
}

}  // namespace

// ---- Global lumps ------------------------------------------------------------

void apply_changed_global_lumps() {
    process_master_messages();
    for (int32_t i = 0; i < array_length(changed_lumps);) {
        if (reload_global_lump(changed_lumps[i])) array_delete_slice(&changed_lumps, i, i + 1);
        else ++i;
    }
}

bool reload_sprite_cache_lump(const std::string& ext) {
    if (ext == "til") {
        sprite_update_cache_tilesets();
        return true;
    }
    int32_t type = 0;
    if (ext.size() > 2 && ext.compare(0, 2, "pt") == 0 && whole_number(ext.substr(2), type)) {
        sprite_update_cache_pt(type);
        return true;
    }
    return false;
}

bool reload_song_lump(const std::string& base, const std::string& ext) {
    int32_t n = -1;
    if (!whole_number(ext, n)) {
        if (base.compare(0, 4, "song") != 0 || !whole_number(base.substr(std::min<size_t>(4, base.size())), n))
            return false;
    }
    if (n == current_song) {
        // "CM " stopped it with its number kept: its new file is in now.
        music_stop();
        play_song_by_number(n);
    }
    return true;
}

// ---- Map lumps -------------------------------------------------------------------

void reload_changed_map_lumps() {
    apply_changed_global_lumps();
    while (array_length(changed_lumps) > 0) {
        const std::string name = changed_lumps[0];
        array_delete_slice(&changed_lumps, 0, 1);
        if (!reload_map_part_lump(name)) debug_info("did not reload " + name);
    }
}

bool reload_map_lump(const std::string& base, const std::string& ext) {
    const int32_t map = lump_map_number(base, ext);
    if (map < 0 || ext.empty()) return false;
    const MapPartLump* part = map_part_lump(ext[0]);
    if (!part) return false;
    LumpReloadState& s = lump_reloading[part->record];
    if (map != curmap.id) {
        if (s.mode != kReloadNever) remove_file(map_state_temp_name(map, kMapPrefix) + part->state_suffix);
        return true;
    }
    // The lump the map loads the part from, whose hash the loader stored.
    const ReadLump& lump = read_lump(maplumpname(map, std::string(1, part->letter)));
    if (lump.hash == s.hash) return true;
    reload_current_part(*part, lump);
    return true;
}

void reload_MAP_lump() {
    const IntArray mask = reloadable_gmap_mask();
    IntArray result;
    const std::string lump = lump_path_anycase(lumpbase + ".map");
    if (!compare_record_files(result, lump, backup_path("mapbackup.map"), getbinsize(binMAP) / 2, &mask)) {
        debug("reload_MAP_lump: couldn't compare!");
        return;
    }
    LumpReloadState& s = lump_reloading[reloadGmap];
    for (int m = 0; m <= result.ubound(); ++m)
        if (result[m] != 0 && s.mode != kReloadNever) remove_file(map_state_temp_name(m, kMapPrefix) + "_map.tmp");
    if (curmap.id < 0 || curmap.id > result.ubound() || result[curmap.id] == 0) return;
    s.changed = true;
    if (s.dirty ? s.mode == kReloadAlways : s.mode != kReloadNever) RELOADMAP_GMAP_NO_TILESETS();
}

// ---- Forced reloads of the current map -------------------------------------------

void RELOADMAP_GMAP_NO_TILESETS() {
    LumpReloadState& s = lump_reloading[reloadGmap];
    log_reload("RELOADMAP_GMAP_NO_TILESETS", "gmap", s);
    s.dirty = false;
    s.changed = false;
    delete_current_state("_map.tmp");
    copy_gmap_words(current_map_record(), false);
    apply_map_edge_tile();
    const int32_t music = gmap[gmapMusic];
    if (music > 0) playsong(music - 1);
    else if (music == 0) stopsong();
    // Compared against at the next change of the lump: without a fresh copy,
    // every later change would reload this map's data again.
    replace_backup(read_lump(lump_path_anycase(lumpbase + ".map")), "mapbackup.map");
}

void RELOADMAP_TILEMAP_AND_TILESETS(bool merge) { reload_tiles(merge, nullptr); }

void RELOADMAP_PASSMAP(bool merge) { reload_walls(merge, nullptr); }

void RELOADMAP_FOEMAP() {
    if (const ReadLump* lump = start_layer_reload(kFoeReload, false, nullptr)) LoadTilemap(foemap, lump->path);
}

void RELOADMAP_ZONEMAP() {
    log_reload("RELOADMAP_ZONEMAP", "zonemap", lump_reloading[reloadZonemap]);
    delete_current_state("_z.tmp");
    // The hash (0 without a lump), both marks cleared; a lump of another size
    // than the map gives an empty zone map, as zone queries need.
    loadmap_zonemap(curmap.id);
}

void RELOADMAP_NPCL(bool merge) { reload_npc_locations(merge, nullptr); }

void RELOADMAP_NPCD() {
    delete_current_state("_n.tmp");
    loadmap_npcd(curmap.id);  // the hash, both marks, the visibility and pictures
}
