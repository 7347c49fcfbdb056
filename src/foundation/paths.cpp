// paths.cpp
#include "foundation/paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/lumpfiles.h"
#include "foundation/osservices.h"
#include "foundation/randomgen.h"
#include "foundation/textutil.h"

// Works out paths as text, and tests, lists, copies, deletes, reads and writes the files and
// folders they name. Failures come back as return values or go to the log. Routines here that
// directly create, remove or rename an entry call note_file_change first, because folder_listing
// reuses a listing only while the change count stands still. Tree copies run from copydirectory
// through copy_entry to copy_file_notify, so the registry can announce them. The text readers
// share for_each_line. This variable is the base for absolute_path_from_start_dir, and while it is
// empty the current folder serves instead.
std::string orig_dir;

namespace {

constexpr int kProbeAttempts = 100;  // fresh probe names tried before giving up
constexpr int64_t kZeroChunk = 65536;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Position of the dot that starts the extension, or npos: at least one
// character must stand between the last separator (or the start) and it.
size_t extension_dot(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return dot;
    size_t sep = path.find_last_of("/\\");
    size_t first = sep == std::string::npos ? 0 : sep + 1;
    if (sep != std::string::npos && sep > dot) return std::string::npos;
    // "a/b.txt" has its extension dot at 3. ".profile" has none because the dot comes first in the
    // name, and "v1.2/readme" has none because its dot belongs to the folder.
    return dot > first ? dot : std::string::npos;
}

bool lstat_of(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

bool is_link(const std::string& path) {
    struct stat st;
    return lstat_of(path, st) && S_ISLNK(st.st_mode);
}

// Copies one listed entry: a link as a link, anything else by content.
void copy_entry(const std::string& source, const std::string& destination) {
    if (!is_link(source)) {
        copy_file_writable(source, destination);
        return;
    }
    std::vector<char> target(PATH_MAX + 1);
    ssize_t n = ::readlink(source.c_str(), target.data(), PATH_MAX);
    note_file_change();
    // readlink does not terminate its text, so the length n is used, and a negative n must be
    // caught before a string is built from it. The target is copied unchanged, so a relative link
    // is resolved from its new place.
    if (n < 0 || ::symlink(std::string(target.data(), static_cast<size_t>(n)).c_str(), destination.c_str()) != 0)
        debug("copy_entry: could not copy link " + source + " to " + destination + ": " + errno_text());
}

std::string crlf_lines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // A carriage return is added whatever stands before the line feed, so the text must come
        // in with bare line feeds.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Calls take(line) for each line of bytes; a line ends at CR, LF or CR LF.
template <typename Take>
void for_each_line(const std::string& bytes, Take take) {
    size_t start = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // take returns false to stop the walk early, as read_first_line does.
        if (!take(bytes.substr(start, i - start))) return;
        // CR LF is stepped over as one line end, so "a\r\n\nb" gives "a", an empty line and "b".
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // A last line without a line end is still handed over, while a text that ends in one yields no
    // extra empty line.
    if (start < bytes.size()) take(bytes.substr(start));
}

}  // namespace

std::string join_path(const std::string& folder, const std::string& name) {
    // An empty folder means the current one. Putting a slash before the name would turn it into a
    // path from the root.
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string normalize_slashes(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string path_file_part(const std::string& path) {
    std::string p = path;
    // One trailing separator is dropped, so "maps/town/" gives "town". The root gives an empty
    // name.
    if (!p.empty() && is_separator(p.back())) p.pop_back();
    size_t sep = p.find_last_of("/\\");
    return sep == std::string::npos ? p : p.substr(sep + 1);
}

// A trailing slash counts as the separator here: "maps/town/" gives "maps/town", not "maps". The
// result therefore matches path_file_part only for a path without one.
std::string path_folder_part(const std::string& path) {
    std::string p = normalize_slashes(path);
    size_t sep = p.rfind('/');
    if (sep == std::string::npos) return "";
    // The text before this slash is empty, which would mean the current folder instead of the
    // root.
    if (sep == 0) return "/";
    return p.substr(0, sep);
}

std::string without_trailing_slash(const std::string& path) {
    std::string out = path;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string strip_extension(const std::string& path) {
    size_t dot = extension_dot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string file_extension(const std::string& path) {
    size_t dot = extension_dot(path);
    return dot == std::string::npos ? "" : path.substr(dot + 1);
}

// Only "/" starts an absolute path here: a backslash is an ordinary
// character of a file name.
int is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/' ? -1 : 0; }

std::string absolute_path(const std::string& path) {
    if (is_absolute_path(path)) return path;
    std::vector<char> buf(PATH_MAX + 1);
    // If the current folder cannot be read, the path comes back as it was, still relative.
    if (!::getcwd(buf.data(), buf.size())) return path;
    return join_path(buf.data(), path);
}

std::string absolute_path_from_start_dir(const std::string& path, bool add_trailing_separator) {
    std::string out = path;
    if (!is_absolute_path(out)) out = orig_dir.empty() ? absolute_path(out) : join_path(orig_dir, out);
    if (add_trailing_separator && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

std::string simplify_path(const std::string& path) {
    std::string p = normalize_slashes(path);
    bool absolute = is_absolute_path(p);
    StrArray pieces;
    split_text(p, pieces, "/");
    std::vector<std::string> parts(pieces.items.begin(), pieces.items.end());
    size_t i = 0;
    // The first k parts are the ".." that nothing can cancel. For "a/./../../b" the "." goes, the
    // first ".." cancels "a", the second stays with k = 1, and "../b" results.
    size_t k = 0;  // leading ".." components that remain
    while (i < parts.size()) {
        const std::string& part = parts[i];
        if (part.empty() || part == ".") {
            parts.erase(parts.begin() + static_cast<long>(i));
        } else if (part != "..") {
            ++i;
        } else if (i == 0 && absolute) {
            parts.erase(parts.begin());  // nothing lies above the root
        } else if (k < i) {
            // Only the first k parts are "..", so the part before i is a real name here. Both are
            // removed, and i steps back to the part that has moved into the gap.
            parts.erase(parts.begin() + static_cast<long>(i - 1), parts.begin() + static_cast<long>(i + 1));
            --i;
        } else {
            ++i;
            ++k;
        }
    }
    std::string out = absolute ? "/" : "";
    for (size_t j = 0; j < parts.size(); ++j) {
        if (j > 0) out += '/';
        out += parts[j];
    }
    // The result is never empty, and relative_path and path_up_levels rely on that when they look
    // at its last character.
    return out.empty() ? "." : out;
}

std::string relative_path(const std::string& path, const std::string& folder) {
    std::string p = simplify_path(path);
    std::string f = simplify_path(folder);
    // The slash makes the prefix end at a whole component, so "/games/x" is not taken to lie in
    // "/game". A path equal to the folder lacks that slash and comes back whole, unless it is the
    // root.
    if (f.back() != '/') f += '/';
    if (!is_absolute_path(p)) return p;
    if (p.compare(0, f.size(), f) == 0) {
        std::string rest = p.substr(f.size());
        return rest.empty() ? "." : rest;  // only when both are the root
    }
    return p;
}

std::string path_up_levels(const std::string& folder, int n) {
    // Going up is left to simplify_path: "maps" with n = 2 becomes "maps/../../", then "..", and
    // "../" is returned.
    std::string p = folder + "/";
    for (int i = 0; i < n; ++i) p += "../";
    std::string out = simplify_path(p);
    if (out.back() != '/') out += '/';
    return out;
}

// Existence is judged by opening the file for reading, so one that may not be read counts as
// missing.
int file_exists(const std::string& path) { return path.empty() ? 0 : can_read_file(path); }

int can_read_file(const std::string& path) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) return 0;
    close_file(f);
    return -1;
}

int can_write_file(const std::string& path) {
    // Nothing is truncated, so existing contents survive the test. A missing file is created by it
    // and stays behind.
    File* f = open_file(path, ACCESS_READ_WRITE, FILE_CREATE);
    if (!f) return 0;
    close_file(f);
    return -1;
}

int folder_exists(const std::string& path) {
    std::string p = path;
    while (!p.empty() && is_separator(p.back())) p.pop_back();
    if (p.empty()) {
        if (path.empty()) return 0;
        // The path held nothing but separators, so it means the root. Stripping them all would
        // otherwise leave no path to test.
        p.assign(1, '/');
    }
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? -1 : 0;
}

// The entry itself is looked at, so a link whose target is missing still counts. copydirectory
// needs this to verify a copied link.
int entry_exists(const std::string& path) {
    struct stat st;
    return lstat_of(path, st) ? -1 : 0;
}

int is_executable_file(const std::string& path) {
    struct stat st;
    // Folders are ruled out because their execute bit permits searching, not running.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return ::access(path.c_str(), X_OK) == 0 ? -1 : 0;
}

int make_executable(const std::string& path) {
    if (::chmod(path.c_str(), 0755) == 0) return -1;
    debug("Could not make " + path + " executable: " + errno_text());
    return 0;
}

int is_folder_writable(const std::string& folder) {
    std::string archinym = join_path(folder, "archinym.lmp");
    // A present but unwritable archinym.lmp settles the answer before any probe is made.
    // file_exists must come first, since can_write_file would create the file.
    if (file_exists(archinym) && !can_write_file(archinym)) return 0;
    // The probe is created exclusively, so an existing file of that name is
    // never opened, let alone deleted; another name is tried instead.
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        std::string probe = join_path(folder, "__testwrite_" + std::to_string(rand_below(100000)) + ".tmp");
        File* f = open_file(probe, ACCESS_READ_WRITE, FILE_CREATE | FILE_EXCLUSIVE);
        if (f) {
            close_file(f);
            note_file_change();
            ::unlink(probe.c_str());
            return -1;
        }
        // Only a name that is already taken is worth another attempt. Any other error is taken to
        // mean that the folder cannot be written.
        if (errno != EEXIST) return 0;
    }
    return 0;
}

namespace {

// The names of a folder, by their lower-case form, in the order the folder
// lists them. A game looks up many lumps it does not have; one listing
// answers all of them until a file changes (file_change_count).
struct FolderListing {
    std::string folder;
    uint64_t stamp = 0;
    // One lower-case form can stand for several entries, such as "Town.lmp" and "TOWN.LMP", so
    // each form keeps a list.
    std::unordered_map<std::string, std::vector<std::string>> names;
};

constexpr size_t kKeptListings = 4;  // the working folder and a few others
std::vector<FolderListing> kept_listings;

// The kept listing of folder, listed afresh when a file has changed since;
// null when the folder cannot be read.
const FolderListing* folder_listing(const std::string& folder) {
    // The count is read before the folder is, so a change reported while the names are being
    // gathered makes this listing stale at the next call.
    const uint64_t now = file_change_count();
    std::erase_if(kept_listings, [now](const FolderListing& l) { return l.stamp != now; });
    for (const FolderListing& l : kept_listings)
        if (l.folder == folder) return &l;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return nullptr;
    // New listings are added at the end, so the front one is the oldest of those still valid.
    if (kept_listings.size() >= kKeptListings) kept_listings.erase(kept_listings.begin());
    FolderListing& l = kept_listings.emplace_back();
    l.folder = folder;
    l.stamp = now;
    while (struct dirent* e = ::readdir(d)) l.names[lump_name_lower(e->d_name)].push_back(e->d_name);
    ::closedir(d);
    // The pointer holds only until the next call, which may erase listings or move them as the
    // vector grows.
    return &l;
}

}  // namespace

std::string find_file_anycase(const std::string& path) {
    if (path.empty()) return "";
    // The exact spelling wins, and no listing is needed for it.
    if (file_exists(path)) return path;
    std::string folder = path_folder_part(path);
    std::string name = path_file_part(path);
    if (name.empty()) return "";
    const FolderListing* listing = folder_listing(folder);
    if (!listing) return "";
    auto same = listing->names.find(lump_name_lower(name));
    if (same == listing->names.end()) return "";
    for (const std::string& entry : same->second) {
        std::string candidate = join_path(folder, entry);
        // A name in the listing is not enough: the first spelling that can also be opened for
        // reading is returned.
        if (file_exists(candidate)) return candidate;
    }
    return "";
}

int32_t file_length(const std::string& path) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) return 0;
    int64_t len = file_length(f);
    close_file(f);
    // The length is cut to 32 bits and read as signed, so 3000000000 comes back as -1294967296.
    // Zero stands for an empty file as well as one that could not be opened or measured.
    return len < 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(len));
}

int32_t folder_size(const std::string& folder) {
    // The sum is unsigned so that a large tree wraps around, where signed overflow would be
    // undefined.
    uint32_t total = 0;
    StrArray names;
    list_folder(folder, "*", true, true, names);
    for (int i = 0; i <= names.ubound(); ++i) {
        struct stat st;
        // Links are not followed: their targets lie outside the tree.
        if (lstat_of(join_path(folder, names[i]), st) && S_ISREG(st.st_mode)) total += static_cast<uint32_t>(st.st_size);
    }
    // The array is reused for the sub-folders once the files are counted. Links to folders are not
    // in this list, so the recursion cannot loop through one.
    list_folder(folder, "*", false, true, names);
    for (int i = 0; i <= names.ubound(); ++i) total += static_cast<uint32_t>(folder_size(join_path(folder, names[i])));
    return static_cast<int32_t>(total);
}

void touch_file(const std::string& path) { close_file(open_file(path, ACCESS_UNSPECIFIED, FILE_CREATE)); }

void extend_file(File* f, int64_t length) {
    if (!f) return;
    int64_t len = file_length(f);
    // The file is never shortened: one that is already long enough is left as it is.
    if (len < 0 || len >= length) return;
    int64_t pos = file_tell(f);
    if (!file_seek(f, len)) return;
    // One block of zeros serves all the writes. Adding 100000 bytes takes one write of 65536 and
    // one of 34464.
    std::string zeros(static_cast<size_t>(std::min(kZeroChunk, length - len)), '\0');
    while (len < length) {
        int64_t n = std::min<int64_t>(static_cast<int64_t>(zeros.size()), length - len);
        if (file_write(f, zeros.data(), n) != n) break;
        len += n;
    }
    // The caller's position is put back even when a write failed and the file grew only part of
    // the way.
    file_seek(f, pos);
}

std::string replace_high_chars(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 127 && u <= 160) c = '?';
    }
    return out;
}

void list_folder(const std::string& folder, const std::string& mask, bool want_files, bool include_hidden,
                 StrArray& names) {
    // This leaves an upper bound of -1, so callers that loop from 0 to the bound do nothing when
    // the folder cannot be opened.
    names.clear_to(-1);
    // As a pattern, "*.*" would match only names that contain a dot, so it is widened to take in
    // all names.
    std::string pattern = mask.empty() || mask == "*.*" ? "*" : mask;
    std::string dir = folder.empty() ? "." : folder;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (name[0] == '.' && !include_hidden) continue;
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        struct stat st;
        if (!lstat_of(join_path(folder, name), st)) continue;
        // lstat reports a link as a link, so one that points at a folder is listed among the
        // files. delete_folder relies on this to remove the link and leave its target alone.
        if (S_ISDIR(st.st_mode) == want_files) continue;
        names.resize_upper(names.ubound() + 1);
        names[names.ubound()] = name;
    }
    ::closedir(d);
}

// No result is returned, so a caller that must know whether the copy worked has to look for the
// destination, as copydirectory does.
void copy_file_writable(const std::string& source, const std::string& destination) {
    copy_file_notify(source, destination);
    clear_readonly_attribute(destination);
}

void copy_folder_files(const std::string& source, const std::string& destination, bool include_hidden) {
    StrArray names;
    list_folder(source, "*", true, include_hidden, names);
    for (int i = 0; i <= names.ubound(); ++i) copy_entry(join_path(source, names[i]), join_path(destination, names[i]));
}

std::string copydirectory(const std::string& source, const std::string& destination, bool include_hidden) {
    // makedir reports success for a folder that is already there, so this test has to come before
    // it.
    if (folder_exists(destination)) return "copydirectory: Destination \"" + destination + "\" must not already exist";
    if (makedir(destination) != 0) return "copydirectory: Couldn't create \"" + destination + "\"";
    StrArray names;
    list_folder(source, "*", true, include_hidden, names);
    for (int i = 0; i <= names.ubound(); ++i) {
        std::string to = join_path(destination, names[i]);
        copy_entry(join_path(source, names[i]), to);
        // copy_entry only logs its failures, so the copy is confirmed by looking for the new
        // entry.
        if (!entry_exists(to)) return "copydirectory: Couldn't copy file \"" + to + "\"";
    }
    list_folder(source, "*", false, include_hidden, names);
    for (int i = 0; i <= names.ubound(); ++i) {
        std::string err = copydirectory(join_path(source, names[i]), join_path(destination, names[i]), include_hidden);
        // The first error ends the whole copy, and what was copied up to then stays in place.
        if (!err.empty()) return err;
    }
    return "";
}

void delete_folder(const std::string& folder, bool recurse) {
    if (is_link(folder)) {
        // A link to a folder goes, never what it points at.
        remove_file(folder);
        return;
    }
    StrArray names;
    list_folder(folder, "*", true, true, names);
    for (int i = 0; i <= names.ubound(); ++i) remove_file(join_path(folder, names[i]));
    // Without recurse the sub-folders stay, and the rmdir below then fails on a folder that still
    // holds them and logs it.
    if (recurse) {
        list_folder(folder, "*", false, true, names);
        for (int i = 0; i <= names.ubound(); ++i) delete_folder(join_path(folder, names[i]), true);
    }
    note_file_change();
    if (::rmdir(folder.c_str()) != 0) debug("Could not rmdir(" + folder + "): " + errno_text());
}

int makedir(const std::string& path) {
    if (folder_exists(path)) {
        debug_info("makedir: " + path + " already exists");
        return 0;
    }
    note_file_change();
    if (::mkdir(path.c_str(), 0777) == 0) return 0;
    // The reason is taken before folder_exists runs, because its stat call may overwrite errno.
    std::string reason = errno_text();
    // Only a folder that now exists counts: a plain file of that name does not.
    if (folder_exists(path)) return 0;
    debug("Could not mkdir(" + path + "): " + reason);
    return 1;
}

void remove_file(const std::string& path) {
    struct stat st;
    // A missing path or a folder is passed over without a log entry. A link to a folder is not
    // itself a folder, so it is removed.
    if (path.empty() || !lstat_of(path, st) || S_ISDIR(st.st_mode)) return;
    note_file_change();
    if (::unlink(path.c_str()) != 0) debug("Could not remove(" + path + "): " + errno_text());
}

namespace {
int renames_until_failure = 0;  // test switch: counts down to the failing rename
}  // namespace

void fail_nth_rename(int n) { renames_until_failure = n > 0 ? n : 0; }

int rename_file(const std::string& old_path, const std::string& new_path) {
    bool injected = false;
    // With n = 3 two renames go through and the third fails. The counter is then 0, so later
    // renames work normally.
    if (renames_until_failure > 0 && --renames_until_failure == 0) {
        injected = true;
        errno = EIO;
    }
    note_file_change();
    if (!injected && ::rename(old_path.c_str(), new_path.c_str()) == 0) return 0;
    // The reason is fixed before the log text is built, since file_exists in it opens a file and
    // may change errno.
    std::string reason = errno_text();
    debug("rename(" + old_path + ", " + new_path + ") failed (dest exists=" + std::to_string(file_exists(new_path)) +
          ") Reason: " + reason);
    return 1;
}

std::string read_first_line(const std::string& path) {
    std::string bytes;
    if (!read_file_bytes(path, bytes)) return "";
    std::string first;
    for_each_line(bytes, [&](const std::string& line) {
        first = line;
        // One line is enough, so the walk stops here. An empty file leaves first empty, the same
        // answer as an unreadable one.
        return false;
    });
    return first;
}

bool read_text_lines(const std::string& path, std::vector<std::string>& lines) {
    // Old contents go before the read, so a failure leaves the list empty.
    lines.clear();
    std::string bytes;
    if (!read_file_bytes(path, bytes)) return false;
    for_each_line(bytes, [&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
    return true;
}

std::string read_text_file(const std::string& path) {
    std::string bytes;
    if (!read_file_bytes(path, bytes)) return "";
    std::string out;
    for_each_line(bytes, [&](const std::string& line) {
        // Only trailing spaces are trimmed, tabs stay, and each line gets a line feed, even a last
        // one that had none: "a  \r\nb" becomes "a\nb\n".
        size_t end = line.find_last_not_of(' ');
        out += end == std::string::npos ? std::string() : line.substr(0, end + 1);
        out += '\n';
        return true;
    });
    return out;
}

bool write_text_file_crlf(const std::string& text, const std::string& path) {
    // The line ends are widened before the bytes are handed over. for_each_line reads each CR LF
    // back as a single line end.
    return replace_file_bytes(path, crlf_lines(text), "write_text_file_crlf");
}
