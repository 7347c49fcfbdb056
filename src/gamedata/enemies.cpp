// enemies.cpp
#include "gamedata/enemies.h"

#include <algorithm>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/elementals.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordfloats.h"
#include "gamedata/recordstrings.h"

namespace {

constexpr int kNameWord = 0;
constexpr int kPaletteWord = 54;
// Bits 0 to 31 of the same set are the old weak, strong and absorb bits that
// enemy_elemental_from_bits reads, so the flags must keep clear of them.
constexpr int kFlagsWord = 74;       // the flags are bits 54..64 of the set based here
constexpr int kFirstFlagBit = 54;
constexpr int kElementalsWord = 239; // element i: a float in words 239 + 2i, 240 + 2i
constexpr int kOldListElements = 8;  // per-element lists: the first 8 lie apart from the rest

// Set once the upgrade has stored the enemies' elementals as floats.
constexpr int fixEnemyElementals = 18;

// The clamp keeps the element loops inside the fixed kMaxElements arrays whatever the general data
// holds.
int element_count() { return std::clamp(gen[genNumElements], 0, kMaxElements); }

// Element 7 is at word 90 and element 8 jumps to 183, because words 91 and up hold other fields.
// The counterattack list below splits the same way, from 114 to 127.
int spawn_word(int element) { return element < kOldListElements ? 83 + element : 175 + element; }
int counter_word(int element) { return element < kOldListElements ? 107 + element : 119 + element; }

int stored_words() { return getbinsize(binDT1) / 2; }
IntArray raw_record() { return IntArray(0, binsize_ubound(binDT1)); }

// True means the number is negative and has been logged; the caller must then leave the file
// alone.
bool refused(const char* who, int n) {
    if (n >= 0) return false;
    debug(std::string(who) + ": invalid enemy " + std::to_string(n));
    return true;
}

// The array is replaced before reading, so nothing of the caller's earlier record remains. The
// warn flag is off when saving, where a record not yet in the file is normal.
bool read_record(IntArray& raw, int n, bool working_copy, bool warn) {
    raw = raw_record();
    return loadrecord_file(raw, enemy_file(working_copy), stored_words(), n, warn);
}

// Record size comes from the game's settings, so a word may lie past the end: reading it gives 0,
// and put drops the write. Only the upper bound is checked, so w must not be negative.
int32_t word(const IntArray& buf, int w) { return w <= buf.ubound() ? buf[w] : 0; }
void put(IntArray& buf, int w, int32_t value) {
    if (w <= buf.ubound()) buf[w] = value;
}

// Every field held in one word of its own, with that word: the same walk
// decodes and encodes.
template <typename Def, typename Visit>
void each_word_field(Def& e, Visit&& visit) {
    visit(17, e.steal.thievability);
    visit(18, e.steal.item);
    visit(19, e.steal.item_rate);
    visit(20, e.steal.rare_item);
    visit(21, e.steal.rare_item_rate);
    visit(56, e.reward.gold);
    visit(57, e.reward.exper);
    visit(58, e.reward.item);
    visit(59, e.reward.item_rate);
    visit(60, e.reward.rare_item);
    visit(61, e.reward.rare_item_rate);
    visit(22, e.dissolve);
    visit(23, e.dissolve_length);
    visit(24, e.death_sound);
    visit(25, e.cursor_offset_x);
    visit(26, e.cursor_offset_y);
    visit(53, e.pic);
    visit(kPaletteWord, e.pal);
    visit(55, e.size);
    for (int i = 0; i < kHeroStats; ++i) visit(62 + i, e.stat[size_t(i)]);
    visit(91, e.spawn.how_many);
    visit(79, e.spawn.on_death);
    visit(80, e.spawn.non_elemental_death);
    visit(81, e.spawn.when_alone);
    visit(82, e.spawn.non_elemental_hit);
    for (int i = 0; i < kEnemyAttacks; ++i) {
        visit(92 + i, e.regular_ai[size_t(i)]);
        visit(97 + i, e.desperation_ai[size_t(i)]);
        visit(102 + i, e.alone_ai[size_t(i)]);
    }
    for (int i = 0; i < kHeroStats; ++i) visit(115 + i, e.stat_counter_attack[size_t(i)]);
    visit(367, e.death_attack);
}

// The visitor gets the flag's number counted from kFirstFlagBit: number 0 is bit 54 and number 10
// is bit 64. As with the word fields, one list serves both directions, so a flag added here is
// both loaded and saved.
template <typename Def, typename Visit>
void each_flag(Def& e, Visit&& visit) {
    visit(0, e.harmed_by_cure);
    visit(1, e.mp_idle);
    visit(2, e.is_boss);
    visit(3, e.unescapable);
    visit(4, e.die_without_boss);
    visit(5, e.flee_instead_of_die);
    visit(6, e.enemy_untargetable);
    visit(7, e.hero_untargetable);
    visit(8, e.death_unneeded);
    visit(9, e.never_flinch);
    visit(10, e.ignore_for_alone);
}

void decode(const IntArray& raw, EnemyDef& e) {
    e.name = read_word_string(raw, kNameWord, kEnemyNameChars);
    each_word_field(e, [&](int w, int32_t& v) { v = word(raw, w); });
    each_flag(e, [&](int k, bool& f) { f = readbit(raw, kFlagsWord, kFirstFlagBit + k); });
    // Only the elements the game uses are filled in; entries of e beyond that count keep what they
    // held before.
    const int elements = element_count();
    // Until this bit is set the float words are not in use, and each multiplier is worked out from
    // the old bits: weak with absorb, for example, gives -2.0.
    const bool stored = get_fixbit(fixEnemyElementals);
    for (int i = 0; i < elements; ++i) {
        e.elementals[size_t(i)] =
            stored ? read_float_from_words(raw, kElementalsWord + 2 * i) : enemy_elemental_from_bits(raw, i);
        e.spawn.elemental_hit[size_t(i)] = word(raw, spawn_word(i));
        e.elem_counter_attack[size_t(i)] = word(raw, counter_word(i));
    }
}

// Changes only the words and bits the definition covers, so raw must already hold the stored
// record or zeros.
void encode(const EnemyDef& e, IntArray& raw) {
    write_word_string(e.name, raw, kNameWord, kEnemyNameChars);
    each_word_field(e, [&](int w, int32_t v) { put(raw, w, v); });
    each_flag(e, [&](int k, bool f) { setbit(raw, kFlagsWord, kFirstFlagBit + k, f); });
    const int elements = element_count();
    // Unlike decode, this runs over all kMaxElements: slots past the game's element count are
    // reset to no spawn, no counterattack and a neutral multiplier of 1.0.
    for (int i = 0; i < kMaxElements; ++i) {
        const bool real = i < elements;
        put(raw, spawn_word(i), real ? e.spawn.elemental_hit[size_t(i)] : 0);
        put(raw, counter_word(i), real ? e.elem_counter_attack[size_t(i)] : 0);
        // The float's bit pattern is stored as an integer split over two words, hence the step of
        // 2 per element.
        write_int_to_words(raw, kElementalsWord + 2 * i, float_bits(real ? e.elementals[size_t(i)] : 1.0f));
    }
}

}  // namespace

// Loading and saving both get their path here, so the same working_copy value must be used to read
// back what was written.
std::string enemy_file(bool working_copy) {
    return working_copy ? tmpdir + "dt1.tmp" : lump_path_anycase(lumpbase + ".dt1");
}

void ClearEnemyDef(EnemyDef& enemy) { enemy = EnemyDef{}; }

// A blank record is not all zeros: the palette is -1, and each multiplier is 1.0 because a stored
// 0.0 would cancel the element's damage.
void clear_enemy_record(IntArray& raw) {
    raw = raw_record();
    put(raw, kPaletteWord, -1);
    for (int i = 0; i < kMaxElements; ++i) write_int_to_words(raw, kElementalsWord + 2 * i, float_bits(1.0f));
}

// For a negative number raw still becomes a fresh record of full size, so the caller can index it
// after a false result.
bool load_enemy_record(IntArray& raw, int n, bool working_copy) {
    if (refused("load_enemy_record", n)) {
        raw = raw_record();
        return false;
    }
    return read_record(raw, n, working_copy, true);
}

// Stores raw as given, with no merging; save_enemy_data is the one that keeps words its definition
// does not know.
void save_enemy_record(const IntArray& raw, int n, bool working_copy) {
    if (refused("save_enemy_record", n)) return;
    storerecord_file(raw, enemy_file(working_copy), stored_words(), n);
}

bool load_enemy_data(EnemyDef& enemy, int n, bool working_copy) {
    IntArray raw;
    bool read = false;
    if (refused("load_enemy_data", n))
        raw = raw_record();
    else
        read = read_record(raw, n, working_copy, true);
    // Decoding happens even when nothing was read, so enemy is overwritten in either case and only
    // the result tells whether the record was there.
    decode(raw, enemy);
    return read;
}

void save_enemy_data(const EnemyDef& enemy, int n, bool working_copy) {
    if (refused("save_enemy_data", n)) return;
    // Over the stored record, so that what the definition does not hold stays;
    // a record not yet in the file starts from zeroes.
    IntArray raw;
    // The result is ignored on purpose, as a failed read simply means encoding over a fresh
    // record. The read must come before encode, which would otherwise be overwritten.
    read_record(raw, n, working_copy, false);
    encode(enemy, raw);
    storerecord_file(raw, enemy_file(working_copy), stored_words(), n);
}
