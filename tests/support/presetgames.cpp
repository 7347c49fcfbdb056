// presetgames.cpp
#include "support/presetgames.h"

#include <filesystem>

#include "foundation/arrayfiles.h"
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"
#include "gamedata/passwords.h"
#include "gamedata/uicolors.h"
#include "presentation/fonts.h"
#include "presentation/masterpalettes.h"
#include "presentation/spritecache.h"
#include "support/maplumps.h"
#include "support/recordbytes.h"
#include "support/testfiles.h"

namespace {

// Builds whole game folders for the upgrade tests, either current or in an old data format. Both
// builders create the game first, set the gen words, save and reload them through write_gen, and
// then write the lumps, mostly as zero-filled records with a few marked values that a test can
// look for later. The helpers here write what both kinds of game need, such as maps and blank
// records. The current game takes its record sizes from curbinsize, the old one from
// default_binsize or fixed legacy sizes.
constexpr int kGenWords = 500;
constexpr int kTilemapWide = 16;
constexpr int kTilemapHigh = 10;

// Writes gen and the words 361..499 given as ".gen", then loads it back.
void write_gen(const TestGame& game, bool with_tail) {
    IntArray words(0, kGenWords - 1);
    for (int i = 0; i <= kGenLastWord; ++i) words[i] = gen[i];
    if (with_tail)
        for (int i = kGenLastWord + 1; i < kGenWords; ++i) words[i] = 1000 + i;
    // The length is in bytes: 500 words make 1000.
    save_bsave_array(game.lump(".gen"), words, kGenWords * 2);
    load_gen(game.lump(".gen"));
}

void write_records(const std::string& path, int record_bytes, int count) {
    RecordBytes(record_bytes, count).write(path);
}

// The six lumps of one map: 16 x 10 tile, wall and foe layers, the old NPC
// locations, NPC definitions of the size given and door links.
void write_map(int map, int npc_bytes, int npc_count, const std::string& tiles) {
    write_map_tilemap(map, "t", kTilemapWide, kTilemapHigh, tiles);
    write_map_tilemap(map, "p", kTilemapWide, kTilemapHigh, std::string(kTilemapWide * kTilemapHigh, '\0'));
    write_map_tilemap(map, "e", kTilemapWide, kTilemapHigh, std::string(kTilemapWide * kTilemapHigh, '\0'));
    write_map_npc_locations_legacy(map, {});
    // Each definition starts with the words 1 and 2, with npc_bytes giving the record size on
    // file.
    write_map_npc_definitions(map, std::vector<std::vector<int>>(size_t(npc_count), {1, 2}), npc_bytes);
    write_map_door_links(map, {{0, 0, 1, 0, 0, 0}});
}

// One sprite set of each counted sprite type 0..8.
void write_sprite_sets(const TestGame& game) {
    // The sizes below are read from this table, so it has to be filled first.
    init_sprite_types();
    for (int t = 0; t <= 8; ++t) {
        const SpriteTypeInfo& info = sprite_types[t];
        // Two pixels share a byte: a set of 2 frames of 32 x 40 pixels would take 1280 bytes.
        write_records(game.lump(".pt" + std::to_string(t)), info.width * info.height * info.frames / 2, 1);
    }
}

// An array file of the built-in master palette in 6-bit values: the old ".mas".
void write_old_master_palette(const TestGame& game) {
    MasterPalette pal;
    load_default_master_palette(pal);
    IntArray six_bit(0, 767);
    for (int i = 0; i < 256; ++i) {
        // Dividing by 4 brings 0..255 down to 0..63, so 255 becomes 63. The 768 values take 1536
        // bytes as words.
        six_bit[3 * i] = pal[size_t(i)].r / 4;
        six_bit[3 * i + 1] = pal[size_t(i)].g / 4;
        six_bit[3 * i + 2] = pal[size_t(i)].b / 4;
    }
    save_bsave_array(game.lump(".mas"), six_bit, 1536);
}

}  // namespace

TestGame make_complete_game(const std::string& folder, const std::string& archinym) {
    TestGame game = make_test_game(folder, archinym, TestGamePreset::current);
    set_fixbit(kFixBitsKnown - 1, 0);  // bits 0..22: bit 23 belongs to no fix

    // Counts: one record of each kind, two backdrops, one stored tag name.
    gen[genMaxMap] = 0;
    // These words hold the number of the last record, so 0 means that one record exists. The loop
    // covers the whole run of neighbouring words, both ends included.
    for (int w = genMaxHeroPic; w <= genMaxTextbox; ++w) gen[w] = 0;
    gen[genMaxVehicle] = 0;
    // This word does not count from 0 as the others do: 2 goes with the single ".tmn" record
    // written below.
    gen[genMaxTagname] = 2;
    gen[genMaxMasterPal] = 0;
    gen[genMaxMenu] = 0;
    gen[genMaxMenuItem] = 0;
    gen[genMaxItem] = 0;
    gen[genMaxBoxBorder] = 0;
    gen[genMaxPortrait] = 0;
    // A true count, unlike the last-record words around it; it must match the two ".mxs" records
    // below.
    gen[genNumBackdrops] = 2;
    gen[genMaxSong] = 0;
    gen[genMasterPal] = 0;
    gen[genBattleDisplay1] = 20;
    gen[genBattleDisplay2] = 20;
    gen[genDamageDisplayTicks] = 7;
    gen[genDamageDisplayRise] = 14;
    store_password_hash("");
    // The gen words are saved as they stand here and read back at once, so a change made after
    // this call would not reach the file.
    write_gen(game, true);

    IntArray font;
    get_default_font(font);
    save_bsave_array(game.lump(".fnt"), font, 2048);
    MasterPalette pal;
    load_default_master_palette(pal);
    savepalette(pal, 0);
    convert_mas_palettes();
    UIColorTable colours;
    DefaultUIColors(colours);
    colours[17] = 240;  // a highlight colour of its own, as the upgrade would leave it
    SaveUIColors(colours, 0);

    // These lumps have fixed names without the game's own prefix, so their paths come from the
    // folder rather than from lump().
    const struct {
        const char* name;
        int index;
    } plain_records[] = {{"attack.bin", binATTACK}, {"songdata.bin", binSONGDATA}, {"sfxdata.bin", binSFXDATA},
                         {"menus.bin", binMENUS},   {"menuitem.bin", binMENUITEM}};
    for (const auto& p : plain_records) write_records(game.folder + p.name, curbinsize(p.index), 1);
    write_records(game.lump(".stf"), curbinsize(binSTF), 1);
    write_records(game.lump(".map"), curbinsize(binMAP), 1);
    write_records(game.lump(".say"), curbinsize(binSAY), 1);
    write_records(game.lump(".dt0"), curbinsize(binDT0), 1);
    write_records(game.lump(".dt1"), curbinsize(binDT1), 1);
    write_records(game.lump(".itm"), curbinsize(binITM), 1);
    // The sizes from here on are written out, not looked up in the binsize table.
    write_records(game.lump(".dt6"), 80, 1);
    write_records(game.lump(".veh"), 80, 1);
    write_records(game.lump(".for"), 80, 1);
    write_records(game.lump(".efs"), 50, 1);
    write_records(game.lump(".tmn"), 42, 1);
    write_records(game.lump(".dox"), 600, 1);
    write_records(game.lump(".tap"), 80, 1);
    write_records(game.lump(".til"), 64000, 1);
    write_records(game.lump(".mxs"), 64000, 2);
    // The header takes record 0, so palette n is in record n + 1. Its word 1 stays 0, the number
    // of the last palette.
    RecordBytes pals(16, 2);  // the header record, then palette 0
    pals.word(0, 0, 4444);
    pals.word(1, 0, 0x1234);
    pals.write(game.lump(".pal"));
    write_sprite_sets(game);
    write_map(0, curbinsize(binN), 36, tile_pattern(kTilemapWide, kTilemapHigh, 1));
    return game;
}

TestGame make_old_game(const std::string& folder, int version, const std::string& archinym) {
    using Facts = OldGameFacts;
    TestGame game = make_test_game(folder, archinym, TestGamePreset::old);
    gen[genVersion] = version;
    // Stored as the last map's number: two maps give 1.
    gen[genMaxMap] = Facts::maps - 1;
    if (version < 3) {
        // The oldest password form: "ab", each character shifted by 3, the
        // first in word 5.
        gen[genPW1Length] = 2;
        gen[genPW1Offset] = 3;
        // In this form the word holds a character and not a version number: 'a' is 97, so 100 is
        // stored, and 101 for 'b' in the next word.
        gen[genPassVersion] = 'a' + 3;
        gen[genPassVersion + 1] = 'b' + 3;
    } else {
        // The fourteen values go to consecutive words from genMaxHeroPic. The smallest is 14,
        // while only 3 text boxes, 2 attacks and 2 formations are written below, so these counts
        // run past the records on file.
        const int defaults[] = {40, 149, 79, 29, 119, 149, 99, 14, 200, 59, 500, 1000, 99, 999};
        for (int i = 0; i < 14; ++i) gen[genMaxHeroPic + i] = defaults[i];
    }
    write_gen(game, false);

    // Text boxes: box 1 has a line, a money conditional, flags, a choice, a
    // song and an "instead" box.
    RecordBytes boxes(default_binsize(binSAY), Facts::text_boxes);
    boxes.text(1, 0, "Hello");
    // The fields at odd byte offsets need word_at, as word() reaches even offsets only. The song
    // is given by word number: word 198 is byte 396, near the end of the 400-byte record.
    boxes.word_at(1, 307, Facts::box_instead);
    boxes.word_at(1, 331, Facts::box_money_tag);
    boxes.word_at(1, 333, 100);
    boxes.byte(1, 348, 0xFF);
    boxes.text(1, 349, "Yes");
    boxes.word(1, 198, 3);
    boxes.write(game.lump(".say"));

    if (version < 2) {
        // Doors of 20 maps, 300 words each: x, y and bits of 100 doors.
        IntArray doors(0, 20 * 300 - 1);
        // Within a map's 300 words, x starts at 0, y at 100 and the bits at 200. This makes door 0
        // of map 0 at (3, 4), and the next three lines make door 2 of map 1 at (5, 6).
        doors[0] = 3;
        doors[100] = 4;
        doors[200] = 1;
        doors[300 + 2] = 5;
        doors[300 + 102] = 6;
        doors[300 + 202] = 1;
        save_bsave_array(game.lump(".dor"), doors, 12000);
    } else {
        IntArray font;
        get_default_font(font);
        save_bsave_array(game.lump(".fnt"), font, 2048);
        write_records(game.lump(".tap"), 80, 15);
        write_records(game.lump(".dox"), 600, 20);
    }
    for (int map = 0; map < Facts::maps; ++map) {
        // The map number is passed on to the pattern. Any 158 or 206 in it is then replaced by 1
        // before the animated tile is set, so that tile is the only one of its kind on the map.
        std::string tiles = tile_pattern(kTilemapWide, kTilemapHigh, 1, map);
        for (char& c : tiles)
            if (static_cast<unsigned char>(c) == 158 || static_cast<unsigned char>(c) == 206) c = 1;
        // Index 3 is the fourth tile of the top row, and both maps get it.
        tiles[Facts::animated_tile_at] = char(version < 2 ? 158 : 206);
        write_map(map, default_binsize(binN), 10, tiles);
    }

    // Attacks: attack 0 with bits 0, 2, 21 and 60 of its bit set (word 20 on)
    // and word 18 = 9; attack 1 with bit 59.
    RecordBytes attacks(80, Facts::attacks);
    attacks.word(0, 18, 9);
    // Each word holds 16 bits of the set: 0x0005 gives bits 0 and 2, 0x0020 in word 21 gives 16 +
    // 5 = 21, and 0x1000 in word 23 gives 48 + 12 = 60.
    attacks.word(0, 20, 0x0005);
    attacks.word(0, 21, 0x0020);
    attacks.word(0, 23, 0x1000);
    attacks.word(1, 23, 0x0800);
    attacks.write(game.lump(".dt6"));

    RecordBytes formations(80, Facts::formations);
    for (int f = 0; f < Facts::formations; ++f) {
        // Numbering the formations from 1 tells the records apart and from blank ones.
        formations.word(f, 0, f + 1);
        if (version < 6) {
            formations.word(f, 34, 9);
            formations.word(f, 35, 8);
        }
    }
    formations.write(game.lump(".for"));

    if (version < 5) {
        // Room for 100 palettes of 8 words each, two colours to a word and no header. Palette 4
        // ends at word 4 * 8 + 7 = 39.
        IntArray pals(0, 799);
        pals[0] = 0x0201;
        pals[Facts::last_palette * 8 + 7] = 0x0F0E;
        save_bsave_array(game.lump(".pal"), pals, 1600);
    } else {
        // One header record and palettes 0 to 4 make 6 records. The same colours go in as in the
        // array form, with palette 4 now in record 5.
        RecordBytes pals(16, Facts::last_palette + 2);
        pals.word(0, 0, 4444);
        pals.word(0, 1, Facts::last_palette);
        pals.word(1, 0, 0x0201);
        pals.word(Facts::last_palette + 1, 7, 0x0F0E);
        pals.write(game.lump(".pal"));
    }

    write_old_master_palette(game);
    write_records(game.lump(".til"), 64000, 1);
    write_records(game.lump(".mxs"), 64000, 1);
    write_records(game.lump(".dt0"), default_binsize(binDT0), 1);
    write_records(game.lump(".dt1"), default_binsize(binDT1), 1);
    write_records(game.lump(".itm"), default_binsize(binITM), 1);
    return game;
}

// The map is ordered by file name, so listings taken before and after a step can be compared
// directly whatever order the folder yields.
std::map<std::string, std::string> folder_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_test_file(entry.path().string());
    return files;
}
