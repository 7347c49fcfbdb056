// attacks.cpp
#include "gamedata/attacks.h"

#include <algorithm>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordfloats.h"
#include "gamedata/recordstrings.h"

namespace {

// Loads, saves and decodes attack records, each stored as two halves: one in the ".dt6" lump, the
// other in "attack.bin". A raw buffer joins them, with the "attack.bin" words starting at word 40,
// and the word numbers below index that buffer. LoadAttackData fills such a buffer and hands it to
// decode_attack_record, which spreads the words and bits over an AttackData. Saving works on raw
// words, so changes made to an AttackData reach the files only once they have been put into the
// buffer.
constexpr int kNewHalfWord = 40;       // raw word of "attack.bin" word 0
constexpr int kBitsWord = 20;          // the bit set of the first half
constexpr int kBits2Word = 65;         // the bit set of the second half
constexpr int kNameWord = 24;          // length; characters from 26
constexpr int kNameChars = 10;
constexpr int kCaptionWord = 37;
constexpr int kDescriptionWord = 73;
constexpr int kTextChars = 38;
constexpr int kFailCondsWord = 121;    // three words per element
constexpr int kWeaponWord = 313;       // picture + 1, palette, then the two handle points
constexpr int kTurnDelayWord = 319;
constexpr int kOldFailBit = 21;        // bit 21 + i from word 20: the old fail bit of element i
constexpr int kElementBits1 = 5;       // elements 0..15: bits 5..20 from word 20
constexpr int kElementBits2 = 80;      // elements 16..63: bits 80..127 from word 65

// Set once the upgrade has stored the elemental fail conditions.
constexpr int fixAttackElementFails = 17;

// Words outside the buffer read as 0, so a record stored with fewer words still decodes, its
// absent fields being zero.
int32_t word(const IntArray& buf, int w) { return w >= buf.lbound() && w <= buf.ubound() ? buf[w] : 0; }
// Here b may exceed 15, since a bit set runs on through the following words: bit 37 from word 20
// is bit 5 of word 22.
bool bit(const IntArray& buf, int w, int b) { return (word(buf, w + b / 16) >> (b % 16)) & 1; }

// Clamped because the count comes from game data while the element loop in decode_attack_record
// indexes fixed storage with it.
int element_count() { return std::clamp(gen[genNumElements], 0, kAttackElements); }

std::string dt6_lump() { return lump_path_anycase(lumpbase + ".dt6"); }
std::string attack_bin() { return game_lump_path("attack.bin"); }
// The stored record size is in bytes, two to a word.
int new_half_words() { return getbinsize(binATTACK) / 2; }

// Only negative numbers are turned away here; the upper end is not checked.
bool refused(const char* who, int n) {
    if (n >= 0) return false;
    debug(std::string(who) + ": invalid attack " + std::to_string(n));
    return true;
}

void zero(IntArray& buf, int first, int count) {
    for (int i = std::max(first, buf.lbound()); i < first + count && i <= buf.ubound(); ++i) buf[i] = 0;
}

// The halves read and written once the attack number is known to be good.
bool load_old_half(IntArray& buf, int n) { return loadrecord_file(buf, dt6_lump(), kAttackOldWords, n, true); }
// A stored size of zero words counts as a failed load, and the file is not touched.
bool load_new_half(IntArray& buf, int n) {
    const int words = new_half_words();
    return words > 0 && loadrecord_file(buf, attack_bin(), words, n, true);
}
void save_old_half(const IntArray& buf, int n) { storerecord_file(buf, dt6_lump(), kAttackOldWords, n); }
void save_new_half(const IntArray& buf, int n) {
    const int words = new_half_words();
    if (words > 0) storerecord_file(buf, attack_bin(), words, n);
}

// Room for both halves of either the stored or the current layout, zeroed.
IntArray raw_buffer() { return IntArray(0, binsize_ubound(binATTACK) + kNewHalfWord); }

// The second half goes through its own buffer because its words start at 0 in the file but at 40
// in raw. If that load fails, raw keeps its zeros there.
void load_record(IntArray& raw, int n) {
    raw = raw_buffer();
    load_old_half(raw, n);
    IntArray half(0, std::max(new_half_words() - 1, 0));
    if (load_new_half(half, n))
        for (int i = 0; i <= half.ubound(); ++i) raw[kNewHalfWord + i] = half[i];
}

// Five words in the order attack, rate, mode, value 1, value 2; four flags in word flags_word.
void decode_chain(const IntArray& raw, AttackChain& c, const int (&words)[5], int flags_word) {
    c.atk_id = word(raw, words[0]);
    c.rate = word(raw, words[1]);
    c.mode = word(raw, words[2]);
    c.val1 = word(raw, words[3]);
    c.val2 = word(raw, words[4]);
    c.must_know = bit(raw, flags_word, 0);
    c.no_delay = bit(raw, flags_word, 1);
    c.nonblocking = bit(raw, flags_word, 2);
    c.dont_retarget = bit(raw, flags_word, 3);
}

// Pairs a raw word with the field that takes it unchanged; values needing an offset, a bit test or
// two words are decoded separately.
struct PlainWord {
    int word;
    int32_t AttackData::*field;
};
constexpr PlainWord kPlainWords[] = {
    {0, &AttackData::picture},          {1, &AttackData::pal},
    {2, &AttackData::anim_pattern},     {3, &AttackData::target_class},
    {4, &AttackData::target_setting},   {5, &AttackData::damage_formula},
    {6, &AttackData::aim_formula},      {7, &AttackData::base_stat},
    {58, &AttackData::defence_stat},    {8, &AttackData::mp_cost},
    {9, &AttackData::hp_cost},          {10, &AttackData::money_cost},
    {11, &AttackData::extra_damage},    {14, &AttackData::attacker_anim},
    {15, &AttackData::attack_anim},     {16, &AttackData::attack_delay},
    {kTurnDelayWord, &AttackData::turn_delay},
    {17, &AttackData::hits},            {18, &AttackData::targ_stat},
    {19, &AttackData::prefer_targ},     {100, &AttackData::prefer_targ_stat},
    {36, &AttackData::caption_time},    {57, &AttackData::caption_delay},
    {99, &AttackData::sound_effect},    {117, &AttackData::learn_sound_effect},
    {118, &AttackData::transmog_enemy}, {119, &AttackData::transmog_hp},
    {120, &AttackData::transmog_stats},
};

// Position is the bit number in word 20, so reordering the entries changes the meaning of stored
// records.
constexpr bool AttackData::*kFlags[] = {
    &AttackData::cure_instead, &AttackData::divide_spread, &AttackData::absorb_damage,
    &AttackData::unreversable_picture, &AttackData::can_steal_item,
};

// Runs of AttackData::bits read from consecutive bits of one bit set.
struct BitRun {
    int first;  // index into bits
    int count;
    int word;   // the bit set's base word
    int bit;    // its first bit
};
// The second bit set needs two runs because its order differs from that of bits: indices 91 and 92
// come from bits 21 and 22, after the bits 0 to 20 that fill 93 to 113.
constexpr BitRun kBitRuns[] = {
    {atkbitNoTargetEnemy, 27, kBitsWord, 37},  // 64..90: bits 37..63 from word 20
    {atkbitWinAtOnce, 2, kBits2Word, 21},      // 91, 92
    {atkbitAffectedByMute, 21, kBits2Word, 0}, // 93..113
};

}  // namespace

// The buffer is cleared before the number is checked, so a refused call leaves zeros as well, not
// the previous record.
bool LoadOldAttackData(IntArray& buf, int n) {
    // A record past the end of the lump reads as zeros too.
    zero(buf, 0, kAttackOldWords);
    return !refused("LoadOldAttackData", n) && load_old_half(buf, n);
}

void SaveOldAttackData(const IntArray& buf, int n) {
    if (!refused("SaveOldAttackData", n)) save_old_half(buf, n);
}

bool LoadNewAttackData(IntArray& buf, int n) {
    // Only as many words as the file's record holds are cleared; a longer buffer keeps its tail.
    zero(buf, 0, new_half_words());
    return !refused("LoadNewAttackData", n) && load_new_half(buf, n);
}

void SaveNewAttackData(const IntArray& buf, int n) {
    if (!refused("SaveNewAttackData", n)) save_new_half(buf, n);
}

// Even when refused, raw comes back at full size and zeroed, so callers can index or decode it.
void LoadAttackRecord(IntArray& raw, int n) {
    if (refused("LoadAttackRecord", n)) {
        raw = raw_buffer();
        return;
    }
    load_record(raw, n);
}

void SaveAttackRecord(const IntArray& raw, int n) {
    if (refused("SaveAttackRecord", n)) return;
    save_old_half(raw, n);
    // Written with the stride the file is stored with: a record of another
    // size would land over its neighbours.
    const int words = new_half_words();
    if (words <= 0) return;
    IntArray half(0, words - 1);
    // Going through word() lets raw be shorter than the stored record; the words it lacks are
    // written as 0.
    for (int i = 0; i < words; ++i) half[i] = word(raw, kNewHalfWord + i);
    save_new_half(half, n);
}

// A refused number still decodes an all-zero record, and the id is set to n either way.
void LoadAttackData(AttackData& attack, int n) {
    IntArray raw;
    if (refused("LoadAttackData", n))
        raw = raw_buffer();
    else
        load_record(raw, n);
    decode_attack_record(raw, attack);
    attack.id = n;
}

void decode_attack_record(const IntArray& raw, AttackData& attack) {
    attack.name = read_word_string(raw, kNameWord, kNameChars, 1);
    attack.description = read_packed_string(raw, kDescriptionWord, kTextChars);
    attack.caption = read_packed_string(raw, kCaptionWord, kTextChars);
    for (const PlainWord& p : kPlainWords) attack.*p.field = word(raw, p.word);

    // The picture is stored plus one so that 0 can mean none: a stored 1 is picture 0, and without
    // a weapon both numbers become -1.
    attack.has_weapon_picture = word(raw, kWeaponWord) > 0;
    if (attack.has_weapon_picture) {
        attack.weapon_picture = word(raw, kWeaponWord) - 1;
        attack.weapon_pal = word(raw, kWeaponWord + 1);
        for (int h = 0; h < 2; ++h) {
            attack.weapon_handle[size_t(h)].x = word(raw, kWeaponWord + 2 + 2 * h);
            attack.weapon_handle[size_t(h)].y = word(raw, kWeaponWord + 3 + 2 * h);
        }
    } else {
        attack.weapon_picture = -1;
        attack.weapon_pal = -1;
    }

    for (int t = 0; t < 2; ++t) {
        AttackTagSet& s = attack.tagset[size_t(t)];
        s.tag = word(raw, 59 + 3 * t);
        s.when = word(raw, 60 + 3 * t);
        s.tagcheck = word(raw, 61 + 3 * t);
    }
    for (int k = 0; k < 3; ++k) attack.item[size_t(k)] = {word(raw, 93 + 2 * k), word(raw, 94 + 2 * k)};

    // The fix bit tells which form the game's files hold. When set, element i has its type at word
    // 121 + 3i and a float in the next two, so element 63 ends at word 312, just before the weapon
    // words. Otherwise the conditions are derived from the old fail bits.
    const bool stored_fails = get_fixbit(fixAttackElementFails);
    for (int i = 0; i < kAttackElements; ++i) {
        AttackElementFailCond& cond = attack.elemental_fail_conds[size_t(i)];
        if (stored_fails) {
            cond.type = word(raw, kFailCondsWord + 3 * i);
            cond.value = read_float_from_words(raw, kFailCondsWord + 3 * i + 1);
        } else {
            old_fail_condition(cond, raw, i);
        }
    }

    decode_chain(raw, attack.chain, {12, 13, 101, 102, 103}, 104);
    // Rate and mode are swapped in storage compared with the first chain, hence 107 before 106.
    decode_chain(raw, attack.elsechain, {105, 107, 106, 108, 109}, 110);
    decode_chain(raw, attack.insteadchain, {111, 113, 112, 114, 115}, 116);

    for (int f = 0; f < 5; ++f) attack.*kFlags[f] = bit(raw, kBitsWord, f);

    const int elements = element_count();
    // The elements straddle both bit sets: element 15 is bit 20 from word 20, while element 16 is
    // bit 80 from word 65, which is bit 0 of word 70.
    for (int i = 0; i < elements; ++i)
        attack.bits[size_t(atkbitElement + i)] =
            i < 16 ? bit(raw, kBitsWord, kElementBits1 + i) : bit(raw, kBits2Word, kElementBits2 + i - 16);
    for (const BitRun& r : kBitRuns)
        for (int k = 0; k < r.count; ++k) attack.bits[size_t(r.first + k)] = bit(raw, r.word, r.bit + k);
}

// Writes the three-word layout that decode_attack_record reads: the type, then the float's bit
// pattern across two words. The index is that of the type word, not the element number.
void encode_fail_condition(const AttackElementFailCond& cond, IntArray& raw, int index) {
    if (index >= raw.lbound() && index <= raw.ubound()) raw[index] = cond.type;
    write_int_to_words(raw, index + 1, float_bits(cond.value));
}

// Only the first 16 elements have an old bit; the rest get type 0. Element 3 tests bit 24 from
// word 20, which is bit 8 of word 21, and if set gets type 3 with value 1.0; elements 8 to 15 get
// type 5.
void old_fail_condition(AttackElementFailCond& cond, const IntArray& raw, int element) {
    if (element < 0 || element >= 16 || !bit(raw, kBitsWord, kOldFailBit + element)) {
        cond.type = 0;
        return;
    }
    cond.type = element < 8 ? 3 : 5;
    cond.value = 1.0f;
}
