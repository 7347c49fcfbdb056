// herodefs.cpp
#include "gamedata/herodefs.h"

#include <algorithm>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filefields.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/herotree.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordfloats.h"
#include "gamedata/recordstrings.h"

namespace {

// Word numbers of the ".dt0" record.
constexpr int kNameWord = 0;            // length, then 16 characters
constexpr int kPicturesWord = 17;       // battle picture, palette, walkabout picture, palette
constexpr int kDefLevelWord = 21;
constexpr int kDefWeaponWord = 22;
constexpr int kStatsWord = 23;          // (at zero, at max) pairs
// List 1 slot 3 has its attack at 47 + 48 + 6 = 101. The four lists end at word 238, just before
// the portrait.
constexpr int kSpellsWord = 47;         // list l slot s: 47 + 48l + 2s (attack), + 1 (learn)
constexpr int kPortraitWord = 239;
constexpr int kBitsWord = 240;          // three words
constexpr int kListNamesWord = 243;     // list l: length at 243 + 11l, then 10 characters
constexpr int kPortraitPalWord = 287;
constexpr int kListTypesWord = 288;
constexpr int kTagsWord = 292;          // have-hero, alive, leader, active
constexpr int kMaxNameLenWord = 296;
constexpr int kHandPointsWord = 297;    // A x, A y, B x, B y
// 64 elements of two words fill 301..428, the end of the record this program writes.
constexpr int kElementalsWord = 301;    // from byte 602: a float in two words per element
constexpr int kRecordWords = 429;       // the 858-byte record this program writes

// Set once the upgrade has stored the elementals as floats.
constexpr int fixHeroElementals = 15;

// Words per stored record; records lie 2 * this apart, as the record layer reads them.
int stored_words() { return getbinsize(binDT0) / 2; }

// The clamp keeps loops over the elements inside the 64 floats of HeroDef, whatever the game data
// says.
int element_count() { return std::clamp(gen[genNumElements], 0, kMaxElements); }

std::string dt0_lump() { return lump_path_anycase(lumpbase + ".dt0"); }

// Words past the end of the buffer read as 0, so a short buffer needs no checks at the calls.
int32_t word(const IntArray& buf, int w) { return w <= buf.ubound() ? buf[w] : 0; }

// The tags and the settings one word each, in record order.
struct WordField {
    int word;
    int32_t HeroDef::*field;
};
// Loading and saving both walk this table, so a field added here is handled in both directions.
constexpr WordField kWordFields[] = {
    {kPicturesWord, &HeroDef::sprite},         {kPicturesWord + 1, &HeroDef::sprite_pal},
    {kPicturesWord + 2, &HeroDef::walk_sprite}, {kPicturesWord + 3, &HeroDef::walk_sprite_pal},
    {kDefLevelWord, &HeroDef::def_level},      {kDefWeaponWord, &HeroDef::def_weapon},
    {kPortraitWord, &HeroDef::portrait},       {kPortraitPalWord, &HeroDef::portrait_pal},
    {kTagsWord, &HeroDef::have_tag},           {kTagsWord + 1, &HeroDef::alive_tag},
    {kTagsWord + 2, &HeroDef::leader_tag},     {kTagsWord + 3, &HeroDef::active_tag},
    {kMaxNameLenWord, &HeroDef::max_name_len},
};

int spell_word(int list, int slot) { return kSpellsWord + 48 * list + 2 * slot; }

// One 16-bit word at the current position, then the next.
int32_t next_short(File* f) { return read_short(f, -1); }

}  // namespace

void ClearHeroDef(HeroDef& hero) { hero = HeroDef{}; }

// Fills the definition from one record buffer. Elementals the stored record does not hold, or past
// the game's element count, keep the values they had: a record of 320 words gives elements 0 to 8
// at most, as element 9 would need words 319 and 320.
bool load_hero_from_old_dt0(const std::string& path, HeroDef& hero, int n) {
    // The limit comes from gen, so the general game data must be loaded before any hero.
    if (n < 0 || n > gen[genMaxHero]) {
        debug("load_hero_from_old_dt0: fail on record:" + std::to_string(n));
        return false;
    }
    const int words = stored_words();
    IntArray buf(0, binsize_ubound(binDT0));
    // Nothing in hero has been touched up to here, which is what lets a failed read leave the
    // definition intact.
    if (words <= 0 || !loadrecord_file(buf, lump_path_anycase(path), words, n, false)) return false;

    hero.name = read_word_string(buf, kNameWord, kHeroNameChars);
    for (const WordField& f : kWordFields) hero.*f.field = word(buf, f.word);
    for (int i = 0; i < kHeroStats; ++i) {
        hero.stats_at_zero[size_t(i)] = word(buf, kStatsWord + 2 * i);
        hero.stats_at_max[size_t(i)] = word(buf, kStatsWord + 2 * i + 1);
    }
    for (int l = 0; l < kHeroSpellLists; ++l) {
        for (int s = 0; s < kHeroSpellSlots; ++s) {
            HeroSpell& spell = hero.spell_lists[size_t(l)][size_t(s)];
            spell.attack = word(buf, spell_word(l, s));
            spell.learned = word(buf, spell_word(l, s) + 1);
        }
        hero.list_name[size_t(l)] = read_word_string(buf, kListNamesWord + 11 * l, kHeroListNameChars);
        hero.list_type[size_t(l)] = word(buf, kListTypesWord + l);
    }
    for (int w = 0; w < 3; ++w) hero.bits[w] = word(buf, kBitsWord + w);
    for (int f = 0; f < 2; ++f) {
        hero.hand_pos[size_t(f)].x = word(buf, kHandPointsWord + 2 * f);
        hero.hand_pos[size_t(f)].y = word(buf, kHandPointsWord + 2 * f + 1);
    }
    // A float lying past the stored record would be the next hero's bytes.
    for (int i = 0; i < element_count() && kElementalsWord + 2 * i + 1 < words; ++i)
        hero.elementals[size_t(i)] = read_float_from_words(buf, kElementalsWord + 2 * i);
    return true;
}

// Builds a full 429-word record in memory, then writes as much of it as the stored record size
// allows. Failures are logged and not reported to the caller.
void save_hero_as_old_dt0(const std::string& path, const HeroDef& hero, int n) {
    if (n < 0) {
        debug("save_hero_as_old_dt0: invalid record: " + std::to_string(n));
        return;
    }
    // Offsets use the stored size, not the 858 bytes built below. With 900-byte records hero 2
    // starts at byte 1800 and the last 42 bytes of its record are left alone.
    const int64_t stored = 2 * int64_t(stored_words());
    const std::string found = lump_path_anycase(path);
    File* f = open_file(found, ACCESS_READ_WRITE, FILE_CREATE);
    if (!f) {
        debug("save_hero_as_old_dt0: could not open " + found);
        return;
    }
    IntArray buf(0, kRecordWords - 1);
    write_word_string(hero.name, buf, kNameWord, kHeroNameChars);
    for (const WordField& w : kWordFields) buf[w.word] = hero.*w.field;
    for (int i = 0; i < kHeroStats; ++i) {
        buf[kStatsWord + 2 * i] = hero.stats_at_zero[size_t(i)];
        buf[kStatsWord + 2 * i + 1] = hero.stats_at_max[size_t(i)];
    }
    for (int l = 0; l < kHeroSpellLists; ++l) {
        for (int s = 0; s < kHeroSpellSlots; ++s) {
            buf[spell_word(l, s)] = hero.spell_lists[size_t(l)][size_t(s)].attack;
            buf[spell_word(l, s) + 1] = hero.spell_lists[size_t(l)][size_t(s)].learned;
        }
        write_word_string(hero.list_name[size_t(l)], buf, kListNamesWord + 11 * l, kHeroListNameChars);
        buf[kListTypesWord + l] = hero.list_type[size_t(l)];
    }
    // The set may have been resized by a caller; words it lacks are written as 0.
    for (int w = 0; w < 3; ++w) buf[kBitsWord + w] = w <= hero.bits.ubound() ? hero.bits[w] : 0;
    for (int h = 0; h < 2; ++h) {
        buf[kHandPointsWord + 2 * h] = hero.hand_pos[size_t(h)].x;
        buf[kHandPointsWord + 2 * h + 1] = hero.hand_pos[size_t(h)].y;
    }
    // Only a log entry: the elementals are still written as floats below.
    if (!get_fixbit(fixHeroElementals))
        debug("possible corruption: tried to save hero data with fixHeroElementals=0");
    for (int i = 0; i < kMaxElements; ++i) {
        // Slots past the game's element count get 1.0, the value of a cleared definition, and not
        // whatever the definition holds there.
        const float m = i < element_count() ? hero.elementals[size_t(i)] : 1.0f;
        write_int_to_words(buf, kElementalsWord + 2 * i, float_bits(m));
    }

    // In place, no further than the stored record: the rest of a longer record stays.
    const int64_t bytes = std::min<int64_t>(stored, 2 * kRecordWords);
    // A size below zero would become a huge size_t, hence the lower bound of 0.
    std::vector<unsigned char> out(size_t(std::max<int64_t>(bytes, 0)));
    // Low byte first: byte 5 is the high byte of word 2. The unsigned cast makes -1 come out as FF
    // FF.
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<unsigned char>(uint32_t(buf[int(k / 2)]) >> (k % 2 ? 8 : 0));
    // The 64-bit stored size makes the whole offset 64-bit. A partial write counts as a failure
    // too.
    if (!out.empty() &&
        (!file_seek(f, n * stored) || file_write(f, out.data(), int64_t(out.size())) != int64_t(out.size())))
        debug("save_hero_as_old_dt0: could not write hero " + std::to_string(n) + " to " + found);
    close_file(f);
}

// The order matters: the record is read second so that its fields replace those of the tree, while
// what only the tree holds stays.
bool loadherodata(HeroDef& hero, int n) {
    const bool from_tree = load_hero_from_heroes_doc(hero, n);
    const std::string dt0 = dt0_lump();
    debug_info("falling back to " + dt0 + " slot " + std::to_string(n));
    // Called on a line of its own because || between the two calls would skip the record once the
    // tree had succeeded.
    const bool from_dt0 = load_hero_from_old_dt0(dt0, hero, n);
    return from_tree || from_dt0;
}

void saveherodata(const HeroDef& hero, int n) {
    // The tree is written even when this write fails. A negative number is logged in here and then
    // kept from the tree by the test below.
    save_hero_as_old_dt0(dt0_lump(), hero, n);
    if (n >= 0) save_hero_to_heroes_doc(hero, n);
}

// Fetches a single word without loading the whole definition. There is no check against the
// highest hero number; a record past the end of the file fails to read and gives 0.
int32_t read_hero_hand_point(int n, int frame, bool y) {
    if (n < 0 || frame < 0 || frame > 1) return 0;
    File* f = open_file(dt0_lump(), ACCESS_READ);
    if (!f) return 0;
    // Frame 1 with y true is word 297 + 2 + 1 = 300.
    const int w = kHandPointsWord + 2 * frame + (y ? 1 : 0);
    uint8_t bytes[2] = {};
    // For hero 2 with records of 429 words, word 300 lies at byte 2 * 858 + 600 = 2316.
    const bool got = file_seek(f, int64_t(n) * 2 * stored_words() + 2 * w) && file_read(f, bytes, 2) == 2;
    close_file(f);
    // Through int16_t the sign survives: bytes FF FF give -1, not 65535.
    return got ? int16_t(uint16_t(bytes[0] | bytes[1] << 8)) : 0;
}

// The caller must have placed the file at the first pair. The two values of a stat lie side by
// side, so the reads alternate between the arrays, 48 bytes in all.
void read_stat_pairs(File* f, std::array<int32_t, kHeroStats>& at_zero, std::array<int32_t, kHeroStats>& at_max) {
    for (int i = 0; i < kHeroStats; ++i) {
        at_zero[size_t(i)] = next_short(f);
        at_max[size_t(i)] = next_short(f);
    }
}

// Must keep the same alternating order as read_stat_pairs, or the values would come back in the
// wrong array.
void write_stat_pairs(File* f, const std::array<int32_t, kHeroStats>& at_zero,
                      const std::array<int32_t, kHeroStats>& at_max) {
    for (int i = 0; i < kHeroStats; ++i) {
        write_short(f, -1, at_zero[size_t(i)]);
        write_short(f, -1, at_max[size_t(i)]);
    }
}

// With a null array the file position does not move: the 24 bytes are not skipped.
void read_stat_words(File* f, std::array<int32_t, kHeroStats>* stats) {
    if (!stats) return;
    for (int32_t& s : *stats) s = next_short(f);
}

// Nothing is written for a null array, not even zeros, so a reader of that data has to pass null
// at the same place to stay in step.
void write_stat_words(File* f, const std::array<int32_t, kHeroStats>* stats) {
    if (!stats) return;
    for (int32_t s : *stats) write_short(f, -1, s);
}
