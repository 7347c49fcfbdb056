// recordcounts.cpp
#include "gamedata/recordcounts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/commandline.h"
#include "gamedata/lumpnames.h"
#include "gamedata/upgrade.h"
#include "presentation/spritecache.h"

namespace {

// Count words are stored as 16-bit words: a lump holding more records than
// that is counted as holding the most a word can say.
constexpr int64_t kMaxCountWord = 32767;
// Equals the largest value a count word can hold, so the highest map number found still fits the
// word it is stored in.
constexpr int kLastMapNumber = 32767;
constexpr int kLastCountedSpriteType = 8;
constexpr int kOldAttackBytes = 80;  // the ".dt6" half of an attack

std::string num(int64_t n) { return std::to_string(n); }

// The length of a file in bytes, -1 when it cannot be opened.
int64_t lump_length(const std::string& path) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) return -1;
    const int64_t length = file_length(f);
    close_file(f);
    return length;
}

// Zero bytes after the end of the file until it is length bytes long.
bool pad_file(const std::string& path, int64_t length) {
    // Opened for appending, so the zeros go behind the records already there.
    File* f = open_file(path, ACCESS_WRITE, FILE_APPEND);
    if (!f) return false;
    static const char zeros[4096] = {};
    bool ok = true;
    for (int64_t have = file_length(f); ok && have >= 0 && have < length;) {
        // At most one 4096-byte block is written per turn: 10000 missing bytes go out as 4096,
        // 4096 and 1808.
        const int64_t n = std::min<int64_t>(length - have, int64_t(sizeof zeros));
        ok = file_write(f, zeros, n) == n;
        have += n;
    }
    // A failed close fails the whole pad, even when each write reported its full size.
    if (close_file(f) != 0) ok = false;
    return ok;
}

// Cuts to -32768..32767, so a lump of 40000 records stores 32767 instead of wrapping to a negative
// word.
int32_t count_word_value(int64_t value) { return int32_t(std::clamp<int64_t>(value, -kMaxCountWord - 1, kMaxCountWord)); }

// The definition lumps whose count words the general data keeps.
struct CountedLump {
    // Index into gen of the word to correct.
    int word;
    int32_t record_bytes;  // 0: the size binsize.bin stores for binsize_index
    // Used only when record_bytes is 0; the entries with a fixed size hold -1 here.
    int binsize_index;
    const char* lump;      // a prefix lump's extension, or a plain lump's name
    bool plain;
    const char* description;
    // Bytes in front of the first record, subtracted from the file length before dividing; a
    // negative value adds records instead.
    int32_t header;
    int32_t offset;
};
// The offset decides what the word means: a 192000-byte ".til" lump holds 3 records and stores 2,
// while a ".mxs" lump of the same length stores 3 because its offset is -1.
constexpr CountedLump kCountedLumps[] = {
    {genMaxTile, 64000, -1, ".til", false, "Tilesets", 0, 0},
    {genNumBackdrops, 64000, -1, ".mxs", false, "Backdrops", 0, -1},
    {genMaxEnemy, 0, binDT1, ".dt1", false, "Enemies", 0, 0},
    {genMaxFormation, 80, -1, ".for", false, "Battle Formations", 0, 0},
    {genMaxPal, 16, -1, ".pal", false, "16-color Palettes", 16, 0},
    {genMaxTextbox, 0, binSAY, ".say", false, "Text Boxes", 0, 0},
    {genMaxVehicle, 80, -1, ".veh", false, "Vehicles", 0, 0},
    // Tags 0 and 1 are fixed and not stored: the lump counts as if it held them.
    {genMaxTagname, 42, -1, ".tmn", false, "Tag names", -84, 0},
    {genMaxMenu, 0, binMENUS, "menus.bin", true, "Menus", 0, 0},
    {genMaxMenuItem, 0, binMENUITEM, "menuitem.bin", true, "Menu Items", 0, 0},
    {genMaxItem, 0, binITM, ".itm", false, "Items", 0, 0},
    {genMaxMasterPal, 768, -1, "palettes.bin", true, "Master Palettes", 4, 0},
};

struct MapLumpKind {
    const char* letter;
    const char* name;
};
constexpr MapLumpKind kMapLumpKinds[] = {
    {"t", "tilemap"},         {"p", "passmap"},         {"e", "foemap"},
    {"l", "NPC locations"},   {"n", "NPC definitions"}, {"d", "door links"},
};

}  // namespace

void fix_record_count(int32_t& count, int32_t record_size, const std::string& path,
                      const std::string& description, int32_t header, int32_t offset) {
    // Turns the stored word back into a number of records, so it can be compared with what the
    // file holds.
    const int64_t expected = int64_t(count) + offset + 1;
    const std::string file = lump_path_anycase(path);
    if (!file_exists(file)) {
        debug_info("fix_record_count: " + description + " lump " + path_file_part(file) + " does not exist.");
        return;
    }
    // Must come before the remainder and the division below, which a size of zero would break.
    if (record_size <= 0) {
        debug("fix_record_count: " + description + " records of " + num(record_size) + " bytes cannot be counted");
        return;
    }
    const int64_t total = lump_length(file);
    if (total < 0) {
        debug("fix_record_count: could not read " + file + ": " + errno_text());
        return;
    }
    // From here on length covers the records alone. With the tag names' header of -84, a 126-byte
    // lump counts as 210 bytes, which is 5 records of 42 and a stored word of 4.
    int64_t length = total - header;
    if (length <= 0) {
        debug("fix_record_count: " + file + " has no records! (Adjusting record count from " + num(expected) +
              " -> 1)");
        // Stores the word that means one record: 0 for offset 0, 1 for offset -1.
        count = -offset;
        return;
    }
    if (length % record_size != 0) {
        const int64_t d = length - expected * record_size;
        const std::string detail = (d < 0 ? "file short by " : "file long by ") + num(d) + " bytes";
        debug("fix_record_count mismatch for " + description + " lump, " + num(length) +
              " is not evenly divisible by " + num(record_size) + " (" + detail + ")");
        // Rounds up to the next whole record. A 50-byte ".pal" lump has 34 bytes behind its
        // 16-byte header; 34 becomes 48, the file is padded to 64 bytes and 3 records are counted.
        length += record_size - length % record_size;
        // The header is added back because pad_file takes the length of the whole file. On failure
        // the count word keeps its old value.
        if (!pad_file(file, length + header)) {
            fatal_error("Impossible to upgrade game: Could not write " + file);
            return;
        }
        debug("Expanded " + description + " lump to " + num(length) + " bytes");
    }
    const int64_t records = length / record_size;
    if (records != expected) {
        upgrade_message("Adjusting record count for " + description + " lump, " + num(expected) + " -> " +
                        num(records) + " (" + num(records - expected) + ")");
        // The inverse of the sum that gave expected, cut to the range of a word.
        count = count_word_value(records - offset - 1);
    }
}

void fix_sprite_record_count(int sprite_type) {
    if (sprite_type < 0 || sprite_type > kLastCountedSpriteType) {
        debug("fix_sprite_record_count: invalid sprite type " + num(sprite_type));
        return;
    }
    // The table is filled on demand when it does not yet cover types 0 to 8; this has to happen
    // before the reference below is taken.
    if (sprite_types.lbound() > 0 || sprite_types.ubound() < kLastCountedSpriteType) init_sprite_types();
    const SpriteTypeInfo& info = sprite_types[sprite_type];
    // A type whose count word lies outside gen is skipped without a log line.
    if (info.countword < 0 || info.countword > gen.ubound()) return;
    // Two 4-bit pixels a byte, rounded to the nearest byte (halves to even).
    const int64_t pixels = int64_t(info.width) * info.height * info.frames;
    const int64_t half = pixels / 2;
    // 3 pixels are 1.5 bytes and give 2; 5 pixels are 2.5 bytes and also give 2.
    const int64_t bytes = pixels % 2 == 0 || half % 2 == 0 ? half : half + 1;
    // The size is capped because fix_record_count takes a 32-bit record size, while the product
    // above is 64-bit.
    fix_record_count(gen[info.countword], int32_t(std::min<int64_t>(bytes, INT32_MAX)),
                     lumpbase + ".pt" + num(sprite_type), info.name + " sprites", 0, 0);
}

// Stops at the first number with no lumps at all, so maps behind a gap are not seen: with maps 0,
// 1 and 3 the result is 1. One lump out of six is enough for a map to count.
int find_last_map(bool show_missing) {
    int map = 0;
    for (; map <= kLastMapNumber; ++map) {
        bool present[std::size(kMapLumpKinds)];
        int found = 0;
        for (size_t k = 0; k < std::size(kMapLumpKinds); ++k) {
            present[k] = file_exists(maplumpname(map, kMapLumpKinds[k].letter));
            found += present[k];
        }
        if (found == 0) break;
        if (!show_missing || found == int(std::size(kMapLumpKinds))) continue;
        for (size_t k = 0; k < std::size(kMapLumpKinds); ++k)
            if (!present[k]) show_error_screen("map " + num(map) + " " + kMapLumpKinds[k].name + " is missing!", false);
    }
    // The loop leaves map one past the last map found, which also gives -1 when map 0 has nothing.
    return map - 1;
}

void check_map_lumps() {
    // Kept before the word is overwritten, for the comparison and the message below.
    const int64_t old = gen[genMaxMap];
    gen[genMaxMap] = find_last_map(true);
    if (gen[genMaxMap] < 0) {
        fatal_error("Game has no maps!");
        return;
    }
    if (gen[genMaxMap] != old)
        upgrade_message("Fixed number of maps from " + num(old + 1) + " to " + num(int64_t(gen[genMaxMap]) + 1));
}

void upgrade_record_counts() {
    if (time_upgrade) upgrade_message("Updating record counts");
    for (int t = 0; t <= kLastCountedSpriteType; ++t) fix_sprite_record_count(t);
    for (const CountedLump& c : kCountedLumps) {
        const int32_t size = c.record_bytes > 0 ? c.record_bytes : getbinsize(c.binsize_index);
        // Plain entries are whole file names; the others are extensions put behind the game's lump
        // prefix.
        const std::string path = c.plain ? game_lump_path(c.lump) : lumpbase + c.lump;
        fix_record_count(gen[c.word], size, path, c.description, c.header, c.offset);
    }
    // A partial last record counts as an attack.
    const int64_t length = std::max<int64_t>(0, lump_length(lump_path_anycase(lumpbase + ".dt6")));
    // Rounds up: 81 bytes give (81 + 79) / 80 = 2 attacks. A missing lump has length -1, taken as
    // 0 above, so it gives 0 attacks and never changes the word.
    const int64_t attacks = (length + kOldAttackBytes - 1) / kOldAttackBytes;
    if (int64_t(gen[genMaxAttack]) + 1 < attacks) {
        upgrade_message("Increasing number of attacks from " + num(int64_t(gen[genMaxAttack]) + 1) + " to " +
                        num(attacks));
        gen[genMaxAttack] = count_word_value(attacks - 1);
    }
    check_map_lumps();
}
