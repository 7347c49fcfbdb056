// formatstages.cpp
#include "gamedata/formatstages.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/arrayfiles.h"
#include "foundation/bitsets.h"
#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "gamedata/passwords.h"
#include "gamedata/tileanims.h"
#include "gamedata/tilemaps.h"
#include "gamedata/upgrade.h"
#include "gamedata/upgraderecords.h"
#include "presentation/fonts.h"

namespace {

constexpr int kCurrentFormat = 18;

// ---- 0 to 1: text boxes ------------------------------------------------------

// The ".say" fields this version introduced, which older editors left
// holding whatever was there: byte ranges [from, to) of a record.
struct ByteRange {
    size_t from, to;
};
constexpr ByteRange kNewTextBoxFields[] = {
    {331, 343},  // the money, door and item conditionals (tag and value each)
    {349, 366},  // choice 0's text and its tag
    {367, 400},  // choice 1's text and tag, menu tag, position, shrink, text colour,
                 // box style, backdrop, music and menu
};
constexpr size_t kTextBoxFlagsByte = 348;
constexpr int kNewTextBoxFlags = 0x0F;  // bits 0..3: choice, no box, see-through, restore music
constexpr int kOldestTextBoxes = 1000;

void flush_text_box(std::string& rec) {
    for (const ByteRange& r : kNewTextBoxFields) zero_bytes(rec, r.from, r.to);
    if (kTextBoxFlagsByte < rec.size()) rec[kTextBoxFlagsByte] = char(uint8_t(rec[kTextBoxFlagsByte]) & ~kNewTextBoxFlags);
}

void stage_text_boxes() {
    upgrade_message("Ancient Pre-1999 format (1)");
    gen[genVersion] = 1;
    upgrade_message("Flushing New Text Data...");
    // Each box is cleared as stored: loading it as a text box would clamp
    // its values to record counts this old data does not hold yet.
    rewrite_records(upgrade_lump(".say"), getbinsize(binSAY), kOldestTextBoxes - 1, flush_text_box);
}

// ---- 1 to 2: doors, font, tile animations -----------------------------------

constexpr int kOldDoorMaps = 20;
constexpr int kDoorWordsPerMap = 300;  // x, y and bits of 100 doors

void convert_doors() {
    upgrade_message("Updating Door Format...");
    // Without an old lump the maps get no doors: zeroed records.
    IntArray old(0, kOldDoorMaps * kDoorWordsPerMap - 1);
    const std::string dor = upgrade_lump(".dor");
    if (file_exists(dor)) load_bsave_array(dor, old, "No doors");
    std::string records(size_t(kOldDoorMaps) * kDoorWordsPerMap * 2, '\0');
    for (int i = 0; i <= old.ubound(); ++i) set_word_at(records, size_t(i) * 2, old[i]);
    // Records past the first 20 maps stay as they are.
    const std::string dox = upgrade_lump(".dox");
    std::string bytes;
    if (file_exists(dox) && !read_file_bytes(dox, bytes)) {
        fatal_error("Impossible to upgrade game: Could not read " + dox);
        return;
    }
    if (bytes.size() > records.size()) records += bytes.substr(records.size());
    write_or_fail(dox, records);
}

void enforce_default_font() {
    upgrade_message("Enforcing default font");
    IntArray font;
    get_default_font(font);
    save_bsave_array(upgrade_lump(".fnt"), font, 2048);
}

constexpr int kOldTilesets = 15;
constexpr uint8_t kOldAnimatedTile = 158;
constexpr uint8_t kNewAnimatedTile = 206;

void replace_animated_tiles(int map) {
    const std::string path = maplumpname(map, "t");
    if (!file_exists(path)) return;  // the map count step tells the player
    TilemapInfo info;
    std::string bytes;
    if (!GetTilemapInfo(path, info) || !read_file_bytes(path, bytes)) {
        debug_info("upgrade: " + path + " is not a readable tilemap; its tiles are left as they are");
        return;
    }
    // Layer 0 is the one layer maps of this age have; any others stay as they are.
    const size_t end = size_t(kTilemapHeaderBytes) + size_t(info.wide) * size_t(info.high);
    std::string updated = bytes;
    for (size_t i = kTilemapHeaderBytes; i < end && i < updated.size(); ++i)
        if (uint8_t(updated[i]) == kOldAnimatedTile) updated[i] = char(kNewAnimatedTile);
    if (updated != bytes) write_or_fail(path, updated);
}

void default_tile_animations() {
    upgrade_message("rpgfix:Making AniMaptiles Backward Compatible");
    TileAnimPattern patterns[2];
    for (TileAnimPattern& p : patterns) {
        p = TileAnimPattern{};
        p.starttile = 112;
        const int32_t ops[] = {tileanimWait, tileanimRight, tileanimWait, tileanimLeft};
        const int32_t args[] = {3, 1, 3, 1};
        for (int s = 0; s < 4; ++s) {
            p.op[s] = ops[s];
            p.arg[s] = args[s];
        }
    }
    for (int t = 0; t < kOldTilesets; ++t) save_tile_animations(t, patterns);
    for (int map = 0; map <= upgrade_last_map(); ++map) {
        upgrade_message(" map " + std::to_string(map));
        replace_animated_tiles(map);
    }
}

void stage_doors_font_animations() {
    upgrade_message("June 18 1999 format (2)");
    gen[genVersion] = 2;
    convert_doors();
    enforce_default_font();
    default_tile_animations();
}

// ---- 2 to 3: record count defaults, the oldest password ---------------------

void stage_count_defaults() {
    upgrade_message("July 8 1999 format (3)");
    gen[genVersion] = 3;
    store_password_hash(decode_password_oldest());
    upgrade_message("Put record count defaults in GEN...");
    // Words 26..39: what every game of this age held.
    const int32_t defaults[] = {40, 149, 79, 29, 119, 149, 99, 14, 200, 59, 500, 1000, 99, 999};
    for (int i = 0; i < int(std::size(defaults)); ++i) gen[genMaxHeroPic + i] = defaults[i];
}

// ---- 3 to 4: attack bit sets ------------------------------------------------

constexpr int kOldAttackBytes = 80;
constexpr int kAttackTargStatWord = 18;
constexpr int kAttackBitsWord = 20;
constexpr int kOldDamageMPBit = 60;

void clear_attack_bits(std::string& rec) {
    IntArray words = record_words(rec);
    // The bit the old "damage MP" choice lived in becomes the target stat.
    words[kAttackTargStatWord] = readbit(words, kAttackBitsWord, kOldDamageMPBit) ? 1 : 0;
    setbit(words, kAttackBitsWord, 2, 0);
    for (int b = 21; b <= 58; ++b) setbit(words, kAttackBitsWord, b, 0);
    for (int b = 60; b <= 63; ++b) setbit(words, kAttackBitsWord, b, 0);
    store_words(words, rec);
}

void stage_attack_bits() {
    upgrade_message("Sept 15 2000 format (4)");
    gen[genVersion] = 4;
    upgrade_message("Clearing New Attack Bitsets...");
    rewrite_records(upgrade_lump(".dt6"), kOldAttackBytes, gen[genMaxAttack], clear_attack_bits);
    setbit(gen, genBits, 6, 0);
    setbit(gen, genBits, 7, 0);
}

// ---- 4 to 5: 16-colour palettes ---------------------------------------------

constexpr int kOldPalettes = 100;
constexpr int kPaletteWords = 8;
constexpr int32_t kPaletteHeaderMagic = 4444;

void stage_palettes() {
    upgrade_message("March 31 2001 format (5)");
    gen[genVersion] = 5;
    upgrade_message("Upgrading 16-color Palette Format...");
    const std::string path = upgrade_lump(".pal");
    // Palettes the old lump does not reach read as zeros.
    IntArray old(0, kOldPalettes * kPaletteWords - 1);
    load_bsave_array(path, old, "16-color palettes missing from " + gamefile);
    int last = kOldPalettes - 1;
    for (int p = kOldPalettes - 1; p >= 0; --p) {
        bool used = false;
        for (int i = 0; i < kPaletteWords; ++i) used = used || old[kPaletteWords * p + i] != 0;
        if (used) {
            last = p;
            break;
        }
    }
    upgrade_message("Last used palette is " + std::to_string(last));
    // The header record, then palette p as record p + 1. The new lump takes
    // the old one's place in one step, so a failure keeps the old one.
    std::string bytes(size_t(last + 2) * kPaletteWords * 2, '\0');
    set_word_at(bytes, 0, kPaletteHeaderMagic);
    set_word_at(bytes, 2, last);
    for (int i = 0; i < (last + 1) * kPaletteWords; ++i)
        set_word_at(bytes, size_t(kPaletteWords + i) * 2, old[i]);
    write_or_fail(path, bytes);
    setbit(gen, genBits2, genbit2Format5, 1);
}

// ---- 5 to 6: formations -----------------------------------------------------

constexpr int kFormationBytes = 80;

void clear_formation_words(std::string& rec) {
    set_word_at(rec, 34 * 2, 0);
    set_word_at(rec, 35 * 2, 0);
}

void stage_formations() {
    upgrade_message("Larkmoor format (6)");
    rewrite_records(upgrade_lump(".for"), kFormationBytes, gen[genMaxFormation], clear_formation_words);
    gen[genVersion] = 6;
}

}  // namespace

void upgrade_format_stages() {
    if (gen[genVersion] == 0) stage_text_boxes();
    if (gen[genVersion] == 1) stage_doors_font_animations();
    if (gen[genVersion] == 2) stage_count_defaults();
    if (gen[genVersion] == 3) stage_attack_bits();
    if (gen[genVersion] == 4) stage_palettes();
    if (gen[genVersion] == 5) stage_formations();
    if (gen[genVersion] < kCurrentFormat) {
        upgrade_message("Bumping RPG format version number from " + std::to_string(gen[genVersion]) + " to " +
                        std::to_string(kCurrentFormat));
        gen[genVersion] = kCurrentFormat;
    }
}
