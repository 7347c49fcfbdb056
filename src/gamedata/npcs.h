// npcs.h - the current map's NPC definitions and its 300 NPC instances: the
// per-map definitions lump ("n"), the old binary locations lump ("l"), the
// NPC columns of old saved games, and the "npcs" tree documents of map state
// and saved games
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"
#include "gamedata/tilemaps.h"

struct Frame;
struct Palette16;
struct ReloadNode;
struct Slice;

// ---- Definitions -----------------------------------------------------------

// One NPC definition: the stored words in field order (GetNPCD and SetNPCD
// reach them by word index), then the loaded walkabout picture and palette.
// Plain data: whoever clears or drops a definition releases the two
// references (ClearNPCType, the loaders).
struct NPCType {
    int32_t picture = 0;     // walkabout sprite set
    int32_t palette = 0;     // 16-colour palette, -1 the picture's default
    int32_t movetype = 0;
    int32_t speed = 0;       // pixels per tick; stored 3 is held as 10
    int32_t textbox = 0;     // shown when used
    int32_t facetype = 0;    // facing when used: 2 keeps its facing
    int32_t item = 0;        // given when used
    int32_t pushtype = 0;
    int32_t activation = 0;  // 0 use, 1 touch, 2 step on
    int32_t tag1 = 0;        // two tag conditions for appearing
    int32_t tag2 = 0;
    int32_t usetag = 0;      // one-time-use bit
    int32_t script = 0;      // run when used
    int32_t scriptarg = 0;
    int32_t vehicle = 0;     // boarded: vehicle + 1, 0 none
    int32_t restrictzone = 0;  // two further words the field reads; kept and saved
    int32_t avoidzone = 0;
    Frame* sprite = nullptr;
    Palette16* pal = nullptr;
};

constexpr int kNPCDefinitionWords = 17;  // the stored words this program knows
constexpr int kNPCDSlots = 500;          // LoadNPCD's fixed array

extern std::vector<NPCType> npcdefs;  // the current map's definitions

// Replaces dat with the lump's definitions (sprites and palettes held by
// the old ones are released). The record size is the one stored with the
// game; a lump that cannot be read, or a stored size below one word, gives
// no definitions after logging.
void LoadNPCDefinitions(const std::string& path, std::vector<NPCType>& dat);
// The same into a fixed array of 500, without resizing it: at most that
// many definitions are read, the others keep their values.
void LoadNPCD(const std::string& path, std::span<NPCType> dat);
// Replaces the lump with the first count definitions (-1: all). False after
// logging when nothing was written; the old lump is then untouched.
bool SaveNPCDefinitions(const std::string& path, std::span<const NPCType> dat, int count = -1);

// Word index 0..16; outside that range logged, and then nothing is stored
// (SetNPCD) or 0 answered (GetNPCD).
void SetNPCD(NPCType& npcd, int index, int value);
int GetNPCD(const NPCType& npcd, int index);
// The same for the integer fields 0..16, each logging an offset outside
// them as its own: "read_npc_int: " / "write_npc_int: " + k + " is an
// invalid integer offset".
int read_npc_int(const NPCType& npcd, int k);
void write_npc_int(NPCType& npcd, int k, int value);

// Picture 0, palette -1, the other words 0, sprite and palette released.
void ClearNPCType(NPCType& npcd);
void ClearNPCTypes(std::span<NPCType> dat);

// ---- Instances -------------------------------------------------------------

constexpr int kNPCInstances = 300;

struct NPCInst {
    Slice* sl = nullptr;  // the walkabout slice; the field makes and uses it
    int32_t x = 0;        // position in pixels, 20 a tile
    int32_t y = 0;
    int32_t id = 0;       // definition + 1; 0 a free slot; negative while hidden by its tags
    int32_t xgo = 0;      // pixels still to walk in this step
    int32_t ygo = 0;
    int32_t d = 0;        // facing
    int32_t fr = 0;       // walking animation frame
    int32_t extra[3] = {};
    bool ignore_walls = false;
    bool not_obstruction = false;
    bool suspend_use = false;
    bool suspend_move = false;
    int32_t* zones = nullptr;  // typed integer vector of the zones it stands in
};

extern std::array<NPCInst, kNPCInstances> npc;  // the current map's instances

// Frees the zone vector and the slice, then every field is 0 (a free slot).
void ClearNPCInst(NPCInst& inst);
void ClearNPCInsts(std::span<NPCInst> insts);

// The old "l" lump: columns of 300 words after a 7-byte header: x in tiles,
// y in tiles + 1, id, direction, frame. The reader clears every instance
// first; a lump that cannot be read is logged.
void LoadNPCLocationsLegacy(const std::string& path, std::span<NPCInst> insts);
bool SaveNPCLocationsLegacy(const std::string& path, std::span<const NPCInst> insts);

// Old saved games: clears every instance, then reads seven columns of count
// words from buffer at position (advanced past them): x + xoffset,
// y + yoffset, id, direction, frame, xgo, ygo. Words outside the buffer
// read as 0 (logged once).
void UnpackNPCLocations(std::span<NPCInst> insts, int& position, const IntArray& buffer, int count, int xoffset,
                        int yoffset);

// Tree documents with root "npcs": one "npc" = index child per used
// instance. Positions are stored minus offset x 20 (the map's save offset
// in saved games, none in map-state files).
bool save_npc_locations(const std::string& path, std::span<const NPCInst> insts);
void save_npc_locations_node(ReloadNode* parent, std::span<const NPCInst> insts);
void save_npc_loc(ReloadNode* parent, int index, const NPCInst& inst, TileOffset offset = {});
// A missing file is logged and leaves the instances alone.
void load_npc_locations(const std::string& path, std::span<NPCInst> insts);
// Every instance is cleared; those with a node are filled from it.
void load_npc_locations_node(ReloadNode* parent, std::span<NPCInst> insts);
void load_npc_loc(ReloadNode* node, NPCInst& inst, TileOffset offset = {});
