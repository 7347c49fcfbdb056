// upgradefixes.cpp
#include "gamedata/upgradefixes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/bitsets.h"
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/commandline.h"
#include "gamedata/doors.h"
#include "gamedata/elementals.h"
#include "gamedata/enemies.h"
#include "gamedata/herodefs.h"
#include "gamedata/items.h"
#include "gamedata/lumpnames.h"
#include "gamedata/npcs.h"
#include "gamedata/recordfloats.h"
#include "gamedata/upgrade.h"
#include "gamedata/upgraderecords.h"

namespace {

// The fix bits, by what they record.
enum FixBit : int {
    // The values are bit positions kept with the game, so renumbering one would make existing
    // games skip a fix or receive it twice.
    fixAttackAmmunition = 0,
    fixHeroHandPoints = 1,
    fixStunTargeting = 2,
    fixDefaultDissolve = 3,
    fixEnemyDissolve = 4,
    fixPushableNPCBug = 5,
    fixMaxItemInGen = 6,
    fixBlankDoorLinks = 7,
    fixDefaultSounds = 8,
    fixExtendedNPCs = 9,
    fixHeroPortraits = 10,
    fixTextBoxPortraits = 11,
    fixDamageDisplay = 13,
    fixLevelCap = 14,
    fixHeroElementals = 15,
    fixOldFailVsResist = 16,
    fixAttackFailConditions = 17,
    fixEnemyElementals = 18,
    fixItemElementals = 19,
    // Bit 20 is missing from this list because the upgrade driver uses it for the element count,
    // before these fixes run.
    fixDamageMPBit = 21,
    fixMaxLevel = 22,
};

// A fix runs when its bit is clear, and its bit is set (after its message)
// before it touches the data.
bool begin_fix(int bit, const std::string& message) {
    // False tells the caller to leave the data alone. Callers that need a full upgrade test
    // full_upgrade before calling, since a true answer has already used up the fix.
    if (get_fixbit(bit)) return false;
    upgrade_message(message);
    set_fixbit(bit, 1);
    return true;
}

// The highest of records 0..last that the lump holds whole, so that a fix
// changes only records the lump has.
int64_t last_record_held(const std::string& path, int record_bytes, int64_t last) {
    // A lump without one whole record gives -1, and the loops that count up from 0 to the result
    // then do nothing.
    return std::min<int64_t>(last, records_in_file(path, record_bytes) - 1);
}

// ---- Attacks ----------------------------------------------------------------

constexpr int kAttackTargStatWord = 18;
constexpr int kAttackBitsWord = 20;
constexpr int kAttackDamageFormulaWord = 5;
constexpr int kAttackExtraDamageWord = 11;
constexpr int kAttackTargetBitsWord = 65;
constexpr int kStunTargetBit = 12;  // "may not target stunned", counted from word 65
constexpr int kStunTargStat = 14;
constexpr int kOldDamageMPBit = 60;
// Element e has its condition at word 121 + 3e, so element 2 starts at word 127.
constexpr int kFailConditionsWord = 121;  // three words per element
constexpr int kOldAttackBytes = 80;       // the ".dt6" half of an attack

void zero_ammunition_data() {
    if (!begin_fix(fixAttackAmmunition, "Zero new ammunition data...")) return;
    // The word numbers here count from the start of an attack.bin record, not of the joined record
    // that fix_attacks loads. The bound test lets a record shorter than 60 words pass with just
    // the words it has cleared.
    rewrite_record_words(game_lump_path("attack.bin"), getbinsize(binATTACK), gen[genMaxAttack], [](IntArray& words) {
        for (int w = 53; w <= 59 && w <= words.ubound(); ++w) words[w] = 0;
    });
}

// One pass over the attacks for the three fixes that change them.
void fix_attacks() {
    // The flags are taken before begin_fix sets the bits, because the loop below must still know
    // which fixes were due. In a partial upgrade the last two stay false with their bits
    // untouched, so a later full upgrade still runs them.
    const bool stun = !get_fixbit(fixStunTargeting);
    const bool damage_mp = full_upgrade && !get_fixbit(fixDamageMPBit);
    const bool failure = full_upgrade && !get_fixbit(fixAttackFailConditions);
    if (!stun && !damage_mp && !failure) return;
    if (stun) begin_fix(fixStunTargeting, "Target disabling old stun attacks...");
    if (damage_mp) begin_fix(fixDamageMPBit, "Remove obsolete 'Damage MP' bit...");
    if (failure) begin_fix(fixAttackFailConditions, "Initialised attack elemental failure conditions...");

    // Attacks that neither half's lump reaches read as zeros, which no fix
    // changes: they are not visited (the count may say thousands).
    const auto reached = [](const std::string& path, int record_bytes) -> int64_t {
        // The division rounds up, so a part record at the end of a lump counts as reached: 4010
        // bytes of 80-byte records give 51, not 50.
        return record_bytes > 0 ? (records_in_file(path, 1) + record_bytes - 1) / record_bytes : 0;
    };
    // The longer of the two halves decides, since an attack may have data in one lump and none in
    // the other. Two empty lumps give -1 and the loop does not run.
    const int64_t last = std::min<int64_t>(gen[genMaxAttack], std::max(reached(upgrade_lump(".dt6"), kOldAttackBytes),
                                                                       reached(game_lump_path("attack.bin"), getbinsize(binATTACK))) - 1);
    for (int n = 0; n <= last; ++n) {
        IntArray raw;
        LoadAttackRecord(raw, n);
        // The copy is what the record is compared with at the end, so an attack that no fix
        // altered is not written back.
        const IntArray before = raw;
        // An attack qualifies when it targets stat 14, has bit 0 clear, and either uses a damage
        // formula other than 5 and 6 or has negative extra damage. Formula 5 with extra damage 0
        // is left alone, formula 5 with -10 gets the bit, and formula 0 gets it whatever the extra
        // damage.
        if (stun && raw[kAttackTargStatWord] == kStunTargStat && !readbit(raw, kAttackBitsWord, 0) &&
            ((raw[kAttackDamageFormulaWord] != 5 && raw[kAttackDamageFormulaWord] != 6) ||
             raw[kAttackExtraDamageWord] < 0))
            setbit(raw, kAttackTargetBitsWord, kStunTargetBit, 1);
        // The old bit is cleared wherever it is set, but the target stat changes only from 0 to 1.
        // An attack that already names another stat keeps it.
        if (damage_mp && readbit(raw, kAttackBitsWord, kOldDamageMPBit)) {
            setbit(raw, kAttackBitsWord, kOldDamageMPBit, 0);
            if (raw[kAttackTargStatWord] == 0) raw[kAttackTargStatWord] = 1;
        }
        if (failure) {
            // Every element slot is filled, not just the number the game uses, so raising the
            // element count later finds conditions already in place. Each one is worked out from
            // the old data in the same record and then stored in its three words.
            for (int e = 0; e < kAttackElements; ++e) {
                AttackElementFailCond cond;
                old_fail_condition(cond, raw, e);
                encode_fail_condition(cond, raw, kFailConditionsWord + 3 * e);
            }
        }
        bool changed = false;
        for (int w = 0; w <= raw.ubound() && !changed; ++w) changed = raw[w] != before[w];
        if (changed) SaveAttackRecord(raw, n);
    }
}

// ---- Heroes -----------------------------------------------------------------

constexpr int kHeroHandPointsWord = 297;  // A x, A y, B x, B y
constexpr int32_t kDefaultHandAX = 24;
constexpr int32_t kDefaultHandBX = -20;

// The game gets default hand points only if no hero in the lump has any: one non-zero word among
// the four of any hero ends the fix with nothing written. The bit is set by then, so the search is
// not repeated on the next load. Word 297 of hero n lies at byte n * size + 594.
void reset_hero_hand_points() {
    if (!begin_fix(fixHeroHandPoints, "Reset hero hand points...")) return;
    const std::string dt0 = upgrade_lump(".dt0");
    const int size = getbinsize(binDT0);
    const int64_t last = last_record_held(dt0, size, gen[genMaxHero]);
    if (last < 0) return;
    std::string bytes;
    if (!read_or_fail(dt0, bytes)) return;
    // Heroes the lump does not reach have no hand points.
    for (int64_t n = 0; n <= last; ++n)
        for (int w = kHeroHandPointsWord; w < kHeroHandPointsWord + 4; ++w)
            if (word_at(bytes, size_t(n * size + 2 * w)) != 0) return;  // the game has its own
    // Just the two x words are written. The y words were found to be zero for each of these heroes
    // above, and zero is their default.
    rewrite_record_words(dt0, size, last, [](IntArray& words) {
        // Word 299 is the last one written, so a record that ends before it is left as it is.
        if (kHeroHandPointsWord + 2 > words.ubound()) return;
        words[kHeroHandPointsWord] = kDefaultHandAX;
        words[kHeroHandPointsWord + 2] = kDefaultHandBX;
    });
}

// Two fixes share one pass, so a game that needs both has its heroes loaded and saved once.
// begin_fix is not used because the message depends on which of the two are due.
void init_hero_portraits_and_elementals() {
    const bool portraits = !get_fixbit(fixHeroPortraits);
    const bool elementals = !get_fixbit(fixHeroElementals);
    if (!portraits && !elementals) return;
    upgrade_message(std::string("Initialize hero ") + (portraits ? "portraits" : "") +
                    (portraits && elementals ? " and " : "") + (elementals ? "elemental resists" : ""));
    // Both bits may be set here without a test: one that was set before stays set, and the flags
    // above already hold what is to be done.
    set_fixbit(fixHeroPortraits, 1);
    set_fixbit(fixHeroElementals, 1);
    // The count comes from the game's data and serves as an index limit below, so it is held to
    // the size the elementals have room for.
    const int elements = std::clamp(gen[genNumElements], 0, kMaxElements);
    const int64_t last = last_record_held(upgrade_lump(".dt0"), getbinsize(binDT0), gen[genMaxHero]);
    for (int n = 0; n <= last; ++n) {
        HeroDef hero;
        if (!loadherodata(hero, n)) continue;
        if (portraits) {
            hero.portrait = -1;
            hero.portrait_pal = -1;
        }
        // Element 3, for example, is read from bits 3 (weak), 11 (strong) and 19 (absorb).
        // Elements from 8 up had no old bits and become 1.0, the neutral factor. Elements beyond
        // the game's count keep what was loaded.
        if (elementals) {
            // The old bits: weak 0..7, strong 8..15, absorb 16..23.
            for (int e = 0; e < elements; ++e)
                hero.elementals[size_t(e)] =
                    e < 8 ? elemental_from_bits(readbit(hero.bits, 0, e), readbit(hero.bits, 0, e + 8),
                                                readbit(hero.bits, 0, e + 16))
                          : 1.0f;
        }
        saveherodata(hero, n);
    }
}

// ---- Enemies and items ------------------------------------------------------

constexpr int kEnemyElementalsWord = 239;  // a float in two words per element

// This runs before store_enemy_elementals, which still has to read the old elemental bits from the
// same records. That is why the save here must not replace them.
void init_enemy_dissolves() {
    if (!begin_fix(fixEnemyDissolve, "Initializing default enemy fade (per enemy)...")) return;
    const int64_t last = last_record_held(upgrade_lump(".dt1"), getbinsize(binDT1), gen[genMaxEnemy]);
    for (int n = 0; n <= last; ++n) {
        EnemyDef enemy;
        if (!load_enemy_data(enemy, n, false)) continue;
        enemy.dissolve = 0;
        enemy.dissolve_length = 0;
        save_enemy_data(enemy, n, false);  // the old elemental bits stay as they are
    }
}

// The full_upgrade test stands before begin_fix so that a partial upgrade neither reports the fix
// nor marks it as done.
void store_enemy_elementals() {
    if (!full_upgrade || !begin_fix(fixEnemyElementals, "Initialising enemy elemental resists...")) return;
    const int64_t last = last_record_held(upgrade_lump(".dt1"), getbinsize(binDT1), gen[genMaxEnemy]);
    for (int n = 0; n <= last; ++n) {
        IntArray raw;
        if (!load_enemy_record(raw, n, false)) continue;
        // All element slots are written, whatever the game's own count. A resist is stored as the
        // bit pattern of its float, split over two words: element 3 takes words 245 and 246.
        for (int e = 0; e < kMaxElements; ++e)
            write_int_to_words(raw, kEnemyElementalsWord + 2 * e, float_bits(enemy_elemental_from_bits(raw, e)));
        save_enemy_record(raw, n, false);
    }
}

// Works like the enemy fix, but on the item records. Its upper limit is gen[genMaxItem], which an
// older game gets from an earlier fix in upgrade_fixbit_fixes.
void store_item_elementals() {
    if (!full_upgrade || !begin_fix(fixItemElementals, "Initialising equipment elemental resists...")) return;
    const int64_t last = last_record_held(upgrade_lump(".itm"), getbinsize(binITM), gen[genMaxItem]);
    for (int n = 0; n <= last; ++n) {
        ItemRecord item;
        if (!loaditemdata(item, n)) continue;
        for (int e = 0; e < kMaxElements; ++e)
            write_int_to_words(item, kItemElementalsWord + 2 * e, float_bits(item_elemental_from_bits(item, e)));
        save_item_data(item, n);
    }
}

// ---- Maps -------------------------------------------------------------------

constexpr int kMapNPCDefinitions = 36;

void save_or_fail(bool saved, const std::string& path) {
    if (!saved) fatal_error("Impossible to upgrade game: Could not write " + path);
}

// The first blank link (no source door, no tags) is the map's own; later
// blank ones that lead to door 0 of map 0 are leftovers and are disabled.
void disable_blank_door_links() {
    if (!begin_fix(fixBlankDoorLinks, "Disable redundant blank door links...")) return;
    for (int map = 0; map <= upgrade_last_map(); ++map) {
        const std::string path = maplumpname(map, "d");
        if (!file_exists(path)) continue;  // never made from another map's links
        std::vector<DoorLink> links(kMapDoorLinks);
        LoadDoorLinks(path, links);
        bool blank_seen = false;
        bool changed = false;
        // Only the first blank link is kept whatever it leads to. A later blank one that leads to
        // door 2, say, is kept too, since it does not match the leftover pattern; one that leads
        // to door 0 of map 0 gets source -1.
        for (DoorLink& link : links) {
            if (link.source != 0 || link.tag1 != 0 || link.tag2 != 0) continue;
            if (!blank_seen) {
                blank_seen = true;
            } else if (link.dest == 0 && link.destmap == 0) {
                link.source = -1;
                changed = true;
            }
        }
        if (changed) save_or_fail(SaveDoorLinks(path, links), path);
    }
}

void extend_npc_definitions() {
    if (!begin_fix(fixExtendedNPCs, "Initialize extended NPC data...")) return;
    for (int map = 0; map <= upgrade_last_map(); ++map) {
        const std::string path = maplumpname(map, "n");
        if (!file_exists(path)) continue;  // never made from another map's definitions
        std::vector<NPCType> defs;
        LoadNPCDefinitions(path, defs);
        if (defs.size() != size_t(kMapNPCDefinitions)) {
            if (defs.size() > size_t(kMapNPCDefinitions))
                ClearNPCTypes(std::span<NPCType>(defs).subspan(kMapNPCDefinitions));
            defs.resize(kMapNPCDefinitions);
            save_or_fail(SaveNPCDefinitions(path, defs), path);
        }
        ClearNPCTypes(defs);
    }
}

// ---- Text boxes -------------------------------------------------------------

constexpr int kTextBoxPortraitPalWord = 202;

void init_text_box_portraits() {
    if (!full_upgrade || !begin_fix(fixTextBoxPortraits, "Initialize text box portrait data...")) return;
    // The -1 replaces whatever the word held, including the zeros that widening a shorter record
    // leaves there.
    rewrite_record_words(upgrade_lump(".say"), getbinsize(binSAY), gen[genMaxTextbox], [](IntArray& words) {
        if (kTextBoxPortraitPalWord <= words.ubound()) words[kTextBoxPortraitPalWord] = -1;
    });
}

}  // namespace

// Runs the fixes in a fixed order, after the lump steps have widened the records, so that the
// words the fixes fill exist and getbinsize answers the new sizes. Two places depend on the order
// here: the item limit is stored before the item elementals are converted, and the enemy fade is
// set before the enemy elementals are.
void upgrade_fixbit_fixes() {
    zero_ammunition_data();
    reset_hero_hand_points();
    fix_attacks();
    if (begin_fix(fixDefaultDissolve, "Initializing default enemy fade...")) gen[genEnemyDissolve] = 0;
    init_enemy_dissolves();
    if (begin_fix(fixPushableNPCBug, "Enabling 'Simulate pushable NPC bug' bitset..."))
        setbit(gen, genBits2, genbit2PushableNPCBug, 1);
    // The number is the highest index, so 254 stands for 255 items. Steps that go through the
    // items are still limited by the records the lump holds.
    if (begin_fix(fixMaxItemInGen, "Store max item number in GEN...")) gen[genMaxItem] = 254;
    disable_blank_door_links();
    // The added sounds are copied from the game's own accept and cancel sounds instead of fixed
    // numbers, so they match what its menus already play.
    if (begin_fix(fixDefaultSounds, "Set default soundeffects...")) {
        // Words genMoreSFX2 + 0..6: the sounds of the menus added after the first three.
        for (int k : {0, 2, 3, 4}) gen[genMoreSFX2 + k] = gen[genAcceptSFX];
        for (int k : {1, 5, 6}) gen[genMoreSFX2 + k] = gen[genCancelSFX];
    }
    extend_npc_definitions();
    init_hero_portraits_and_elementals();
    init_text_box_portraits();
    if (begin_fix(fixDamageDisplay, "Initialize damage display time/distance data...")) {
        gen[genDamageDisplayTicks] = 7;
        gen[genDamageDisplayRise] = 14;
    }
    if (begin_fix(fixLevelCap, "Set level cap to 99...")) gen[genLevelCap] = 99;
    if (begin_fix(fixMaxLevel, "Set max level to 99...")) gen[genMaxLevel] = 99;
    // The setting is switched on, not off: a game that has not had this fix keeps the older rule.
    if (begin_fix(fixOldFailVsResist, "Enabling 'Simulate old fail vs. element resist bit' bitset"))
        setbit(gen, genBits2, genbit2OldFailVsResist, 1);
    store_enemy_elementals();
    store_item_elementals();
}
