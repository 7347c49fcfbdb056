// maplumps.cpp
#include "support/maplumps.h"

#include <initializer_list>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/lumpnames.h"
#include "support/testfiles.h"

namespace {

// Builds map lumps as byte strings and writes them where the game being played looks for them. The
// functions ending in _bytes only build; the write_ functions put the result in a file and mostly
// replace it whole. The .map and .dox lumps hold one record per map, so those go through
// patch_file, which leaves the other maps' records alone. The paths come from lumpbase, workingdir
// and maplumpname, so a game must be set up first.
constexpr int kNPCSlots = 300;
constexpr int kLinks = 200;
constexpr int kDoorsPerMap = 100;

// Keeps the low 16 bits, low byte first: -1 becomes FF FF and 65537 becomes 1. The string is not
// grown, so at + 1 must already lie inside it.
void set_word(std::string& bytes, size_t at, int value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// One row of a lump of word columns after a 7-byte header: value k goes to
// column k, each column slots words long.
void set_row(std::string& bytes, int slots, int index, std::initializer_list<int> values) {
    size_t column = 0;
    // With 300 slots, column 1 of index 2 lies at 7 + (1 * 300 + 2) * 2 = 611.
    for (int v : values) set_word(bytes, 7 + (column++ * size_t(slots) + size_t(index)) * 2, v);
}

std::string array_file_header(int data_bytes) {
    // The length is given because the literal holds zero bytes; without it the string would end at
    // the first one. Five bytes and the size word make the 7-byte header.
    return std::string("\xFD\x99\x99\x00\x00", 5) + le_word(data_bytes);
}

// Patches bytes at offset of a file, creating or growing it with zeros.
void patch_file(const std::string& path, size_t offset, const std::string& bytes) {
    std::string all = test_file_exists(path) ? read_test_file(path) : std::string();
    // Only ever grows the file, so maps can be written in any order: writing map 1 first leaves
    // zeros where map 0's record will go.
    if (all.size() < offset + bytes.size()) all.resize(offset + bytes.size(), '\0');
    all.replace(offset, bytes.size(), bytes);
    write_test_file(path, all);
}

}  // namespace

std::string le_word(int value) {
    std::string w(2, '\0');
    set_word(w, 0, value);
    return w;
}

std::string tilemap_bytes(int wide, int high, const std::string& tiles) {
    return std::string(7, '\0') + le_word(wide) + le_word(high) + tiles;
}

std::string tileset_lump_bytes(int count) {
    // A page is four planes of 16000 bytes, and a plane is 200 rows of 320 / 4 = 80 bytes.
    constexpr int kPage = 64000, kPlane = 16000, kRowBytes = 80;
    std::string bytes(size_t(kPage) * size_t(count), '\0');
    for (int t = 0; t < count; ++t)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // Tiles are 20 x 20 pixels, 16 to a row: the pixel at x 45, y 20 belongs to tile 2
                // + 16 * 1 = 18.
                const int tile = x / 20 + 16 * (y / 20);
                // That same pixel goes to plane 45 % 4 = 1, at 16000 + 20 * 80 + 45 / 4 = 17611
                // within its page.
                bytes[size_t(t) * kPage + size_t(x % 4) * kPlane + size_t(y) * kRowBytes + size_t(x / 4)] =
                    char((tile + t) & 0xFF);
            }
    return bytes;
}

std::string write_tilesets(int count) {
    const std::string path = lumpbase + ".til";
    write_test_file(path, tileset_lump_bytes(count));
    return path;
}

void write_field_sprites() {
    // Two pixels share a byte, hence the division by 2: eight pictures of 20 x 20 take 1600 bytes.
    write_test_file(lumpbase + ".pt4", std::string(8 * 20 * 20 / 2, '\x12'));
    write_test_file(lumpbase + ".pt7", std::string(16 * 16 * 16 / 2, '\x34'));
    std::string pal = {char(0x5C), char(0x11), 0, 0};
    // Brings the part before the colours to 16 bytes; the 16 colours that follow run from 40 to
    // 55.
    pal += std::string(12, '\0');
    for (int v = 0; v < 16; ++v) pal += char(40 + v);
    write_test_file(lumpbase + ".pal", pal);
    for (const char* f : {"defpal4.bin", "defpal7.bin"}) write_test_file(join_path(workingdir, f), std::string(2, '\0'));
}

std::string tile_pattern(int wide, int high, int layers, int seed) {
    std::string tiles(size_t(wide) * size_t(high) * size_t(layers), '\0');
    for (size_t i = 0; i < tiles.size(); ++i) {
        const size_t layer = i / (size_t(wide) * size_t(high));
        // 7 is odd, so 256 neighbouring tiles of a layer all get different bytes. In a 20 x 12 map
        // with seed 0, index 240 opens layer 1 and gets (1680 + 31 + 1) & 0xFF = 176.
        tiles[i] = char((i * 7 + layer * 31 + size_t(seed) * 13 + 1) & 0xFF);
    }
    return tiles;
}

std::string write_map_tilemap(int map, const std::string& letter, int wide, int high, const std::string& tiles) {
    const std::string path = maplumpname(map, letter);
    write_test_file(path, tilemap_bytes(wide, high, tiles));
    return path;
}

std::string npc_definitions_bytes(const std::vector<std::vector<int>>& defs, int record_bytes) {
    std::string out(7, '\0');
    for (const std::vector<int>& words : defs) {
        std::string record(size_t(record_bytes), '\0');
        // The test on 2 * j + 1 makes sure both bytes of a word fit, so words beyond the record
        // are dropped and a short list leaves zeros.
        for (size_t j = 0; j < words.size() && 2 * j + 1 < record.size(); ++j) set_word(record, 2 * j, words[j]);
        out += record;
    }
    return out;
}

std::string write_map_npc_definitions(int map, const std::vector<std::vector<int>>& defs, int record_bytes) {
    const std::string path = maplumpname(map, "n");
    write_test_file(path, npc_definitions_bytes(defs, record_bytes));
    return path;
}

std::string npc_locations_legacy_bytes(const std::vector<LegacyNPCLocation>& used) {
    std::string out = array_file_header(5 * kNPCSlots * 2) + std::string(5 * kNPCSlots * 2, '\0');
    // The order of the values is the order of the columns in the lump. Slots not listed stay 0,
    // and an index must be below 300 or it runs into the next column.
    for (const LegacyNPCLocation& n : used) set_row(out, kNPCSlots, n.index, {n.x, n.y, n.id, n.dir, n.frame});
    return out;
}

std::string write_map_npc_locations_legacy(int map, const std::vector<LegacyNPCLocation>& used) {
    const std::string path = maplumpname(map, "l");
    write_test_file(path, npc_locations_legacy_bytes(used));
    return path;
}

std::string door_links_bytes(const std::vector<TestDoorLink>& links) {
    std::string out = array_file_header(5 * kLinks * 2) + std::string(5 * kLinks * 2, '\0');
    // Source is the first column, so this marks all 200 links as not given. It must come before
    // the loop below, or it would wipe the sources set there.
    for (int i = 0; i < kLinks; ++i) set_word(out, 7 + size_t(i) * 2, -1);
    for (const TestDoorLink& l : links) set_row(out, kLinks, l.index, {l.source, l.dest, l.destmap, l.tag1, l.tag2});
    return out;
}

std::string write_map_door_links(int map, const std::vector<TestDoorLink>& links) {
    const std::string path = maplumpname(map, "d");
    write_test_file(path, door_links_bytes(links));
    return path;
}

std::string write_map_record(int map, const std::vector<int>& words, int record_bytes) {
    std::string record(size_t(record_bytes), '\0');
    for (size_t j = 0; j < words.size() && 2 * j + 1 < record.size(); ++j) set_word(record, 2 * j, words[j]);
    const std::string path = lumpbase + ".map";
    // The offset depends on record_bytes, so each map's record has to be written with the same
    // size.
    patch_file(path, size_t(map) * size_t(record_bytes), record);
    return path;
}

std::string write_dox_record(int map, const std::vector<TestDoor>& doors) {
    std::string record(size_t(kDoorsPerMap) * 6, '\0');
    for (const TestDoor& d : doors) {
        // Three columns of 100 words: door 5 has its x at byte 10, its y at 210 and its bits at
        // 410.
        set_word(record, size_t(d.index) * 2, d.x);
        set_word(record, 200 + size_t(d.index) * 2, d.y);
        set_word(record, 400 + size_t(d.index) * 2, d.bits);
    }
    const std::string path = lumpbase + ".dox";
    // The map's whole record is replaced, so doors from an earlier call for the same map are gone.
    patch_file(path, size_t(map) * record.size(), record);
    return path;
}
