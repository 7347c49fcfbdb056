// globalstrings.cpp
#include "gamedata/globalstrings.h"

#include <algorithm>
#include <cstdint>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"

namespace {

// One length byte and ten characters; a longer text takes the bytes of the entries after it.
constexpr int64_t kEntryBytes = 11;
constexpr int kStatNameChars = 10;
constexpr int kElementNameChars = 14;
// The step of two leaves room for a length byte and 14 characters, 15 bytes of the 22. Element 63
// lies at entry 300.
constexpr int kElementNamesEntry = 174;  // element i: entry 174 + 2i
constexpr int kOldElementNamesEntry = 17; // elements 0..7: entry 17 + i
constexpr int kOldElements = 8;
constexpr int kEnemyTypeElements = 16;    // elements 8..15 are named after enemy types

struct StatName {
    int entry;
    const char* fallback;
};
// Indexed by stat number, so the order here is the order of statnames; the entry numbers follow no
// such order. Stat 4, "Def", is entry 5.
constexpr std::array<StatName, kHeroStats> kStatNames = {{
    {0, "HP"}, {1, "MP"}, {2, "Atk"}, {3, "Aim"}, {5, "Def"}, {6, "Dog"},
    {29, "Mag"}, {30, "Wil"}, {8, "Speed"}, {7, "Counter"}, {31, "Focus"}, {4, "HitX"},
}};

std::array<std::string, kHeroStats> default_stat_names() {
    std::array<std::string, kHeroStats> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = kStatNames[i].fallback;
    return names;
}

}  // namespace

std::string global_strings;
std::array<std::string, kHeroStats> statnames = default_stat_names();

void load_global_strings() {
    std::string bytes;
    if (read_file_bytes(lump_path_anycase(lumpbase + ".stt"), bytes) && !bytes.empty())
        global_strings = std::move(bytes);
}

std::string read_global_string(int n, const std::string& default_text, int maximum) {
    const int64_t at = kEntryBytes * n;
    // The length byte and one more byte must exist: entry 2 starts at byte 22 and needs 24 bytes.
    // An entry that is there with length 0 gives an empty text, not the default.
    if (n < 0 || int64_t(global_strings.size()) < at + 2) return default_text;
    // Read as unsigned, or a length above 127 would turn negative. A text running past the end of
    // the strings is cut there by substr.
    const int length = std::min<int>(static_cast<unsigned char>(global_strings[size_t(at)]), std::max(maximum, 0));
    return global_strings.substr(size_t(at) + 1, size_t(length));
}

void load_stat_names() {
    for (size_t i = 0; i < statnames.size(); ++i)
        statnames[i] = read_global_string(kStatNames[i].entry, kStatNames[i].fallback, kStatNameChars);
}

void load_element_names(StrArray& names) {
    const int count = std::clamp(gen[genNumElements], 0, kMaxElements);
    if (count > 0)
        names.redim(0, count - 1);
    else
        names.clear_to(-1);
    for (int i = 0; i < count; ++i) {
        // Each name tried serves as the default of the next read, so the entry at 174 + 2i wins
        // when the strings reach it.
        std::string fallback = "Element" + std::to_string(i + 1);
        if (i < kOldElements) {
            fallback = read_global_string(kOldElementNamesEntry + i, fallback, kStatNameChars);
        } else if (i < kEnemyTypeElements) {
            // Element 9 reads entry 10; without it "EnemyType9-killer" is cut to "EnemyType9-kil".
            const std::string enemy_type = read_global_string(i + 1, "EnemyType" + std::to_string(i), kStatNameChars);
            fallback = (enemy_type + "-killer").substr(0, kElementNameChars);
        }
        names[i] = read_global_string(kElementNamesEntry + 2 * i, fallback, kElementNameChars);
    }
}
