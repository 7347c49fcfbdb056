// npcs.cpp
#include "gamedata/npcs.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "foundation/reload.h"
#include "foundation/reloadext.h"
#include "foundation/reloadnodes.h"
#include "foundation/typedvectors.h"
#include "gamedata/binsize.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "ui/slices.h"

std::vector<NPCType> npcdefs;
std::array<NPCInst, kNPCInstances> npc;

namespace {

constexpr int kNPCHeaderBytes = 7;
constexpr int kStoredSpeedSlow = 3;  // a stored speed of 3 means 10 pixels a tick
constexpr int kHeldSpeedSlow = 10;
constexpr int kLegacyColumns = 5;    // x, y, id, direction, frame
constexpr int kTile = 20;            // pixels a tile
constexpr int kUnpackColumns = 7;    // x, y, id, direction, frame, xgo, ygo

// The stored words in field order.
constexpr int32_t NPCType::*kWords[kNPCDefinitionWords] = {
    &NPCType::picture, &NPCType::palette,    &NPCType::movetype, &NPCType::speed,    &NPCType::textbox,
    &NPCType::facetype, &NPCType::item,      &NPCType::pushtype, &NPCType::activation, &NPCType::tag1,
    &NPCType::tag2,    &NPCType::usetag,     &NPCType::script,   &NPCType::scriptarg, &NPCType::vehicle,
    &NPCType::restrictzone, &NPCType::avoidzone,
};

std::string str(int64_t n) { return std::to_string(n); }

// The highest word index a definition has: the current record size in words,
// less one (computed once).
int last_word() {
    static const int last = std::min(curbinsize(binN) / 2, kNPCDefinitionWords) - 1;
    return last;
}

int16_t word_at(const std::string& bytes, size_t at) {
    const unsigned lo = at < bytes.size() ? uint8_t(bytes[at]) : 0;
    const unsigned hi = at + 1 < bytes.size() ? uint8_t(bytes[at + 1]) : 0;
    return int16_t(lo | (hi << 8));
}

void put_word(std::string& bytes, size_t at, int32_t value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void release_images(std::span<NPCType> dat) {
    for (NPCType& d : dat) {
        frame_unload(&d.sprite);
        palette16_unload(&d.pal);
    }
}

// The stored record size in bytes, or 0 (logged) when it holds no whole word.
int stored_record_size(const std::string& path, const char* who) {
    const int size = getbinsize(binN);
    if (size < 2) {
        debug(std::string(who) + ": the NPC definition record size stored with the game is " + str(size) +
              " bytes; no definitions in " + path);
        return 0;
    }
    return size;
}

// The worker of both loaders: the lump's bytes and how many definitions it
// holds; false (logged) when there are none to read.
bool read_definitions_lump(const std::string& path, const char* who, std::string& bytes, int& size,
                           int64_t& count) {
    count = 0;
    size = stored_record_size(path, who);
    if (size == 0) return false;
    if (!read_file_bytes(path, bytes)) {
        debug(std::string(who) + ": could not read " + path + ": " + errno_text());
        return false;
    }
    count = std::max<int64_t>(int64_t(bytes.size()) - kNPCHeaderBytes, 0) / size;
    return true;
}

void unpack_definition(const std::string& bytes, size_t at, int size, NPCType& d) {
    for (int j = 0; j < size / 2; ++j) SetNPCD(d, j, word_at(bytes, at + size_t(j) * 2));
    if (d.speed == kStoredSpeedSlow) d.speed = kHeldSpeedSlow;
}

// Round to the nearest integer, halves to even, of value / divisor (divisor > 0).
int32_t round_div(int64_t value, int64_t divisor) {
    int64_t q = value / divisor, r = value % divisor;
    if (r < 0) {
        r += divisor;
        --q;
    }
    if (2 * r > divisor || (2 * r == divisor && (q & 1))) ++q;
    return int32_t(q);
}

int32_t narrow(int64_t value) { return int32_t(value); }  // wraps, as 32-bit arithmetic does

}  // namespace

// ---- Definitions -----------------------------------------------------------

void SetNPCD(NPCType& npcd, int index, int value) {
    if (index < 0 || index > last_word()) {
        debug("Attempt to write NPC data out-of-range. offset=" + str(index) + " value=" + str(value));
        return;
    }
    npcd.*kWords[index] = value;
}

int GetNPCD(const NPCType& npcd, int index) {
    if (index < 0 || index > last_word()) {
        debug("Attempt to read NPC data out-of-range. offset=" + str(index));
        return 0;
    }
    return npcd.*kWords[index];
}

int read_npc_int(const NPCType& npcd, int k) {
    if (k < 0 || k >= kNPCDefinitionWords) {
        debug("read_npc_int: " + str(k) + " is an invalid integer offset");
        return 0;
    }
    return npcd.*kWords[k];
}

void write_npc_int(NPCType& npcd, int k, int value) {
    if (k < 0 || k >= kNPCDefinitionWords) {
        debug("write_npc_int: " + str(k) + " is an invalid integer offset");
        return;
    }
    npcd.*kWords[k] = value;
}

void ClearNPCType(NPCType& npcd) {
    frame_unload(&npcd.sprite);
    palette16_unload(&npcd.pal);
    npcd = NPCType{};
    npcd.palette = -1;
}

void ClearNPCTypes(std::span<NPCType> dat) {
    for (NPCType& d : dat) ClearNPCType(d);
}

void LoadNPCDefinitions(const std::string& path, std::vector<NPCType>& dat) {
    release_images(dat);
    dat.clear();
    std::string bytes;
    int size = 0;
    int64_t count = 0;
    if (!read_definitions_lump(path, "LoadNPCDefinitions", bytes, size, count)) return;
    dat.assign(size_t(count), NPCType{});
    for (int64_t k = 0; k < count; ++k) unpack_definition(bytes, size_t(kNPCHeaderBytes + k * size), size, dat[size_t(k)]);
}

void LoadNPCD(const std::string& path, std::span<NPCType> dat) {
    if (dat.size() != kNPCDSlots)
        debug("Programmer error! LoadNPCD: dat() length " + str(int64_t(dat.size()) - 1));
    release_images(dat);
    std::string bytes;
    int size = 0;
    int64_t count = 0;
    if (!read_definitions_lump(path, "LoadNPCD", bytes, size, count)) return;
    count = std::min<int64_t>(count, int64_t(dat.size()));
    for (int64_t k = 0; k < count; ++k) unpack_definition(bytes, size_t(kNPCHeaderBytes + k * size), size, dat[size_t(k)]);
}

bool SaveNPCDefinitions(const std::string& path, std::span<const NPCType> dat, int count) {
    const int size = stored_record_size(path, "SaveNPCDefinitions");
    if (size == 0) return false;
    if (count < 0 || size_t(count) > dat.size()) {
        if (count >= 0) debug("SaveNPCDefinitions: " + str(count) + " definitions asked for, " + str(int64_t(dat.size())) + " held");
        count = int(dat.size());
    }
    // An odd record size keeps its last byte zero, so the records stay
    // aligned; so do the words of a larger size than a definition holds.
    std::string bytes(kNPCHeaderBytes + size_t(count) * size_t(size), '\0');
    const int words = std::min(size / 2, last_word() + 1);
    for (int k = 0; k < count; ++k) {
        const size_t at = kNPCHeaderBytes + size_t(k) * size_t(size);
        for (int j = 0; j < words; ++j) {
            int value = GetNPCD(dat[size_t(k)], j);
            if (j == 3 && value == kHeldSpeedSlow) value = kStoredSpeedSlow;
            put_word(bytes, at + size_t(j) * 2, value);
        }
    }
    const FileRun run{bytes.data(), bytes.size()};
    return replace_file_runs(path, {&run, 1}, "SaveNPCDefinitions");
}

// ---- Instances -------------------------------------------------------------

void ClearNPCInst(NPCInst& inst) {
    array_free(&inst.zones);
    DeleteSlice(&inst.sl);
    inst = NPCInst{};
}

void ClearNPCInsts(std::span<NPCInst> insts) {
    for (NPCInst& n : insts) ClearNPCInst(n);
}

void LoadNPCLocationsLegacy(const std::string& path, std::span<NPCInst> insts) {
    ClearNPCInsts(insts);
    std::string bytes;
    if (!read_file_bytes(path, bytes)) {
        debug("LoadNPCLocationsLegacy: could not read " + path + ": " + errno_text());
        return;
    }
    const size_t count = std::min<size_t>(insts.size(), kNPCInstances);
    auto column = [&](int c, size_t i) {
        return word_at(bytes, kNPCHeaderBytes + (size_t(c) * kNPCInstances + i) * 2);
    };
    for (size_t i = 0; i < count; ++i) {
        NPCInst& n = insts[i];
        n.x = column(0, i) * kTile;
        n.y = column(1, i) * kTile - kTile;
        n.id = column(2, i);
        n.d = column(3, i);
        n.fr = column(4, i);
    }
}

bool SaveNPCLocationsLegacy(const std::string& path, std::span<const NPCInst> insts) {
    constexpr size_t kDataBytes = size_t(kLegacyColumns) * kNPCInstances * 2;
    // The array-file header: marker byte, two words, the data length.
    std::string bytes(kNPCHeaderBytes + kDataBytes, '\0');
    bytes[0] = char(0xFD);
    put_word(bytes, 1, 0x9999);
    put_word(bytes, 5, int32_t(kDataBytes));
    const size_t count = std::min<size_t>(insts.size(), kNPCInstances);
    for (size_t i = 0; i < count; ++i) {
        const NPCInst& n = insts[i];
        const int32_t values[kLegacyColumns] = {round_div(n.x, kTile), round_div(int64_t(n.y) + kTile, kTile), n.id,
                                                n.d, n.fr};
        for (int c = 0; c < kLegacyColumns; ++c)
            put_word(bytes, kNPCHeaderBytes + (size_t(c) * kNPCInstances + i) * 2, values[c]);
    }
    const FileRun run{bytes.data(), bytes.size()};
    return replace_file_runs(path, {&run, 1}, "SaveNPCLocationsLegacy");
}

void UnpackNPCLocations(std::span<NPCInst> insts, int& position, const IntArray& buffer, int count, int xoffset,
                        int yoffset) {
    ClearNPCInsts(insts);
    if (count < 0) {
        debug("UnpackNPCLocations: bad count " + str(count));
        return;
    }
    bool outside_logged = false;
    auto word = [&](int64_t at) -> int32_t {
        if (at >= buffer.lbound() && at <= buffer.ubound()) return buffer[int(at)];
        if (!outside_logged) {
            debug("UnpackNPCLocations: buffer position " + str(at) + " is outside the buffer " +
                  str(buffer.lbound()) + ".." + str(buffer.ubound()));
            outside_logged = true;
        }
        return 0;
    };
    int32_t NPCInst::*const columns[kUnpackColumns] = {&NPCInst::x, &NPCInst::y,  &NPCInst::id, &NPCInst::d,
                                                       &NPCInst::fr, &NPCInst::xgo, &NPCInst::ygo};
    const int32_t add[kUnpackColumns] = {xoffset, yoffset, 0, 0, 0, 0, 0};
    // Words for instances the array does not hold are skipped, not read.
    const int64_t stored = std::min<int64_t>(count, int64_t(insts.size()));
    for (int c = 0; c < kUnpackColumns; ++c)
        for (int64_t i = 0; i < stored; ++i)
            insts[size_t(i)].*columns[c] = narrow(int64_t(word(int64_t(position) + int64_t(c) * count + i)) + add[c]);
    position = narrow(std::min<int64_t>(int64_t(position) + int64_t(kUnpackColumns) * count, INT32_MAX));
}

// ---- Tree documents --------------------------------------------------------

void save_npc_loc(ReloadNode* parent, int index, const NPCInst& inst, TileOffset offset) {
    ReloadNode* n = AppendChildInt(parent, "npc", index);
    if (!n) return;
    SetChildInt(n, "id", std::abs(int64_t(inst.id)) - 1);
    SetChildInt(n, "x", int64_t(inst.x) - int64_t(offset.x) * kTile);
    SetChildInt(n, "y", int64_t(inst.y) - int64_t(offset.y) * kTile);
    SetChildInt(n, "d", inst.d);
    SetChildInt(n, "fr", inst.fr);
    if (inst.xgo != 0) SetChildInt(n, "xgo", inst.xgo);
    if (inst.ygo != 0) SetChildInt(n, "ygo", inst.ygo);
    for (int k = 0; k < 3; ++k)
        if (inst.extra[k] != 0) SetKeyValueNode(n, "extra", k, inst.extra[k], "int");
    if (inst.ignore_walls) SetChildNull(n, "ignore_walls");
    if (inst.not_obstruction) SetChildNull(n, "not_obstruction");
    if (inst.suspend_use) SetChildNull(n, "suspend_use");
    if (inst.suspend_move) SetChildNull(n, "suspend_move");
    SetChildInt(n, "edit", 0);
}

void save_npc_locations_node(ReloadNode* parent, std::span<const NPCInst> insts) {
    if (!parent) return;
    const int existing = CountChildren(parent);
    if (existing > 0)
        debug("WARNING: saving NPC locations to a Reload node that already has " + str(existing) + " children!");
    for (size_t i = 0; i < insts.size(); ++i)
        if (insts[i].id != 0) save_npc_loc(parent, int(i), insts[i]);
}

bool save_npc_locations(const std::string& path, std::span<const NPCInst> insts) {
    ReloadDocument* doc = CreateDocument();
    if (!doc) return false;
    ReloadNode* root = CreateNode(doc, "npcs");
    SetRootNode(doc, root);
    save_npc_locations_node(root, insts);
    const bool written = SerializeBin(path, doc);
    FreeDocument(doc);
    return written;
}

void load_npc_loc(ReloadNode* node, NPCInst& inst, TileOffset offset) {
    if (!node) return;
    const std::string name = GetNodeName(node);
    if (name != "npc") debug("load_npc_loc: loading npc location data into a node named \"" + name + "\"");
    if (!HasChild(node, "id")) {
        inst.id = 0;
        return;
    }
    inst.id = narrow(GetChildInt(node, "id") + 1);
    inst.x = narrow(GetChildInt(node, "x") + int64_t(offset.x) * kTile);
    inst.y = narrow(GetChildInt(node, "y") + int64_t(offset.y) * kTile);
    inst.d = narrow(GetChildInt(node, "d"));
    inst.fr = narrow(GetChildInt(node, "fr"));
    inst.xgo = narrow(GetChildInt(node, "xgo"));
    inst.ygo = narrow(GetChildInt(node, "ygo"));
    for (int32_t& e : inst.extra) e = 0;
    for (ReloadNode* ex = FirstChildNode(node, "extra"); ex; ex = NextSiblingNode(ex, "extra")) {
        const int64_t k = GetNodeInt(ex);
        if (k < 0 || k > 2)
            debug("bad npc extra " + str(k));
        else
            inst.extra[k] = narrow(GetChildInt(ex, "int"));
    }
    inst.ignore_walls = HasChild(node, "ignore_walls") != 0;
    inst.not_obstruction = HasChild(node, "not_obstruction") != 0;
    inst.suspend_use = HasChild(node, "suspend_use") != 0;
    inst.suspend_move = HasChild(node, "suspend_move") != 0;
}

void load_npc_locations_node(ReloadNode* parent, std::span<NPCInst> insts) {
    if (!parent) return;
    const std::string name = GetNodeName(parent);
    if (name != "npcs")
        debug("WARNING: load_npc_locations expected a node named 'npcs' but found '" + name + "' instead.");
    // The first "npc" child of each index, found in one pass over the children.
    std::vector<ReloadNode*> found(insts.size(), nullptr);
    for (ReloadNode* n = FirstChildNode(parent, "npc"); n; n = NextSiblingNode(n, "npc")) {
        const int64_t i = GetNodeInt(n);
        if (i >= 0 && i < int64_t(found.size()) && !found[size_t(i)]) found[size_t(i)] = n;
    }
    for (size_t i = 0; i < insts.size(); ++i) {
        ClearNPCInst(insts[i]);
        if (found[i]) load_npc_loc(found[i], insts[i]);
    }
}

void load_npc_locations(const std::string& path, std::span<NPCInst> insts) {
    if (!file_exists(path)) {
        debug("load_npc_locations: file doesn't exist: '" + path + "'");
        return;
    }
    ReloadDocument* doc = LoadDocument(path, 0);
    if (!doc) return;
    load_npc_locations_node(GetRootNode(doc), insts);
    FreeDocument(doc);
}
