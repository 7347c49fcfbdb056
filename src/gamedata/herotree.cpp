// herotree.cpp
#include "gamedata/herotree.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/reload.h"
#include "foundation/reloadext.h"
#include "foundation/reloadloaders.h"
#include "foundation/reloadnodes.h"
#include "gamedata/lumpnames.h"

namespace {

// Names of the hero document's nodes, by id.
enum HeroNodeId : int {
    // These numbers live in memory only: the writers below append nodes by name, so what matters
    // is that each id has its row in kHeroNames and its case or table row in the readers.
    idHero = 1,
    idName,
    idMaxLen,
    idAppearance,
    idWalkabout,
    idPortrait,
    idBattle,
    idPic,
    idPal,
    idHandA,
    idHandB,
    idX,
    idY,
    idDefaultLevel,
    idDefaultWeapon,
    idStatsAtZero,
    idStatsAtMax,
    idStat,
    idValue,
    idBattleMenus,
    idMenu,
    idKind,
    idWeapon,
    idSpells,
    idItem,
    idSpellLists,
    idList,
    idSpell,
    idAttack,
    idItemLearn,
    idLearnLev,
    idUseLmp,
    idRandom,
    idElements,
    idElement,
    idDamage,
    idRenameOnAdd,
    idRenameOnStatus,
    idHideEmptyLists,
    idTags,
    idHaveHero,
    idIsAlive,
    idIsLeader,
    idIsActive,
};

// Each name must be spelled exactly as the writers spell it. A node saved under a name that
// differs from its row here would not match its id on loading and would end in the unexpected-node
// log.
constexpr NodeNameId kHeroNames[] = {
    name_id(idHero, "hero"),
    name_id(idName, "name"),
    name_id(idMaxLen, "maxlen"),
    name_id(idAppearance, "appearance"),
    name_id(idWalkabout, "walkabout"),
    name_id(idPortrait, "portrait"),
    name_id(idBattle, "battle"),
    name_id(idPic, "pic"),
    name_id(idPal, "pal"),
    name_id(idHandA, "hand_a"),
    name_id(idHandB, "hand_b"),
    name_id(idX, "x"),
    name_id(idY, "y"),
    name_id(idDefaultLevel, "default_level"),
    name_id(idDefaultWeapon, "default_weapon"),
    name_id(idStatsAtZero, "stats_at_zero"),
    name_id(idStatsAtMax, "stats_at_max"),
    name_id(idStat, "stat"),
    name_id(idValue, "value"),
    name_id(idBattleMenus, "battle_menus"),
    name_id(idMenu, "menu"),
    name_id(idKind, "kind"),
    name_id(idWeapon, "weapon"),
    name_id(idSpells, "spells"),
    name_id(idItem, "item"),
    name_id(idSpellLists, "spell_lists"),
    name_id(idList, "list"),
    name_id(idSpell, "spell"),
    name_id(idAttack, "attack"),
    name_id(idItemLearn, "itemlearn"),
    name_id(idLearnLev, "learnlev"),
    name_id(idUseLmp, "use_lmp"),
    name_id(idRandom, "random"),
    name_id(idElements, "elements"),
    name_id(idElement, "element"),
    name_id(idDamage, "damage"),
    name_id(idRenameOnAdd, "rename_on_add"),
    name_id(idRenameOnStatus, "rename_on_status"),
    name_id(idHideEmptyLists, "hide_empty_lists"),
    name_id(idTags, "tags"),
    name_id(idHaveHero, "have_hero"),
    name_id(idIsAlive, "is_alive"),
    name_id(idIsLeader, "is_leader"),
    name_id(idIsActive, "is_active"),
};
// Unique among the loaders' name-id tables.
constexpr int kHeroNamesTable = 12;

constexpr const char* kModule = "loading";

// The hero bits the tree form keeps, with their nodes.
struct BitNode {
    // One row serves both directions: read_bit_node finds it by id, and save_hero_to_reload walks
    // the table and appends the name. The node carries no value, as its presence alone means the
    // bit is set.
    int id;
    const char* name;
    int bit;
};
constexpr BitNode kBitNodes[] = {
    {idRenameOnAdd, "rename_on_add", heroRenameOnAdd},
    {idRenameOnStatus, "rename_on_status", heroRenameOnStatus},
    {idHideEmptyLists, "hide_empty_lists", heroHideEmptyLists},
};

// The member pointer lets read_tags and save_hero_to_reload share one table, so a new tag needs a
// row here and a name in kHeroNames but no new branch in either routine.
struct TagNode {
    int id;
    const char* name;
    int32_t HeroDef::*tag;
};
constexpr TagNode kTagNodes[] = {
    {idHaveHero, "have_hero", &HeroDef::have_tag},
    {idIsAlive, "is_alive", &HeroDef::alive_tag},
    {idIsLeader, "is_leader", &HeroDef::leader_tag},
    {idIsActive, "is_active", &HeroDef::active_tag},
};

// Has to run on a document before its nodes are compared by id. Loading by hero number does it
// before testing for idHero, and load_hero_from_reload repeats it because it can also be called
// with a node of some other document.
void register_names(ReloadDocument* doc) { RegisterNameIndexTable(doc, kHeroNames, kHeroNamesTable); }

// The absent value covers a child that is not there, while a child that is there gives its own
// number, 0 included. The number is narrowed to 32 bits.
int32_t child_int(ReloadNode* node, int id, int32_t absent) {
    ReloadNode* c = FindChildById(node, id);
    return c ? int32_t(GetNodeInt(c)) : absent;
}

std::string heroes_doc_path() { return game_lump_path("heroes.reld"); }

// Mirrors write_pic_pal_node, which leaves "pal" out when it is negative: a palette of -1 is not
// written and comes back as -1, while palette 0 is written and stays 0.
void read_pic_pal(ReloadNode* node, int32_t& pic, int32_t& pal) {
    pic = child_int(node, idPic, 0);
    pal = child_int(node, idPal, -1);
}

void read_hand_point(ReloadNode* node, HandPoint& p) {
    p.x = child_int(node, idX, 0);
    p.y = child_int(node, idY, 0);
}

// Children may come in any order, and a repeated one overwrites what the earlier one set. The hand
// points sit inside the battle node beside its picture, so they are read there and not as cases of
// their own.
void read_appearance(HeroDef& hero, ReloadNode* node) {
    for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c)) {
        switch (reload_node_id(c)) {
        case idWalkabout:
            read_pic_pal(c, hero.walk_sprite, hero.walk_sprite_pal);
            break;
        case idPortrait:
            read_pic_pal(c, hero.portrait, hero.portrait_pal);
            break;
        case idBattle:
            read_pic_pal(c, hero.sprite, hero.sprite_pal);
            read_hand_point(FindChildById(c, idHandA), hero.hand_pos[0]);
            read_hand_point(FindChildById(c, idHandB), hero.hand_pos[1]);
            break;
        default:
            log_unexpected_node(kModule, __LINE__, "load_hero_from_reload", "_ch1://", c);
        }
    }
}

// Nothing is stored in the hero. The walk serves only to log children that are not menus.
void read_battle_menus(ReloadNode* node) {
    // The battle menus are written for every hero; the player builds its own.
    for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c))
        if (reload_node_id(c) != idMenu) log_unexpected_node(kModule, __LINE__, "load_hero_from_reload", "_ch1://", c);
}

// The children of node named by id, each with its number 0..count - 1 in
// stored order. A child of another name logs its unexpected-node line at
// level; a number out of range is skipped, logged as unknown + number +
// after when unknown is given.
template <typename Each>
void each_numbered_child(ReloadNode* node, int id, const char* routine, const char* level, int64_t count,
                         const std::string& unknown, const std::string& after, Each each) {
    for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c)) {
        if (reload_node_id(c) != id) {
            log_unexpected_node(kModule, __LINE__, routine, level, c);
            continue;
        }
        // The number is the node's own value and not its position, so gaps are fine, and when two
        // children share a number the later call to each writes last. It stays 64 bits wide until
        // the range test, so a huge stored value cannot wrap into a valid index. With a count of
        // 12, 11 passes while 12 and -1 are skipped.
        const int64_t i = GetNodeInt(c);
        if (i < 0 || i >= count) {
            if (!unknown.empty()) debug(unknown + std::to_string(i) + after);
            continue;
        }
        each(c, size_t(i));
    }
}

// Passes empty texts, so a slot number outside the list is skipped without a log line, unlike
// spell lists, elements and stats.
void read_spells(std::array<HeroSpell, kHeroSpellSlots>& slots, ReloadNode* node) {
    each_numbered_child(node, idSpell, "load_hero_from_reload", "list:/spells/", kHeroSpellSlots, "", "",
                        [&](ReloadNode* c, size_t s) {
                            HeroSpell& spell = slots[s];
                            // The slot keeps attack + 1 so that 0 can mean an empty slot: stored
                            // attack 4 becomes 5, and attack 0 becomes 1. The sum is done in 64
                            // bits because adding 1 to the largest int32_t would overflow.
                            spell.attack = int32_t(int64_t(child_int(c, idAttack, 0)) + 1);
                            // Here 0 means learned from an item and anything from 1 up is the
                            // level + 1, so "learnlev" 0 gives 1. An "itemlearn" child wins over a
                            // "learnlev" beside it, and a spell with neither is learned at level
                            // 0.
                            spell.learned =
                                FindChildById(c, idItemLearn) ? 0 : int32_t(int64_t(child_int(c, idLearnLev, 0)) + 1);
                        });
}

void read_spell_lists(HeroDef& hero, ReloadNode* node) {
    each_numbered_child(node, idList, "load_hero_from_reload", "_ch1://", kHeroSpellLists, "unknown spell list ",
                        " for hero " + hero.name, [&](ReloadNode* c, size_t l) {
                            hero.list_name[l] = GetNodeString(FindChildById(c, idName));
                            // Type 0 is a list with neither marker. "random" is tested last, so it
                            // decides when both markers are present.
                            int32_t type = 0;
                            if (FindChildById(c, idUseLmp)) type = 1;
                            if (FindChildById(c, idRandom)) type = 2;
                            hero.list_type[l] = type;
                            read_spells(hero.spell_lists[l], FindChildById(c, idSpells));
                        });
}

// Only the elements listed in the node are touched. Since the writer leaves out multipliers of
// 1.0, the others keep what ClearHeroDef gave them at the start of the load.
void read_elements(HeroDef& hero, ReloadNode* node) {
    each_numbered_child(node, idElement, "load_hero_from_reload", "_ch1://", kMaxElements, "unknown elemental ",
                        " for hero " + hero.name, [&](ReloadNode* c, size_t i) {
                            ReloadNode* damage = FindChildById(c, idDamage);
                            hero.elementals[i] = damage ? float(GetNodeFloat(damage)) : 1.0f;
                        });
}

void read_tags(HeroDef& hero, ReloadNode* node) {
    for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c)) {
        bool known = false;
        // The whole table is tried for each child, and the matching row says which field of the
        // hero takes the number. A child that matches no row is logged.
        for (const TagNode& t : kTagNodes)
            if (reload_node_id(c) == t.id) {
                hero.*t.tag = int32_t(GetNodeInt(c));
                known = true;
            }
        if (!known) log_unexpected_node(kModule, __LINE__, "load_hero_from_reload", "_ch1://", c);
    }
}

// Answers false when id is not in the table, which is how load_hero_from_reload knows to log the
// node as unexpected.
bool read_bit_node(HeroDef& hero, int id) {
    for (const BitNode& b : kBitNodes)
        if (b.id == id) {
            // The node's value is not looked at: even a node holding 0 turns the bit on. To store
            // a cleared bit the node has to be left out, as the writer does.
            setbit(hero.bits, 0, b.bit, 1);
            return true;
        }
    return false;
}

ReloadNode* append(ReloadNode* parent, const char* name) { return AppendChild(parent, name); }

// Undoes the offsets that read_spells adds. Slot 3 with attack 5 and learned 1 is written as spell
// 3, attack 4, learnlev 0.
void write_spell_list(ReloadNode* lists, const HeroDef& hero, int l) {
    ReloadNode* list = AppendChildInt(lists, "list", l);
    AppendChildString(list, "name", hero.list_name[size_t(l)]);
    ReloadNode* spells = append(list, "spells");
    for (int s = 0; s < kHeroSpellSlots; ++s) {
        const HeroSpell& spell = hero.spell_lists[size_t(l)][size_t(s)];
        // Empty slots are dropped, yet the rest keep their places because each spell node carries
        // its slot number: with slots 0 and 7 filled, two nodes numbered 0 and 7 are written.
        if (spell.attack == 0) continue;
        ReloadNode* node = AppendChildInt(spells, "spell", s);
        AppendChildInt(node, "attack", int64_t(spell.attack) - 1);
        if (spell.learned == 0) append(node, "itemlearn");
        if (spell.learned >= 1) AppendChildInt(node, "learnlev", int64_t(spell.learned) - 1);
    }
    // The two markers stand for types 1 and 2. Any other type writes neither and is read back as
    // 0.
    if (hero.list_type[size_t(l)] == 1) append(list, "use_lmp");
    if (hero.list_type[size_t(l)] == 2) append(list, "random");
}

// The same menus go out whatever the hero holds, and read_battle_menus takes nothing from them, so
// a change here does not affect a reloaded definition.
void write_battle_menus(ReloadNode* parent) {
    ReloadNode* menus = append(parent, "battle_menus");
    append(AppendChild(AppendChildInt(menus, "menu", 0), "kind"), "weapon");
    // Menu 0 is the weapon, so the menu number runs one ahead of the list number it holds: menu 1
    // opens spell list 0.
    for (int l = 0; l < kHeroSpellLists; ++l)
        AppendChildInt(append(AppendChildInt(menus, "menu", l + 1), "kind"), "spells", l);
    // The 5 is a literal. It stays clear of the spell menus, which end at kHeroSpellLists, only
    // while that constant is at most 4.
    append(AppendChild(AppendChildInt(menus, "menu", 5), "kind"), "item");
}

// A multiplier is written unless it is 1.0 to four decimal places.
bool is_normal_multiplier(float m) { return std::floor(double(m) * 10000.0) == 10000.0; }

}  // namespace

// A stat without a "value" child becomes 0, whereas a stat with no node at all keeps what the
// array held. Callers that want a defined result fill the array first, as load_hero_from_reload
// does by clearing the hero.
void ReadStatsNode(ReloadNode* node, std::array<int32_t, kHeroStats>& stats) {
    each_numbered_child(node, idStat, "ReadStatsNode", "stats:/", kHeroStats, "ReadStatsNode: unknown stat id ", "",
                        [&](ReloadNode* c, size_t i) { stats[i] = child_int(c, idValue, 0); });
}

// Every stat is written, zeros too, so reading the node back sets the whole array whatever it held
// before. The inner call makes the numbered "stat" node and the outer one hangs its value below
// it.
void WriteStatsNode(ReloadNode* parent, const char* name, const std::array<int32_t, kHeroStats>& stats) {
    ReloadNode* node = append(parent, name);
    for (int i = 0; i < kHeroStats; ++i) AppendChildInt(AppendChildInt(node, "stat", i), "value", stats[size_t(i)]);
}

void write_pic_pal_node(ReloadNode* parent, const char* name, int32_t pic, int32_t pal) {
    ReloadNode* node = append(parent, name);
    AppendChildInt(node, "pic", pic);
    if (pal >= 0) AppendChildInt(node, "pal", pal);
}

void write_hand_point_node(ReloadNode* parent, const char* name, int32_t x, int32_t y) {
    ReloadNode* node = append(parent, name);
    AppendChildInt(node, "x", x);
    AppendChildInt(node, "y", y);
}

// Clearing comes before the null test, so a null node still gives an empty hero and no field of an
// earlier hero survives. Nothing depends on the order of the children.
void load_hero_from_reload(HeroDef& hero, ReloadNode* node) {
    ClearHeroDef(hero);
    if (!node) return;
    register_names(node->doc);
    // Set after ClearHeroDef so that the clear cannot overwrite it. The writer omits a negative
    // level, so -1 survives a save and a load.
    hero.def_level = -1;  // when the node has no "default_level"
    for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c)) {
        const int id = reload_node_id(c);
        switch (id) {
        case idName:
            hero.name = GetNodeString(c);
            // The limit is a child of the name node, not of the hero. It counts chars, and 0 or
            // less means no limit: with a limit of 3, "Robert" is cut to "Rob".
            hero.max_name_len = child_int(c, idMaxLen, 0);
            if (hero.max_name_len > 0 && hero.name.size() > size_t(hero.max_name_len))
                hero.name.resize(size_t(hero.max_name_len));
            break;
        case idAppearance:
            read_appearance(hero, c);
            break;
        case idDefaultLevel:
            hero.def_level = int32_t(GetNodeInt(c));
            break;
        case idDefaultWeapon:
            hero.def_weapon = int32_t(GetNodeInt(c));
            break;
        case idStatsAtZero:
            ReadStatsNode(c, hero.stats_at_zero);
            break;
        case idStatsAtMax:
            ReadStatsNode(c, hero.stats_at_max);
            break;
        case idBattleMenus:
            read_battle_menus(c);
            break;
        case idSpellLists:
            read_spell_lists(hero, c);
            break;
        case idElements:
            read_elements(hero, c);
            break;
        case idTags:
            read_tags(hero, c);
            break;
        default:
            // The bit nodes are direct children of the hero with no case of their own, so they are
            // tried here before the node is logged as unexpected.
            if (!read_bit_node(hero, id)) log_unexpected_node(kModule, __LINE__, "load_hero_from_reload", "parent:/", c);
        }
    }
    std::printf("Loaded hero from reload: %s\n", hero.name.c_str());
}

// The old children go first, because everything after this appends: without it a second save would
// leave two of each node. Nodes this routine does not write are dropped with them.
void save_hero_to_reload(const HeroDef& hero, ReloadNode* node) {
    if (!node) return;
    FreeChildren(node);
    ReloadNode* name = AppendChildString(node, "name", hero.name);
    // Hung below the name node, where the loader looks for it. A hero without a limit gets no node
    // and reads back as 0.
    if (hero.max_name_len > 0) AppendChildInt(name, "maxlen", hero.max_name_len);

    ReloadNode* appearance = append(node, "appearance");
    write_pic_pal_node(appearance, "walkabout", hero.walk_sprite, hero.walk_sprite_pal);
    write_pic_pal_node(appearance, "portrait", hero.portrait, hero.portrait_pal);
    write_pic_pal_node(appearance, "battle", hero.sprite, hero.sprite_pal);
    // write_pic_pal_node returns nothing, so the node it has just made is looked up again to put
    // the hand points inside it, where read_appearance expects them.
    ReloadNode* battle = FindChildByName(appearance, "battle");
    write_hand_point_node(battle, "hand_a", hero.hand_pos[0].x, hero.hand_pos[0].y);
    write_hand_point_node(battle, "hand_b", hero.hand_pos[1].x, hero.hand_pos[1].y);

    if (hero.def_level >= 0) AppendChildInt(node, "default_level", hero.def_level);
    AppendChildInt(node, "default_weapon", hero.def_weapon);
    WriteStatsNode(node, "stats_at_zero", hero.stats_at_zero);
    WriteStatsNode(node, "stats_at_max", hero.stats_at_max);
    write_battle_menus(node);

    ReloadNode* lists = append(node, "spell_lists");
    for (int l = 0; l < kHeroSpellLists; ++l) write_spell_list(lists, hero, l);

    ReloadNode* elements = append(node, "elements");
    for (int i = 0; i < kMaxElements; ++i) {
        // The test rounds down: 1.00005 gives 10000 and is left out as normal, but 0.99999 gives
        // 9999 and is written.
        const float m = hero.elementals[size_t(i)];
        if (!is_normal_multiplier(m)) AppendChildFloat(AppendChildInt(elements, "element", i), "damage", double(m));
    }

    for (const BitNode& b : kBitNodes)
        if (readbit(hero.bits, 0, b.bit)) append(node, b.name);

    ReloadNode* tags = append(node, "tags");
    // Tags of 0 or below are left out, so only positive tag numbers are kept by the tree form.
    for (const TagNode& t : kTagNodes)
        if (hero.*t.tag > 0) AppendChildInt(tags, t.name, hero.*t.tag);
}

// The hero is touched only once a matching node is found, so a false result leaves the caller's
// definition unchanged and a caller can fall back on what it already has.
bool load_hero_from_heroes_doc(HeroDef& hero, int n) {
    const std::string path = heroes_doc_path();
    if (!file_exists(path)) {
        debug_info("Lump does not exists " + path);
        return false;
    }
    ReloadDocument* doc = LoadDocument(path, 0);
    if (!doc) {
        debug_info("heroes.reld doc load failed");
        return false;
    }
    ReloadNode* root = GetRootNode(doc);
    if (!root) {
        debug_info("heroes.reld failed to get document root");
        FreeDocument(doc);
        return false;
    }
    // Needed before the loop, since the idHero test below works on registered ids.
    register_names(doc);
    bool found = false;
    for (ReloadNode* c = FirstChildNode(root); c; c = NextSiblingNode(c)) {
        if (reload_node_id(c) != idHero) {
            log_unexpected_node(kModule, __LINE__, "loadherodata", "heroes:/", c);
            continue;
        }
        // The highest hero number is itself valid, hence <=. The walk goes on after a match, so of
        // two nodes with the same number the last one wins. It does not mix with the first,
        // because each load clears the hero.
        if (n >= 0 && n <= gen[genMaxHero] && GetNodeInt(c) == n) {
            load_hero_from_reload(hero, c);
            found = true;
        }
    }
    FreeDocument(doc);
    return found;
}

void save_hero_to_heroes_doc(const HeroDef& hero, int n) {
    const std::string path = heroes_doc_path();
    // The whole document is asked for because it is written back to the same path: the other
    // heroes have to be in memory to go out again with the changed one.
    ReloadDocument* doc = file_exists(path) ? LoadDocument(path, LOAD_WHOLE_DOCUMENT) : nullptr;
    if (!doc) {
        debug_info("heroes doc not found, create it");
        doc = CreateDocument();
        if (!doc) return;
    }
    ReloadNode* root = GetRootNode(doc);
    if (!root) {
        root = CreateNode(doc, "heroes");
        SetRootNode(doc, root);
    }
    // Searches by name, so this path needs no registered ids. It stops at the first node with
    // number n, and a hero not found is appended after the existing ones.
    ReloadNode* node = FirstChildNode(root, "hero");
    while (node && GetNodeInt(node) != n) node = NextSiblingNode(node, "hero");
    if (!node) node = AppendChildInt(root, "hero", n);
    save_hero_to_reload(hero, node);
    SerializeBin(path, doc);
    FreeDocument(doc);
}
