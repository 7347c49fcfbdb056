// recordnames.cpp
#include "gamedata/recordnames.h"

#include <algorithm>
#include <vector>

#include "foundation/boundedarray.h"
#include "foundation/bytepacking.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/enemies.h"
#include "gamedata/formations.h"
#include "gamedata/herodefs.h"
#include "gamedata/items.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordstrings.h"

namespace {

// Fetches one text at a time by loading a single record into a temporary buffer and decoding the
// counted string inside it. Texts with one character per word go through read_record_string, and
// the packed song and sound effect names through sound_name. Map names are decoded in place, while
// attack captions and hero names rely on the loaders of their own records. The formation list is
// built on top of the enemy names, so it reads one record for each different enemy.
constexpr int kAttackRecordBytes = 80;  // the ".dt6" half
constexpr int kAttackNameWord = 24;     // then a skipped word, then the characters
constexpr int kAttackNameChars = 10;
// Lies beyond the 40 words of the ".dt6" half, which is why the caption needs the joined record
// from LoadAttackRecord.
constexpr int kAttackCaptionWord = 73;
constexpr int kAttackCaptionChars = 38;
constexpr int kShopRecordBytes = 40;
constexpr int kShopNameChars = 15;
constexpr int kMapNameWords = 40;
constexpr int kMapNameChars = 39;
constexpr int kSoundNameChars = 30;

std::string lump(const char* extension) { return lump_path_anycase(lumpbase + extension); }

// Returns true, after logging, when the caller has to give up.
bool refused(const char* who, int n) {
    if (n >= 0) return false;
    debug(std::string(who) + ": invalid record " + std::to_string(n));
    return true;
}

// The packed name at word 0 of a record of this program's size.
std::string sound_name(const char* file, int index, int n) {
    const int words = curbinsize(index) / 2;
    IntArray buf(0, words - 1);
    if (!loadrecord_file(buf, game_lump_path(file), words, n, true)) return "";
    return read_packed_string(buf, 0, kSoundNameChars);
}

}  // namespace

std::string read_record_string(int record, const std::string& file, int size, int offset, int maximum, int gap) {
    // Sizes are in bytes and buffers in words, so an 80-byte record fills elements 0 to 39. A size
    // below 2 leaves no words and gives the empty text.
    const int words = size / 2;
    if (record < 0 || words <= 0) return "";
    IntArray buf(0, words - 1);
    if (!loadrecord_file(buf, lump_path_anycase(file), words, record, true)) return "";
    return read_word_string(buf, offset, maximum, gap);
}

std::string read_attack_name(int n) {
    // The gap of 1 puts the length in word 24 and the characters in words 26 to 35.
    return read_record_string(n, lump(".dt6"), kAttackRecordBytes, kAttackNameWord, kAttackNameChars, 1);
}

std::string read_attack_caption(int n) {
    if (refused("read_attack_caption", n)) return "";
    IntArray raw;
    LoadAttackRecord(raw, n);
    return read_packed_string(raw, kAttackCaptionWord, kAttackCaptionChars);
}

std::string read_enemy_name(int n) { return read_record_string(n, lump(".dt1"), getbinsize(binDT1), 0, kEnemyNameChars); }

std::string read_item_name(int n) {
    return read_record_string(n, lump(".itm"), getbinsize(binITM), kItemNameWord, kItemNameChars);
}

std::string read_item_description(int n) {
    return read_record_string(n, lump(".itm"), getbinsize(binITM), kItemDescriptionWord, kItemDescriptionChars);
}

std::string read_shop_name(int n) { return read_record_string(n, lump(".sho"), kShopRecordBytes, 0, kShopNameChars); }

std::string get_map_name(int n) {
    if (refused("get_map_name", n)) return "";
    IntArray buf(0, kMapNameWords - 1);
    if (!loadrecord_file(buf, lump(".mn"), kMapNameWords, n, true)) return "";
    // Only the low byte of the first word is the length; a value of 200 is cut to 39. The string
    // gets its size here because words_to_str is passed no separate count.
    std::string name(size_t(std::min(buf[0] & 0xFF, kMapNameChars)), '\0');
    words_to_str(buf, 1, name);
    return name;
}

std::string get_song_name(int n, bool prefix) {
    // Tested before refused, so the value for no song is not logged as an invalid record.
    if (n == -1) return "-none-";
    // Built before the check, so a refused number still shows with the prefix: -5 gives "-5 ".
    const std::string number = prefix ? std::to_string(n) + " " : "";
    if (refused("get_song_name", n)) return number;
    return number + sound_name("songdata.bin", binSONGDATA, n);
}

std::string get_sfx_name(int n) {
    if (refused("get_sfx_name", n)) return "";
    return sound_name("sfxdata.bin", binSFXDATA, n);
}

std::string get_hero_name(int n) {
    if (n < 0) return "";
    HeroDef hero;
    loadherodata(hero, n);
    return hero.name;
}

std::string formation_enemy_list(const Formation& formation) {
    struct Entry {
        int32_t enemy;
        int count;
    };
    std::vector<Entry> entries;
    for (const FormationSlot& slot : formation.slots) {
        // A negative id marks an empty slot.
        if (slot.id < 0) continue;
        // Searching the list built so far keeps the enemies in the order of their first slots.
        // Slots 4, -1, 7, 4 give enemy 4 twice, then enemy 7 once.
        auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.enemy == slot.id; });
        if (same != entries.end())
            ++same->count;
        else
            entries.push_back({slot.id, 1});
    }
    std::string list;
    for (const Entry& e : entries) {
        // Comparing addresses finds the first entry, which gets no blank in front.
        if (&e != &entries.front()) list += ' ';
        std::string name = read_enemy_name(e.enemy);
        // Blanks separate the entries, so a name must not contain its own: "Fire Imp" twice
        // becomes "FireImp*2".
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        list += name;
        if (e.count != 1) {
            list += '*';
            list += std::to_string(e.count);
        }
    }
    return list;
}
