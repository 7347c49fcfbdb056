// scriptpackage.cpp
#include "gamedata/scriptpackage.h"

#include <algorithm>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/textutil.h"
#include "gamedata/lumpnames.h"

std::vector<ScriptLookupEntry> script_lookup;

namespace {

const char kLanguage[] = "Vellumscript";
constexpr size_t kLanguageLength = sizeof kLanguage - 1;
constexpr size_t kLookupRecordBytes = 40;  // 20 words: id, name length, 18 words of name
constexpr int kLookupNameMax = 36;

int32_t number_of(const std::string& text) { return text_to_int(text, 0); }

int32_t le16(const std::string& bytes, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

void load_vlp_header(const std::string& path, ScriptPackageHeader& header) {
    header = ScriptPackageHeader{};
    std::vector<std::string> lines;
    if (!read_text_lines(path, lines)) {
        debug("load_vlp_header: Could not open " + path);
        return;
    }
    const std::string first = lines.empty() ? std::string() : lines[0];
    if (first.compare(0, kLanguageLength, kLanguage) != 0 || first.size() < kLanguageLength) {
        debug("load_vlp_header: bad header '" + first + "'");
        return;
    }
    header.valid = true;
    if (first.size() > kLanguageLength) {
        // The old form: the 13th character's code is a version number, the
        // 14th is skipped, the rest is text.
        header.compiler_version = std::to_string(static_cast<uint8_t>(first[kLanguageLength]));
        if (first.size() > kLanguageLength + 2) header.compiler_version += first.substr(kLanguageLength + 2);
        return;
    }
    // The new form: values separated by commas or line ends.
    std::vector<std::string> values;
    for (size_t i = 1; i < lines.size(); ++i) {
        StrArray parts;
        split_text(lines[i], parts, ",");
        for (int k = 0; k <= parts.ubound(); ++k) values.push_back(parts[k]);
    }
    auto value = [&](size_t k) { return k < values.size() ? values[k] : std::string(); };
    header.compiler_version = value(0);
    header.package_format = number_of(value(1));
    header.plotscr_version = value(2);
    header.script_format = number_of(value(3));
    header.max_function_id = number_of(value(4));
}

void load_script_lookup(std::vector<ScriptLookupEntry>& table) {
    table.clear();
    // Read-only: the editor reloads this table while it holds the folder,
    // and a missing file is no reason to create one.
    const std::string path = game_lump_path("lookup1.bin");
    std::string bytes;
    if (!file_exists(path) || !read_file_bytes(path, bytes)) return;
    const size_t count = bytes.size() / kLookupRecordBytes;
    table.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = i * kLookupRecordBytes;
        ScriptLookupEntry entry;
        entry.id = le16(bytes, at);
        const size_t length = size_t(std::clamp(le16(bytes, at + 2), 0, kLookupNameMax));
        entry.name = bytes.substr(at + 4, length);
        table.push_back(entry);
    }
}
