// recordnames_test.cpp - one record's name read straight from its lump, and
// the list of a formation's enemies
#include "gamedata/recordnames.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/formations.h"
#include "support/recordlumps.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Writes lumps with known records, then reads single names back by record number. A name is
// limited by the width of its field, whatever length is stored with it, and a number that has no
// record gives an empty name or, for songs, a placeholder or the bare number. The log is checked
// along with the result, because some readers stay silent about a negative number and others
// report it. The last tests build a formation's enemy list out of the same enemy names.
class RecordNames : public TestGameTest {};

TEST_F(RecordNames, EachFromItsLump) {
    AttackLumps attacks(3);
    attacks.name(1, "Fireball");
    // An attack is split over two lumps. Its first 40 words are in the other one, so word 73 of
    // the attack is word 33 here. The text has 40 characters and claims 45, but the field gives
    // back 38.
    packed_string(attacks.bin, 2, 73 - 40, "Burns everything in its path, twice over", 45);
    attacks.write(game);
    RecordBytes enemies = enemy_records(2);
    word_string(enemies, 1, 0, "Marsh Wraith");
    write_enemies(game, enemies);
    RecordBytes items = item_records(2);
    word_string(items, 0, 0, "Longsword");  // 9: the name holds 8
    word_string(items, 0, 9, "Sharp on both edges");
    write_items(game, items);
    RecordBytes shops = shop_records(4);
    // The name has 16 characters and the field holds 15, so the last letter is lost on reading.
    word_string(shops, 3, 0, "The Rusty Anchor");
    write_shops(game, shops);
    RecordBytes maps = map_name_records(3);
    map_name(maps, 2, std::string(79, 'm'), 200);  // a length byte of 200 reads 39
    map_name(maps, 1, "Harbour");
    write_map_names(game, maps);
    RecordBytes songs = song_name_records(4);
    packed_string(songs, 3, 0, "Sea Shanty");
    write_song_names(game, songs);
    RecordBytes sfx = sfx_name_records(2);
    // The stored length of 40 is more than the 32 characters of the text, and the reader stops at
    // 30.
    packed_string(sfx, 1, 0, "A thirty-two character long name", 40);
    write_sfx_names(game, sfx);

    EXPECT_EQ(read_attack_name(1), "Fireball");
    EXPECT_EQ(read_attack_caption(2), "Burns everything in its path, twice ov");
    EXPECT_EQ(read_enemy_name(1), "Marsh Wraith");
    EXPECT_EQ(read_item_name(0), "Longswor");
    EXPECT_EQ(read_item_description(0), "Sharp on both edges");
    EXPECT_EQ(read_shop_name(3), "The Rusty Ancho");
    EXPECT_EQ(get_map_name(1), "Harbour");
    EXPECT_EQ(get_map_name(2), std::string(39, 'm'));
    EXPECT_EQ(get_song_name(3), "Sea Shanty");
    // The second argument puts the number and a space before the name.
    EXPECT_EQ(get_song_name(3, true), "3 Sea Shanty");
    EXPECT_EQ(get_sfx_name(1), "A thirty-two character long na");
    EXPECT_EQ(read_log(), "");
}

TEST_F(RecordNames, SongAndSoundNamesUseThisProgramsRecordSize) {
    // With records of 64 bytes, song 2 would start at byte 128, beyond the 96 bytes written. At 32
    // bytes each it starts at 64 and is found.
    set_binsize(binSONGDATA, 64);  // what the game says is not how the names are laid out
    set_binsize(binSFXDATA, 0);
    RecordBytes songs = song_name_records(3);
    ASSERT_EQ(songs.record_bytes, 32);
    packed_string(songs, 2, 0, "Overture");
    write_song_names(game, songs);
    RecordBytes sfx = sfx_name_records(2);
    ASSERT_EQ(sfx.record_bytes, 34);
    packed_string(sfx, 1, 0, "Chime");
    write_sfx_names(game, sfx);
    EXPECT_EQ(get_song_name(2, true), "2 Overture");
    EXPECT_EQ(get_sfx_name(1), "Chime");
    // -1 stands for no song and gets this text without a number, even when the number is asked
    // for.
    EXPECT_EQ(get_song_name(-1), "-none-");
    EXPECT_EQ(get_song_name(-1, true), "-none-");
}

TEST_F(RecordNames, NegativeNumbersReadNothing) {
    // Every lump is there, so a read of "record -1" would find record 0.
    AttackLumps attacks(1);
    attacks.name(0, "Zero");
    packed_string(attacks.bin, 0, 33, "Zero");
    attacks.write(game);
    RecordBytes maps = map_name_records(1);
    map_name(maps, 0, "Zero");
    write_map_names(game, maps);
    RecordBytes sfx = sfx_name_records(1);
    packed_string(sfx, 0, 0, "Zero");
    write_sfx_names(game, sfx);
    RecordBytes enemies = enemy_records(1);
    word_string(enemies, 0, 0, "Zero");
    write_enemies(game, enemies);

    EXPECT_EQ(read_attack_name(-1), "");
    EXPECT_EQ(read_enemy_name(-1), "");
    EXPECT_EQ(read_record_string(-1, game.lump(".dt1"), 736, 0, 16), "");
    EXPECT_EQ(get_hero_name(-1), "");
    EXPECT_EQ(read_log(), "");  // names of "none" are asked for all the time

    // Unlike the readers above, these report a negative number, each under its own name. Song -2
    // is not the "none" value, so it is reported and leaves only its number and a space.
    EXPECT_EQ(read_attack_caption(-1), "");
    EXPECT_EQ(get_map_name(-1), "");
    EXPECT_EQ(get_sfx_name(-1), "");
    EXPECT_EQ(get_song_name(-2, true), "-2 ");
    EXPECT_EQ(read_log(),
              "read_attack_caption: invalid record -1\r\n"
              "get_map_name: invalid record -1\r\n"
              "get_sfx_name: invalid record -1\r\n"
              "get_song_name: invalid record -2\r\n");
}

TEST_F(RecordNames, MissingLumpsGiveEmptyNames) {
    struct Case {
        const char* what;
        // A plain function pointer, so each reader in the table must take just the record number.
        // get_song_name has a second parameter and is tested apart.
        std::string (*read)(int);
        std::string file;
    };
    const Case cases[] = {
        {"attack", read_attack_name, game.lump(".dt6")},
        {"enemy", read_enemy_name, game.lump(".dt1")},
        {"item", read_item_name, game.lump(".itm")},
        {"shop", read_shop_name, game.lump(".sho")},
        {"map", get_map_name, game.lump(".mn")},
        {"sfx", get_sfx_name, game.folder + "sfxdata.bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(2), "") << c.what;
        // The message must be the whole log, so each reader has to report once and name its own
        // file.
        EXPECT_EQ(read_log(), "File not found loading record 2 from " + c.file + "\r\n") << c.what;
        // Empties the log, as the next case compares it from the start.
        write_test_file(tmp.file("g_debug.txt"), "");
    }
    EXPECT_EQ(get_song_name(4, true), "4 ");
    // Records past a lump's end are simply empty.
    write_map_names(game, map_name_records(1));
    // The lump holds record 0 alone.
    EXPECT_EQ(get_map_name(5), "");
}

TEST_F(RecordNames, AHerosNameFromItsDefinition) {
    gen[genMaxHero] = 1;
    RecordBytes heroes = game_records(binDT0, 2);
    word_string(heroes, 1, 0, "Ada");
    heroes.write(game.lump(".dt0"));
    EXPECT_EQ(get_hero_name(1), "Ada");
}

TEST_F(RecordNames, AFormationsEnemiesListedOnce) {
    RecordBytes enemies = enemy_records(8);
    word_string(enemies, 4, 0, "Green Slime");
    word_string(enemies, 7, 0, " Bat ");
    word_string(enemies, 2, 0, "");
    write_enemies(game, enemies);
    Formation form;
    // -1 is an empty slot. Enemy 4 stands in three slots that are not all next to each other and
    // is listed once, with its count, at the place where it first appears. The spaces in and
    // around the names are dropped, since a space parts the entries.
    const int slots[8] = {4, 4, -1, 7, 4, -1, -1, -1};
    for (int i = 0; i < 8; ++i) form.slots[size_t(i)].id = slots[i];
    EXPECT_EQ(formation_enemy_list(form), "GreenSlime*3 Bat");

    Formation one;
    // Empty slots before the enemy must not leave a space in front, and a single enemy gets no
    // count.
    one.slots[5].id = 7;
    EXPECT_EQ(formation_enemy_list(one), "Bat");
    EXPECT_EQ(formation_enemy_list(Formation{}), "");
    Formation nameless;
    // An enemy without a name is still counted by its number, which leaves only the count in the
    // list.
    nameless.slots[0].id = 2;
    nameless.slots[1].id = 7;
    nameless.slots[2].id = 2;
    EXPECT_EQ(formation_enemy_list(nameless), "*2 Bat");
}

}  // namespace
