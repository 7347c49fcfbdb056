// herotree_test.cpp - hero definitions in tree form ("heroes.reld")
#include "gamedata/herotree.h"

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "support/reloadfixture.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Tests how a HeroDef is turned into a tree of Reload nodes and back. The first fixture hangs one
// "hero" node numbered 0 under the document root; a test either appends children to it, calls
// load_hero_from_reload and compares fields, or calls save_hero_to_reload and looks at the nodes
// that appeared. One test sends the tree through a binary file and back. The second fixture works
// on a test game's heroes.reld, where load_hero_from_heroes_doc picks the hero by number. Several
// tests also read the log, because children the reader refuses show up there.
class HeroTree : public ReloadDocTest {
protected:
    void SetUp() override {
        // The base set-up goes first because root, the parent of the new node, is inherited from
        // it.
        ReloadDocTest::SetUp();
        hero_node = AppendChildInt(root, "hero", 0);
    }
    // Hangs under root, so the tests do not release it themselves.
    ReloadNode* hero_node = nullptr;
};

// Tells two kinds of "nothing" apart. A node without children is still read, so each absent child
// gives its own default, -1 for the level and the palettes. A null node stops after the record is
// cleared, which leaves the level at 0.
TEST_F(HeroTree, AnAbsentNodeGivesTheDefaults) {
    HeroDef hero;
    // Old values in the record show that a load clears it before reading, so nothing of an earlier
    // hero stays behind.
    hero.name = "stale";
    hero.sprite = 5;
    load_hero_from_reload(hero, hero_node);
    EXPECT_EQ(hero.name, "");
    EXPECT_EQ(hero.sprite, 0);
    EXPECT_EQ(hero.def_level, -1);  // no "default_level"
    EXPECT_EQ(hero.def_weapon, 0);
    EXPECT_EQ(hero.sprite_pal, -1);
    EXPECT_EQ(hero.walk_sprite_pal, -1);
    EXPECT_EQ(hero.portrait_pal, -1);

    // The first load left def_level at -1, so the 0 below can only come from this second call.
    load_hero_from_reload(hero, nullptr);
    EXPECT_EQ(hero.def_level, 0);  // cleared only
}

// Each half of the appearance lacks something: the walkabout has no "pal", the battle part no
// "pic". A missing picture reads as 0 and a missing palette as -1, independently of the other
// half.
TEST_F(HeroTree, AppearanceWithoutPalettes) {
    ReloadNode* appearance = AppendChild(hero_node, "appearance");
    SetChildInt(AppendChild(appearance, "walkabout"), "pic", 4);
    ReloadNode* battle = AppendChild(appearance, "battle");
    SetChildInt(battle, "pal", 2);
    // Only "y" is given, so x falls back to 0. "hand_b" is the second hand, hand_pos[1].
    SetChildInt(SetChildNull(battle, "hand_b"), "y", -6);
    HeroDef hero;
    load_hero_from_reload(hero, hero_node);
    EXPECT_EQ(hero.walk_sprite, 4);
    EXPECT_EQ(hero.walk_sprite_pal, -1);
    EXPECT_EQ(hero.sprite, 0);
    EXPECT_EQ(hero.sprite_pal, 2);
    EXPECT_EQ(hero.hand_pos[1].x, 0);
    EXPECT_EQ(hero.hand_pos[1].y, -6);
}

// Lists and spells are placed by the number in their own node, not by their order, so gaps are
// allowed. Attack and learn level are held one higher than in the tree, which leaves 0 free for
// "no spell" and "learned from an item": "attack" 9 becomes 10 and "learnlev" 7 becomes 8.
TEST_F(HeroTree, SpellListsAndTheirTypes) {
    ReloadNode* lists = AppendChild(hero_node, "spell_lists");
    ReloadNode* both = AppendChildInt(lists, "list", 1);
    SetChildString(both, "name", "Tricks");
    AppendChild(both, "random");
    AppendChild(both, "use_lmp");  // random wins whatever the order
    ReloadNode* spells = AppendChild(both, "spells");
    ReloadNode* s2 = AppendChildInt(spells, "spell", 2);
    SetChildInt(s2, "attack", 9);
    AppendChild(s2, "itemlearn");
    SetChildInt(AppendChildInt(spells, "spell", 5), "learnlev", 7);  // no attack: attack 0
    SetChildInt(AppendChildInt(spells, "spell", 30), "attack", 1);   // no such slot: skipped
    AppendChild(AppendChildInt(lists, "list", 3), "use_lmp");
    HeroDef hero;
    load_hero_from_reload(hero, hero_node);
    EXPECT_EQ(hero.list_name[1], "Tricks");
    // The type is 2 for "random", 1 for "use_lmp" and 0 when the list has neither.
    EXPECT_EQ(hero.list_type[1], 2);
    EXPECT_EQ(hero.list_type[3], 1);
    EXPECT_EQ(hero.list_type[0], 0);
    EXPECT_EQ(hero.spell_lists[1][2].attack, 10);
    EXPECT_EQ(hero.spell_lists[1][2].learned, 0);
    EXPECT_EQ(hero.spell_lists[1][5].attack, 1);
    EXPECT_EQ(hero.spell_lists[1][5].learned, 8);
    // Covers every other slot, so a spell 30 that was wrapped or clamped into the list instead of
    // skipped would be found.
    for (int s = 0; s < kHeroSpellSlots; ++s) {
        if (s != 2 && s != 5) {
            EXPECT_EQ(hero.spell_lists[1][size_t(s)].attack, 0) << s;
        }
    }
    // A spell slot out of range is dropped silently, unlike an unknown list number, which is
    // logged.
    EXPECT_EQ(read_log(), "");
}

TEST_F(HeroTree, NamesCutToTheirLimitBitsAndTags) {
    // "maxlen" is a child of the "name" node, not of the hero. The limit applies to the loaded
    // name as well, so the 11 letters come back as 4.
    SetChildInt(SetChildString(hero_node, "name", "Bartholomew"), "maxlen", 4);
    AppendChild(hero_node, "rename_on_status");
    AppendChild(hero_node, "hide_empty_lists");
    ReloadNode* tags = AppendChild(hero_node, "tags");
    SetChildInt(tags, "is_alive", 12);
    SetChildInt(tags, "is_active", 13);
    // A stored 0 is a real level and must stay distinct from the -1 of an absent child.
    SetChildInt(hero_node, "default_level", 0);
    HeroDef hero;
    load_hero_from_reload(hero, hero_node);
    EXPECT_EQ(hero.name, "Bart");
    EXPECT_EQ(hero.max_name_len, 4);
    EXPECT_EQ(readbit(hero.bits, 0, heroRenameOnAdd), 0);
    EXPECT_EQ(readbit(hero.bits, 0, heroRenameOnStatus), 1);
    EXPECT_EQ(readbit(hero.bits, 0, heroHideEmptyLists), 1);
    EXPECT_EQ(hero.alive_tag, 12);
    EXPECT_EQ(hero.active_tag, 13);
    EXPECT_EQ(hero.have_tag, 0);
    EXPECT_EQ(hero.def_level, 0);
}

// Puts a stray child at each of several depths and good values beside them. The reader has to log
// the stray one and go on: weapon 3, stat 1 and element 2 still arrive.
TEST_F(HeroTree, UnexpectedAndUnknownChildrenAreLoggedAndSkipped) {
    SetChildInt(hero_node, "default_weapon", 3);
    AppendChild(hero_node, "wings");
    AppendChild(AppendChild(hero_node, "appearance"), "hat");
    ReloadNode* stats = AppendChild(hero_node, "stats_at_max");
    SetChildInt(AppendChildInt(stats, "stat", 12), "value", 5);
    // Follows the unknown stat 12, so it also shows that one bad id does not end the loop over the
    // stats.
    SetChildInt(AppendChildInt(stats, "stat", 1), "value", 50);
    AppendChild(stats, "statue");
    AppendChildInt(AppendChild(hero_node, "spell_lists"), "list", 4);
    ReloadNode* elements = AppendChild(hero_node, "elements");
    AppendChildInt(elements, "element", 64);
    AppendChildInt(elements, "element", 2);  // no "damage": 1.0
    AppendChild(AppendChild(hero_node, "tags"), "is_sleepy");
    // Adds a second "spell_lists" node beside the one with list 4. Both log lines are expected
    // below, so the reader must visit every child and not just the first of a name.
    AppendChild(AppendChild(AppendChildInt(AppendChild(hero_node, "spell_lists"), "list", 0), "spells"), "charm");
    HeroDef hero;
    hero.name = "";
    load_hero_from_reload(hero, hero_node);
    EXPECT_EQ(hero.def_weapon, 3);
    EXPECT_EQ(hero.stats_at_max[1], 50);
    EXPECT_EQ(hero.elementals[2], 1.0f);

    const std::string log = read_log();
    // Fragments to look for anywhere in the log; neither their order nor the text before them is
    // checked.
    const char* lines[] = {
        ", in load_hero_from_reload: unexpected node parent:/wings",
        ", in load_hero_from_reload: unexpected node _ch1://hat",
        "ReadStatsNode: unknown stat id 12",
        ", in ReadStatsNode: unexpected node stats:/statue",
        "unknown spell list 4 for hero ",
        "unknown elemental 64 for hero ",
        ", in load_hero_from_reload: unexpected node _ch1://is_sleepy",
        ", in load_hero_from_reload: unexpected node list:/spells/charm",
    };
    for (const char* line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Position 0 means that the very first line logged begins with "loading:".
    EXPECT_EQ(log.find("loading:"), 0u) << log;
}

// A multiplier counts as 1 when floor(value * 10000) is exactly 10000, and is then left out. The
// rule is lopsided: a value a little above 1 vanishes, while one just below it is still written.
TEST_F(HeroTree, MultipliersNearOneAreNotWritten) {
    HeroDef hero;
    save_hero_to_reload(hero, hero_node);
    EXPECT_EQ(CountChildren(FindChildByName(hero_node, "elements")), 0);

    hero.elementals[3] = 0.99995f;  // floor(9999.5) = 9999
    hero.elementals[4] = 1.00004f;  // floor(10000.4) = 10000
    hero.elementals[63] = -1.0f;
    save_hero_to_reload(hero, hero_node);
    ReloadNode* elements = FindChildByName(hero_node, "elements");
    // Three multipliers were changed but only 3 and 63 get a node. The assertion also guards the
    // sibling walk below against null nodes.
    ASSERT_EQ(CountChildren(elements), 2);
    EXPECT_EQ(GetNodeInt(FirstChildNode(elements)), 3);
    EXPECT_FLOAT_EQ(float(GetChildFloat(FirstChildNode(elements), "damage")), 0.99995f);
    EXPECT_EQ(GetNodeInt(NextSiblingNode(FirstChildNode(elements))), 63);
}

// What is left out here is what a load fills in by itself: a missing "default_level" or "pal"
// reads back as -1, so omitting it loses nothing.
TEST_F(HeroTree, WritingLeavesOutWhatIsNotSet) {
    HeroDef hero;
    hero.def_level = -1;
    save_hero_to_reload(hero, hero_node);
    EXPECT_EQ(FindChildByName(hero_node, "default_level"), nullptr);
    EXPECT_EQ(FindChildByName(FindChildByName(hero_node, "name"), "maxlen"), nullptr);
    ReloadNode* walkabout = FindChildByName(FindChildByName(hero_node, "appearance"), "walkabout");
    EXPECT_EQ(FindChildByName(walkabout, "pal"), nullptr);
    EXPECT_EQ(CountChildren(FindChildByName(hero_node, "tags")), 0);
    EXPECT_EQ(FindChildByName(hero_node, "rename_on_add"), nullptr);
    // Battle menus are written for every hero: weapon, the four lists, items.
    ReloadNode* menus = FindChildByName(hero_node, "battle_menus");
    ASSERT_EQ(CountChildren(menus), 6);
    ReloadNode* first = FirstChildNode(menus);
    EXPECT_NE(FindChildByName(FindChildByName(first, "kind"), "weapon"), nullptr);
    ReloadNode* second = NextSiblingNode(first);
    // The fallback -1 keeps a missing "spells" child from passing for list 0.
    EXPECT_EQ(GetChildInt(FindChildByName(second, "kind"), "spells", -1), 0);
}

// Sends a filled hero through save, file and load. Palette 0 is among the values because it is a
// real palette that must not be confused with the -1 of an absent one, which walk_sprite_pal
// keeps.
TEST_F(HeroTree, WritingThenReadingKeepsTheHero) {
    HeroDef hero;
    hero.name = "Wanderer";
    hero.max_name_len = 12;
    hero.sprite = 2;
    hero.sprite_pal = 0;
    hero.walk_sprite = 3;
    hero.portrait = 4;
    hero.portrait_pal = 6;
    hero.def_level = 5;
    hero.def_weapon = 7;
    hero.hand_pos = {HandPoint{24, -1}, HandPoint{-20, 8}};
    for (int i = 0; i < kHeroStats; ++i) {
        hero.stats_at_zero[size_t(i)] = i;
        // Ten times the other table, so the two sets of stats cannot be swapped unnoticed.
        hero.stats_at_max[size_t(i)] = 10 * i;
    }
    // The pair is attack, then learned. Attack 1 goes into the tree as 0, the lowest attack
    // number, which must not be lost as "empty". The next entry, {40, 9}, goes out as attack 39
    // and "learnlev" 8.
    hero.spell_lists[0][0] = {1, 0};   // learned from an item
    hero.spell_lists[2][23] = {40, 9};
    hero.list_name = {"Magic", "", "Song", ""};
    hero.list_type = {1, 0, 2, 0};
    hero.elementals[1] = 2.0f;
    setbit(hero.bits, 0, heroRenameOnAdd, 1);
    setbit(hero.bits, 0, 3, 1);  // not kept in this form
    hero.have_tag = 2;
    hero.leader_tag = 3;
    save_hero_to_reload(hero, hero_node);
    save_hero_to_reload(hero, hero_node);  // replaced, not added to

    ASSERT_TRUE(SerializeBin(tmp.file("heroes.reld"), doc));
    ReloadDocument* loaded = LoadDocument(tmp.file("heroes.reld"), 0);
    ASSERT_NE(loaded, nullptr);
    HeroDef back;
    load_hero_from_reload(back, FirstChildNode(GetRootNode(loaded), "hero"));
    // Freed before the comparisons, so the loaded hero must not depend on the document any more.
    FreeDocument(loaded);

    EXPECT_EQ(back.name, hero.name);
    EXPECT_EQ(back.max_name_len, 12);
    EXPECT_EQ(back.sprite, 2);
    EXPECT_EQ(back.sprite_pal, 0);
    EXPECT_EQ(back.walk_sprite, 3);
    EXPECT_EQ(back.walk_sprite_pal, -1);
    EXPECT_EQ(back.portrait, 4);
    EXPECT_EQ(back.portrait_pal, 6);
    EXPECT_EQ(back.def_level, 5);
    EXPECT_EQ(back.def_weapon, 7);
    EXPECT_EQ(back.hand_pos[0].x, 24);
    EXPECT_EQ(back.hand_pos[1].y, 8);
    EXPECT_EQ(back.stats_at_zero, hero.stats_at_zero);
    EXPECT_EQ(back.stats_at_max, hero.stats_at_max);
    EXPECT_EQ(back.spell_lists[0][0].attack, 1);
    EXPECT_EQ(back.spell_lists[0][0].learned, 0);
    EXPECT_EQ(back.spell_lists[2][23].attack, 40);
    EXPECT_EQ(back.spell_lists[2][23].learned, 9);
    EXPECT_EQ(back.list_name, hero.list_name);
    EXPECT_EQ(back.list_type, hero.list_type);
    EXPECT_EQ(back.elementals, hero.elementals);
    EXPECT_EQ(readbit(back.bits, 0, heroRenameOnAdd), 1);
    // Bit 3 was set before the save. Only bits that have a named node survive the trip.
    EXPECT_EQ(readbit(back.bits, 0, 3), 0);
    EXPECT_EQ(back.have_tag, 2);
    EXPECT_EQ(back.leader_tag, 3);
    EXPECT_EQ(read_log(), "");
}

// The hero document as found in a game, damaged byte by byte.
class HeroTreeFile : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        // Set after the base set-up so that this value stands. Hero 3 is then the highest number
        // that may be loaded.
        gen[genMaxHero] = 3;
    }
};

// The two refusals have different causes: hero 9 has a node but lies beyond genMaxHero, hero 2 is
// in range but has no node. Either way the record is left alone, whereas load_hero_from_reload
// clears it when given a null node.
TEST_F(HeroTreeFile, OnlyTheAskedHeroInRangeIsRead) {
    TestHeroesDoc doc;
    SetChildString(doc.hero(1), "name", "One");
    SetChildString(doc.hero(3), "name", "Three");
    SetChildString(doc.hero(9), "name", "Nine");  // beyond the game's heroes
    // A stray child of the root is logged and does not stop the search for the hero.
    AppendChild(doc.root, "villain");
    doc.save(game);
    HeroDef hero;
    EXPECT_TRUE(load_hero_from_heroes_doc(hero, 3));
    EXPECT_EQ(hero.name, "Three");
    hero.name = "kept";
    EXPECT_FALSE(load_hero_from_heroes_doc(hero, 9));
    EXPECT_FALSE(load_hero_from_heroes_doc(hero, 2));
    EXPECT_EQ(hero.name, "kept");
    EXPECT_NE(read_log().find(", in loadherodata: unexpected node heroes:/villain"), std::string::npos);
}

// Replaces each byte of a good file in turn, once with 0x00 and once with 0xFF, and loads the
// result.
TEST_F(HeroTreeFile, ADamagedDocumentNeverBreaksTheLoad) {
    const std::string good = hand_made_heroes_reld();
    for (size_t at = 0; at < good.size(); ++at) {
        for (unsigned char value : {0x00, 0xFF}) {
            std::string bad = good;
            bad[at] = static_cast<char>(value);
            write_test_file(game.folder + "heroes.reld", bad);
            HeroDef hero;
            // The result is not checked, since a byte that already had the new value leaves the
            // file good. What counts is that the call returns and that the name stays within 3
            // characters.
            load_hero_from_heroes_doc(hero, 3);
            EXPECT_LE(hero.name.size(), 3u) << at;
        }
    }
    // At least one of the variants must have been refused as a document.
    EXPECT_NE(read_log().find("heroes.reld doc load failed"), std::string::npos);
}

}  // namespace
