// stringlists.cpp
#include "gamedata/stringlists.h"

#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "gamedata/textcodes.h"

// Keeps a list as escaped lines: the writer escapes each entry before adding its line feed, so a
// break inside an entry cannot split it, and the reader decodes line by line.
void save_string_list(const std::vector<std::string>& list, const std::string& path) {
    std::string bytes;
    for (const std::string& entry : list) {
        bytes += escape_backslash_codes(entry);
        bytes += '\n';
    }
    replace_file_bytes(path, bytes, "save_string_list");
}

void load_string_list(std::vector<std::string>& list, const std::string& path) {
    std::vector<std::string> lines;
    list.clear();
    if (file_exists(path) && read_text_lines(path, lines))
        for (const std::string& line : lines) list.push_back(decode_backslash_codes(line));
    // Callers can therefore read entry 0 even when nothing was loaded.
    if (list.empty()) list.emplace_back();
}
