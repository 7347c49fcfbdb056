// writeguard.cpp
#include "foundation/writeguard.h"

#include <filesystem>

#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"

namespace {

// Decides whether a filename belongs to the working folder and stops the program when a slave run
// opens such a file for writing. Both sides of the comparison go through canonical_path first, so
// different spellings of one location give the same answer.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string canonical_path(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // Neither filesystem failure is passed on: each falls back to purely textual normalisation, so
    // callers get a path in every case.
    if (ec) return fs::path(path).lexically_normal().string();
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) resolved = absolute.lexically_normal();
    std::string text = resolved.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool path_inside_folder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::string base = canonical_path(folder);
    // With the slash, "/work" becomes "/work/", which "/workshop/a" does not start with; the root
    // already ends in one.
    if (base != "/") base += '/';
    std::string full = canonical_path(path);
    return full.size() > base.size() && full.compare(0, base.size(), base) == 0;
}

bool working_folder_write_filter(const std::string& filename, bool write) {
    if (!path_inside_folder(filename, workingdir)) return false;
    // Judged by the name the path resolves to, so a link named like a
    // scratch file still counts as the file it leads to.
    std::string name = std::filesystem::path(canonical_path(filename)).filename().string();
    // These names leave before the slave check, so a slave may still write them.
    if (ends_with(name, "_debug.txt") || ends_with(name, ".tmp")) return false;
    if (write && running_as_slave) fatal_error("Engine bug: Illegally tried to write to " + filename);
    return true;
}
