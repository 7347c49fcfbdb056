// defaultpals.cpp
#include "gamedata/defaultpals.h"

#include <algorithm>
#include <string>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/enemies.h"
#include "gamedata/herodefs.h"
#include "gamedata/items.h"
#include "gamedata/lumpnames.h"
#include "presentation/palette16.h"

namespace {

constexpr int kAttackRecordBytes = 80;  // ".dt6"
constexpr int kNPCDefinitionsStart = 7; // the map's ".n" lump: definitions from byte 7, picture, palette first

// One sighting of a sprite set together with the palette it is shown in, the unit every record
// walker hands to Guess::set.
struct SpritePaletteUse {
    int32_t picture;  // sprite set
    int32_t palette;
};

// The records of one lump, read whole; words past its end read 0.
struct RecordLump {
    std::string bytes;
    int64_t record_bytes = 0;
    int64_t start = 0;

    // Counts whole records only, so a partial one at the end is left out: 67 bytes with start 7
    // and 30-byte records give (67 - 7) / 30 = 2. The size check also keeps a zero record size
    // from reaching the division.
    int64_t count() const {
        if (record_bytes <= 0 || int64_t(bytes.size()) <= start) return 0;
        return (int64_t(bytes.size()) - start) / record_bytes;
    }
    // Refuses a word that would lie past its own record, even when the lump goes on, so a short
    // record cannot read into its neighbour.
    int32_t word(int64_t record, int w) const {
        const int64_t at = start + record * record_bytes + 2 * int64_t(w);
        if (w < 0 || 2 * int64_t(w) + 2 > record_bytes || at < 0 || at + 2 > int64_t(bytes.size())) return 0;
        const auto lo = static_cast<uint8_t>(bytes[size_t(at)]);
        const auto hi = static_cast<uint8_t>(bytes[size_t(at) + 1]);
        // Words are stored low byte first and signed: bytes FF FF become -1, not 65535.
        return static_cast<int16_t>(lo | hi << 8);
    }
    SpritePaletteUse use(int64_t record, int w) const { return {word(record, w), word(record, w + 1)}; }
};

// A failed read leaves the bytes empty, so count() answers 0 and callers can loop without checking
// for an error.
RecordLump read_lump(const std::string& path, int64_t record_bytes, int64_t start = 0) {
    RecordLump lump;
    lump.record_bytes = record_bytes;
    lump.start = start;
    if (!read_file_bytes(lump_path_anycase(path), lump.bytes)) lump.bytes.clear();
    return lump;
}

// Records 0..the highest number in gen word `highest`, as far as the lump
// holds them: the loaders then read only records that are there.
int records_listed(const std::string& path, int64_t record_bytes, int highest) {
    const std::string found = lump_path_anycase(path);
    if (record_bytes <= 0 || !file_exists(found)) return 0;
    const int64_t in_lump = std::max<int64_t>(file_length(found), 0) / record_bytes;
    // The gen word holds the highest number, not a count, hence the + 1: with 9 there and 7 whole
    // records in the lump, the answer is min(10, 7) = 7.
    const int64_t listed = highest <= gen.ubound() ? int64_t(gen[highest]) + 1 : 0;
    return int(std::clamp<int64_t>(std::min(listed, in_lump), 0, INT32_MAX));
}

// Writes through to the caller's array, so it must not outlive that array. Pictures outside
// 0..highest are dropped here, which lets the walkers pass on record values unchecked.
struct Guess {
    IntArray& pals;
    int32_t highest;
    void set(const SpritePaletteUse& use) const {
        if (use.picture >= 0 && use.picture <= highest) pals[use.picture] = use.palette;
    }
};

// The heroes' battle sets (walkabouts false) or walkabouts, in either stored form.
void guess_heroes(const Guess& g, bool walkabouts) {
    for (int id = 0; id <= gen[genMaxHero]; ++id) {
        HeroDef hero;
        if (!loadherodata(hero, id)) continue;
        g.set(walkabouts ? SpritePaletteUse{hero.walk_sprite, hero.walk_sprite_pal}
                         : SpritePaletteUse{hero.sprite, hero.sprite_pal});
    }
}

// A map whose lump cannot be read has a count of 0 and adds nothing, and the walk goes on with the
// next map.
void guess_map_npcs(const Guess& g) {
    for (int map = 0; map <= gen[genMaxMap]; ++map) {
        const RecordLump npcs = read_lump(maplumpname(map, "n"), getbinsize(binN), kNPCDefinitionsStart);
        for (int64_t k = 0; k < npcs.count(); ++k) g.set(npcs.use(k, 0));
    }
}

}  // namespace

void load_default_pals(int32_t sprtype, IntArray& pals, int32_t highest) {
    if (!read_default_pals(sprtype, pals, highest)) guess_default_pals(sprtype, pals, highest);
}

void guess_default_pals(int32_t sprtype, IntArray& pals, int32_t highest) {
    // An array that already covers 0..highest keeps its bounds, and its elements above highest are
    // not touched.
    if (pals.lbound() > 0 || pals.ubound() < highest) pals.redim(std::min(pals.lbound(), 0), highest);
    // Clearing comes before the walk because sets that no record shows must end up as 0.
    for (int32_t i = 0; i <= highest; ++i) pals[i] = 0;
    const Guess g{pals, highest};
    switch (sprtype) {
    case 0:
        guess_heroes(g, false);
        break;
    case 1:
    case 2:
    case 3: {
        const int count = records_listed(lumpbase + ".dt1", getbinsize(binDT1), genMaxEnemy);
        for (int id = 0; id < count; ++id) {
            EnemyDef enemy;
            // Picture sizes count from 0 and sprite types from 1, so an enemy of size 2 counts for
            // type 3 alone. The false argument reads the game's own lump, not the working copy.
            if (load_enemy_data(enemy, id, false) && enemy.size + 1 == sprtype) g.set({enemy.pic, enemy.pal});
        }
        break;
    }
    // Heroes go first, so where a hero and an NPC share a picture the NPC's palette stays.
    case 4:
        guess_heroes(g, true);
        guess_map_npcs(g);
        break;
    case 5: {
        const int count = records_listed(lumpbase + ".itm", getbinsize(binITM), genMaxItem);
        // One buffer serves all items; the load result is tested before any word of it is used.
        ItemRecord item;
        for (int id = 0; id < count; ++id)
            if (loaditemdata(item, id) && item[kItemEquipSlotWord] == 1)
                g.set({item[kItemWeaponPictureWord], item[kItemWeaponPictureWord + 1]});
        break;
    }
    case 6: {
        const int count = records_listed(lumpbase + ".dt6", kAttackRecordBytes, genMaxAttack);
        IntArray attack(0, kAttackOldWords - 1);
        for (int id = 0; id < count; ++id)
            if (LoadOldAttackData(attack, id)) g.set({attack[0], attack[1]});  // picture, palette
        break;
    }
    // Any other sprite type leaves the elements at 0.
    default:
        break;
    }
}
