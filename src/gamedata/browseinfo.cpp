// browseinfo.cpp
#include "gamedata/browseinfo.h"

#include <ctime>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/recordfiles.h"
#include "foundation/reload.h"
#include "foundation/reloadloaders.h"
#include "foundation/reloadnodes.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordstrings.h"

namespace {

constexpr int kBrowseWords = 40;  // one 80-byte record
constexpr int kLongNameWord = 0;
// Each field has a slot of 20 words, so the long name lies in words 0..19 and the about line in
// words 20..39. A slot is 40 bytes, two more than the 38 characters a field may hold, so a full
// long name cannot run into the about line.
constexpr int kAboutWord = 20;
constexpr int kFieldMax = 38;

std::string browse_path(const std::string& path) { return path.empty() ? game_lump_path("browse.txt") : path; }

// Record 0, or false (logged when the file is there but cannot be read).
bool read_browse(const std::string& path, IntArray& record) {
    // Sized and zeroed before the file is looked at, so a caller that goes on after a missing file
    // still has a full record of blank fields.
    record = IntArray(0, kBrowseWords - 1);
    if (!file_exists(path)) return false;
    if (!loadrecord_file(record, path, kBrowseWords, 0, false)) {
        debug("Couldn't open browse.txt");
        return false;
    }
    return true;
}

std::string browse_field(const std::string& path, int at) {
    IntArray record;
    if (!read_browse(browse_path(path), record)) return "";
    return read_packed_string(record, at, kFieldMax);
}

// The file is stored as one whole record, so changing one field means reading the record first and
// writing both fields back.
void set_browse_field(const std::string& text, const std::string& path, int at) {
    const std::string file = browse_path(path);
    IntArray record;
    // The result is not needed here: with no file yet the record is all zeros, and the other field
    // is then stored as blank.
    read_browse(file, record);
    write_packed_string(text.substr(0, kFieldMax), record, at, kFieldMax);
    storerecord_file(record, file, kBrowseWords, 0);
}

// Only printable ASCII: the two copyright signs become "(C)".
std::string printable_name(const std::string& text) {
    std::string out;
    // The bytes are taken as unsigned because a signed char would be negative from 128 up and
    // could not equal 134 or 169. Other bytes outside 32..126 are dropped without a substitute, so
    // the result can be empty for a non-empty text, or longer than it, as each sign becomes three
    // characters.
    for (unsigned char c : text) {
        if (c == 134 || c == 169) out += "(C)";
        else if (c >= 32 && c <= 126) out += static_cast<char>(c);
    }
    return out;
}

std::string this_year() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 125 gives "2025".
    return std::to_string(local.tm_year + 1900);
}

// Ties a node name in distrib.reld to the member that holds its text. Loading and saving both walk
// this one table, so a field added here is handled in both directions, while renaming an entry
// makes nodes already stored under the old name unknown.
struct DistribField {
    const char* name;
    std::string DistribState::*field;
};
const DistribField kFields[] = {
    {"pkgname", &DistribState::pkgname},         {"gamename", &DistribState::gamename},
    {"author", &DistribState::author},           {"email", &DistribState::email},
    {"website", &DistribState::website},         {"description", &DistribState::description},
    {"more_description", &DistribState::more_description}, {"license", &DistribState::license},
    {"copyright_year", &DistribState::copyright_year},
};

}  // namespace

std::string get_browse_long_name(const std::string& path) { return browse_field(path, kLongNameWord); }
std::string get_browse_about(const std::string& path) { return browse_field(path, kAboutWord); }

void get_browse_info(const std::string& path, std::string& long_name, std::string& about) {
    long_name.clear();
    about.clear();
    IntArray record;
    if (!read_browse(browse_path(path), record)) return;
    long_name = read_packed_string(record, kLongNameWord, kFieldMax);
    about = read_packed_string(record, kAboutWord, kFieldMax);
}

std::string browse_or_default(const std::string& default_name) {
    const std::string name = get_browse_long_name();
    return name.empty() ? default_name : name;
}

void set_browse_long_name(const std::string& text, const std::string& path) {
    set_browse_field(text, path, kLongNameWord);
}
void set_browse_about(const std::string& text, const std::string& path) { set_browse_field(text, path, kAboutWord); }

std::string distrib_default_pkgname() { return strip_extension(path_file_part(gamefile)); }

std::string distrib_default_gamename() {
    const std::string name = printable_name(get_browse_long_name());
    // This also catches a long name made up solely of characters that printable_name drops.
    return name.empty() ? distrib_default_pkgname() : name;
}

void load_distrib_state_file(DistribState& state) {
    // Starts from empty fields so that nothing from an earlier load survives where the file has no
    // node.
    state = DistribState{};
    const std::string path = game_lump_path("distrib.reld");
    ReloadDocument* doc = file_exists(path) ? LoadDocument(path, LOAD_WHOLE_DOCUMENT) : nullptr;
    if (!doc) debug_info("distrib doc not found, create it");
    ReloadNode* root = doc ? GetRootNode(doc) : nullptr;
    // A wrong root name is only logged; its children are read all the same.
    if (root && GetNodeName(root) != "distrib") debug("root node is not distrib");
    for (ReloadNode* child = root ? FirstChildNode(root) : nullptr; child; child = NextSiblingNode(child)) {
        bool known = false;
        for (const DistribField& f : kFields)
            if (GetNodeName(child) == f.name) {
                // When a node name occurs twice, the later one wins.
                state.*f.field = GetNodeString(child);
                known = true;
            }
        // An unknown node is not kept in the state, and saving builds a new document from kFields,
        // so the next save drops it.
        if (!known) log_unexpected_node("loading", __LINE__, "load_distrib_state", "node:/", child);
    }
    if (doc) FreeDocument(doc);
    if (state.pkgname.empty()) state.pkgname = distrib_default_pkgname();
    if (state.gamename.empty()) state.gamename = distrib_default_gamename();
    if (state.copyright_year.empty()) state.copyright_year = this_year();
    if (state.license.empty()) state.license = "COPYRIGHT";
}

void save_distrib_state_file(const DistribState& state) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "distrib");
    SetRootNode(doc, root);
    // A name left out is worked out again at each load, so a default pkgname follows a later
    // renaming of the game file instead of being fixed by the first save.
    for (const DistribField& f : kFields) {
        const std::string& value = state.*f.field;
        // The two names are written only when they are not what loading would default to.
        if (f.field == &DistribState::pkgname && value == distrib_default_pkgname()) continue;
        if (f.field == &DistribState::gamename && value == printable_name(get_browse_long_name())) continue;
        SetChildString(root, f.name, value);
    }
    SerializeBin(game_lump_path("distrib.reld"), doc);
    FreeDocument(doc);
}
