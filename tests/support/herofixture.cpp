// herofixture.cpp
#include "support/herofixture.h"

#include "field/autotags.h"
#include "field/fieldhooks.h"
#include "field/mapview.h"
#include "field/menustack.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/herodefs.h"
#include "presentation/spritecache.h"
#include "scripts/scriptstate.h"
#include "support/fieldstate.h"
#include "support/recordlumps.h"

namespace {

// Builds a game of two heroes and three items in the test's temporary folder and runs script text
// against it. SetUp makes the game, sets its limits in gen and saves the records before it clears
// the field state and loads the tag cache. eval and exec each wrap their text in a fresh script,
// and new_log reads on from where its last call stopped, which log_seen remembers.
constexpr int kEquipBitsWord = 66;

void write_heroes() {
    HeroDef a;
    a.name = "Brannoc";
    a.def_level = 3;
    a.def_weapon = HeroScriptTest::kSword;
    a.stats_at_zero.fill(20);
    a.stats_at_max.fill(300);
    a.sprite = 2;
    a.sprite_pal = 3;
    a.walk_sprite = 4;
    a.walk_sprite_pal = 5;
    a.list_name[0] = "Arts";
    // Both numbers are stored plus one: {4, 1} is attack 4 - 1 = 3 at level 1 - 1 = 0, so a second
    // number of 0 stands for no level at all.
    a.spell_lists[0][0] = {4, 1};  // attack 3, learned at level 0
    a.spell_lists[0][1] = {6, 5};  // attack 5, learned at level 4
    a.spell_lists[0][2] = {9, 0};  // attack 8, taught by an item
    a.hand_pos = {HandPoint{1, 2}, HandPoint{3, 4}};
    // Runs from 1.0 to 2.75 in quarters, which a float holds exactly, so tests can compare for
    // equality.
    for (int e = 0; e < 8; ++e) a.elementals[size_t(e)] = 1.0f + 0.25f * float(e);
    a.alive_tag = HeroScriptTest::kBrannocAliveTag;
    saveherodata(a, 0);

    HeroDef b;
    b.name = "Sefa";
    b.def_level = 0;
    b.def_weapon = HeroScriptTest::kSword;
    b.stats_at_zero.fill(15);
    b.stats_at_max.fill(200);
    b.sprite = 7;
    b.walk_sprite = 8;
    b.list_name[1] = "Songs";
    b.spell_lists[1][3] = {12, 1};  // attack 11 at level 0
    // The same attack as the slot before, but without a learn level.
    b.spell_lists[1][4] = {12, 0};
    b.hand_pos = {HandPoint{11, 12}, HandPoint{13, 14}};
    for (int e = 0; e < 8; ++e) b.elementals[size_t(e)] = 0.5f;
    saveherodata(b, 1);
}

void write_item_lump(const TestGame& game) {
    RecordBytes items = item_records(3);
    using T = HeroScriptTest;
    items.word(T::kSword, 48, 3);  // the weapon's attack + 1
    items.word(T::kSword, 49, 1);
    items.word(T::kSword, 54, T::kSwordHP);
    // The bit number is the hero number: bits 0 and 1 let both heroes equip the sword, while the
    // helm has just bit 1 and the ring just bit 0.
    set_record_bit(items, T::kSword, kEquipBitsWord, 0);
    set_record_bit(items, T::kSword, kEquipBitsWord, 1);
    items.word(T::kHelm, 49, 2);
    set_record_bit(items, T::kHelm, kEquipBitsWord, 1);
    items.word(T::kRing, 49, 5);
    set_record_bit(items, T::kRing, kEquipBitsWord, 0);
    write_items(game, items);
}

}  // namespace

void HeroScriptTest::SetUp() {
    ScriptTest::SetUp();
    game = make_test_game(tmp.path() + "game");
    // The highest hero and item numbers, not counts, so two heroes give 1 and three items give 2;
    // the element number below is a true count.
    gen[genMaxHero] = 1;
    gen[genMaxItem] = 2;
    gen[genNumElements] = 8;
    gen[genMaxMenu] = 3;
    write_heroes();
    write_item_lump(game);
    reset_field_state();
    load_auto_tag_cache();
}

void HeroScriptTest::TearDown() {
    close_all_menus();
    reset_field_state();
    delete_all_walkabout_slices();
    sprite_empty_cache();
    reset_field_hooks();
    ScriptTest::TearDown();
}

int32_t HeroScriptTest::eval(const std::string& expression) {
    // The value travels through global 0, so whatever a test keeps there is overwritten by each
    // eval.
    run_fresh("do(setvar(&g0, " + expression + "))");
    return globals[0];
}

void HeroScriptTest::exec(const std::string& statements) { run_fresh("do(" + statements + ")"); }

std::string HeroScriptTest::new_log() {
    const std::string log = read_log();
    std::string errors;
    for (size_t at = log_seen; at < log.size();) {
        size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        // Keeps a line only if it starts with these ten characters; the same text further along a
        // line does not count.
        if (log.compare(at, 10, "Scripterr(") == 0) errors += log.substr(at, end - at);
        at = end;
    }
    // Moves past the skipped lines too, so the next call starts with text that was not there
    // before.
    log_seen = log.size();
    return errors;
}
