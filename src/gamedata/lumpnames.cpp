// lumpnames.cpp
#include "gamedata/lumpnames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"

namespace {

// Four characters stay free for the longest extension, within the 50 of a lump name.
constexpr size_t kMaxArchinym = 46;
// Has no capitals, so a name must go through lower() before it is checked.
constexpr char kArchinymChars[] = "abcdefghijklmnopqrstuvwxyz0123456789_-. ";

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Returning path itself when nothing matches lets callers use the result for a file that is yet to
// be created.
std::string lump_path_anycase(const std::string& path) {
    std::string found = find_file_anycase(path);
    return found.empty() ? path : found;
}

std::string game_lump_path(const std::string& name) { return lump_path_anycase(join_path(workingdir, name)); }

bool valid_archinym(const std::string& archinym) {
    if (archinym.empty() || archinym.size() > kMaxArchinym) return false;
    // The zero char is ruled out first because strchr also matches the terminator of its string
    // and would accept it.
    return std::all_of(archinym.begin(), archinym.end(),
                       [](char c) { return c != '\0' && std::strchr(kArchinymChars, c) != nullptr; });
}

std::string read_archinym(const std::string& folder, const std::string& gamefile) {
    std::string path = lump_path_anycase(join_path(folder, "archinym.lmp"));
    // Worked out up front because it serves both when archinym.lmp is absent and when its first
    // line is not valid.
    std::string fallback = lower(strip_extension(path_file_part(gamefile)));
    if (!file_exists(path)) {
        debug_info(path + " unreadable");
        if (valid_archinym(fallback)) return fallback;
        debug("read_archinym: game name \"" + fallback + "\" cannot be a lump name; using \"game\"");
        return "game";
    }
    std::string archinym = lower(read_first_line(path));
    if (valid_archinym(archinym)) return archinym;
    std::string use = valid_archinym(fallback) ? fallback : "game";
    debug("read_archinym: " + path + " names \"" + archinym + "\", which is not a lump name; using \"" + use + "\"");
    return use;
}

std::string maplumpname(int map, const std::string& x) {
    if (map < 100) {
        // Two digits: a leading 0 below 10.
        std::string digits(map < 10 && map >= 0 ? 1 : 0, '0');
        digits += std::to_string(map);
        // Map 7 becomes "07" and map 42 stays "42", so the lump names end in t07 or t42 when x is
        // "t". From map 100 on, the number moves to the front of the name.
        return lump_path_anycase(lumpbase + "." + x + digits.substr(digits.size() >= 2 ? digits.size() - 2 : 0));
    }
    return lump_path_anycase(join_path(workingdir, std::to_string(map) + "." + x));
}
