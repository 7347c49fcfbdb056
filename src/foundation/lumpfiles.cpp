// lumpfiles.cpp
#include "foundation/lumpfiles.h"

#include <algorithm>
#include <cstring>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"

namespace {

constexpr size_t kCopyChunk = 16384;  // bytes moved per read while unpacking and packing
constexpr int64_t kDirectPiece = 1 << 20;  // bytes moved per read and write of a long lump
constexpr int kUnpackNameReadLimit = 64;  // bytes taken before a long name is judged

// The three name rules: what the writer, the unpacker and islumpfile accept
// (after upper- or lower-casing). Only the unpacker takes a space.
const char kWriterChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
const char kUnpackerChars[] = "abcdefghijklmnopqrstuvwxyz0123456789_-. ";
const char kCheckerChars[] = "abcdefghijklmnopqrstuvwxyz0123456789_-.";

bool name_in_set(const std::string& name, const char* set) {
    // An empty name cannot be a file: the format gives every lump 1 to 50 characters.
    if (name.empty() || name.size() > size_t(kMaxLumpName)) return false;
    for (char c : name)
        if (c == '\0' || !std::strchr(set, c)) return false;
    return true;
}

std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string with_separator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

bool has_wildcard(const std::string& filter) { return filter.find_first_of("*?") != std::string::npos; }

bool ends_with_tmp(const std::string& name) {
    return name.size() >= 4 && lump_name_lower(name.substr(name.size() - 4)) == ".tmp";
}

void show_corrupt(const std::string& lumpfile, bool showerrors, const char* suffix = "") {
    if (showerrors) show_error_screen("File " + lumpfile + " seems to be corrupt" + suffix, false);
}

}  // namespace

// ---- Lump headers ------------------------------------------------------------

uint32_t lump_size_from_bytes(const unsigned char bytes[4]) {
    return (uint32_t(bytes[0]) << 16) | (uint32_t(bytes[1]) << 24) | uint32_t(bytes[2]) | (uint32_t(bytes[3]) << 8);
}

void lump_size_to_bytes(uint32_t size, unsigned char bytes[4]) {
    bytes[0] = static_cast<unsigned char>(size >> 16);
    bytes[1] = static_cast<unsigned char>(size >> 24);
    bytes[2] = static_cast<unsigned char>(size);
    bytes[3] = static_cast<unsigned char>(size >> 8);
}

std::string lump_name_lower(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool lump_name_unpackable(const std::string& name) {
    const std::string lower = lump_name_lower(name);
    return name_in_set(lower, kUnpackerChars) && lower != "." && lower != "..";
}

void lumpscan_begin(LumpScan& scan, File* f, size_t buffer_size) {
    scan.file = f;
    scan.length = std::max<int64_t>(file_length(f), 0);
    scan.buffer.assign(std::max<size_t>(buffer_size, 1), 0);
    scan.buffer_start = file_tell(f);
    if (scan.buffer_start < 0) scan.buffer_start = 0;
    scan.filled = 0;
    scan.at = 0;
}

int64_t lumpscan_position(const LumpScan& scan) { return scan.buffer_start + int64_t(scan.at); }

namespace {

bool refill(LumpScan& scan) {
    scan.buffer_start += int64_t(scan.filled);
    scan.at = 0;
    int64_t n = file_read(scan.file, scan.buffer.data(), int64_t(scan.buffer.size()));
    scan.filled = n > 0 ? size_t(n) : 0;
    return scan.filled > 0;
}

// Moves the unread bytes to the front and fills the rest of the buffer.
void top_up(LumpScan& scan) {
    size_t avail = scan.filled - scan.at;
    if (scan.at > 0) {
        std::memmove(scan.buffer.data(), scan.buffer.data() + scan.at, avail);
        scan.buffer_start += int64_t(scan.at);
        scan.at = 0;
        scan.filled = avail;
    }
    int64_t n = file_read(scan.file, scan.buffer.data() + scan.filled, int64_t(scan.buffer.size() - scan.filled));
    if (n > 0) scan.filled += size_t(n);
}

}  // namespace

int lumpscan_byte(LumpScan& scan) {
    if (scan.at == scan.filled && !refill(scan)) return -1;
    return scan.buffer[scan.at++];
}

bool lumpscan_name(LumpScan& scan, int limit, std::string& name) {
    name.clear();
    while (int(name.size()) < limit) {
        int c = lumpscan_byte(scan);
        if (c < 0) return false;
        if (c == 0) return true;
        name += static_cast<char>(c);
    }
    return false;
}

bool lumpscan_size(LumpScan& scan, uint32_t& size) {
    unsigned char bytes[4];
    for (unsigned char& b : bytes) {
        int c = lumpscan_byte(scan);
        if (c < 0) return false;
        b = static_cast<unsigned char>(c);
    }
    size = lump_size_from_bytes(bytes);
    return true;
}

void lumpscan_skip(LumpScan& scan, int64_t count) {
    if (count <= 0) return;
    if (uint64_t(count) <= scan.filled - scan.at) {
        scan.at += size_t(count);
        return;
    }
    int64_t target = lumpscan_position(scan) + count;
    file_seek(scan.file, target);
    scan.buffer_start = target;
    scan.filled = 0;
    scan.at = 0;
}

bool lumpscan_copy(LumpScan& scan, File* out, int64_t count) {
    bool ok = true;
    // Once the buffer is empty the file's position is the scan's: the rest
    // moves straight from the file in pieces of up to 1 MiB. Plain reads and
    // writes of that size beat the kernel's own copy, which fills the new
    // file a page at a time. The pieces end on multiples of the piece size
    // in the output, so that whole pages are written after the first piece.
    static std::vector<unsigned char> piece_buffer(static_cast<size_t>(kDirectPiece));
    bool direct = true;
    int64_t done = 0;
    while (count > 0) {
        if (!ok) direct = false;  // after a failed write the rest is only read past
        if (direct && scan.at == scan.filled) {
            const int64_t want = std::min(count, kDirectPiece - done % kDirectPiece);
            const int64_t n = file_read(scan.file, piece_buffer.data(), want);
            if (n > 0) {
                scan.buffer_start += int64_t(scan.filled) + n;
                scan.filled = scan.at = 0;
                ok = file_write(out, piece_buffer.data(), n) == n;
                count -= n;
                done += n;
                continue;
            }
            direct = false;  // the end of the file: zeros follow below
        }
        // Top the buffer up first, so a lump that fits in it goes out in one
        // write.
        if (!direct && scan.filled - scan.at < std::min<uint64_t>(uint64_t(count), scan.buffer.size())) top_up(scan);
        size_t avail = scan.filled - scan.at;
        if (avail == 0) {
            // The file ends early: the lump still gets its declared size.
            std::fill(scan.buffer.begin(), scan.buffer.end(), 0);
            while (count > 0 && ok) {
                int64_t piece = std::min<int64_t>(count, int64_t(scan.buffer.size()));
                ok = file_write(out, scan.buffer.data(), piece) == piece;
                count -= piece;
            }
            return ok;
        }
        int64_t piece = std::min<int64_t>(count, int64_t(avail));
        if (ok) ok = file_write(out, scan.buffer.data() + scan.at, piece) == piece;
        scan.at += size_t(piece);
        count -= piece;
        done += piece;
    }
    return ok;
}

// ---- Unpacking -----------------------------------------------------------------

namespace {

enum class Header { kLump, kEnd, kBadName, kBadSize };

// Reads the next lump's name (lower-cased) and size for the unpacker and
// islumpfile, each with its own name rule; a corrupt entry is logged, the
// long-name message starting with who.
Header next_lump_header(LumpScan& scan, const char* who, const char* allowed, const std::string& lumpfile,
                        std::string& name, uint32_t& size) {
    bool terminated = lumpscan_name(scan, kUnpackNameReadLimit, name);
    if (name.size() > size_t(kMaxLumpName)) {
        debug(std::string(who) + ": corrupt lump file " + lumpfile + " : lump name too long: '" + name + "'");
        return Header::kBadName;
    }
    name = lump_name_lower(name);
    if (!name_in_set(name, allowed)) {
        debug("corrupt lump file " + lumpfile + " : unallowable lump name '" + name + "'");
        return Header::kBadName;
    }
    if (!terminated || lumpscan_position(scan) >= scan.length) return Header::kEnd;  // a name without a size
    size = 0;
    const int64_t left = scan.length - lumpscan_position(scan);
    if (left < 4) {
        debug(lumpfile + ": corrupt lump size: the file is cut short " + std::to_string(left) +
              " bytes into the size of '" + name + "'");
        return Header::kBadSize;
    }
    // The data must fit in what is left of the file: a game cut short would
    // otherwise play with broken lumps.
    if (!lumpscan_size(scan, size) || int64_t(size) > scan.length - lumpscan_position(scan)) {
        debug(lumpfile + ": corrupt lump size " + std::to_string(size) + " exceeds source size " +
              std::to_string(scan.length));
        return Header::kBadSize;
    }
    return Header::kLump;
}

}  // namespace

void unlumpfile(const std::string& lumpfile, const std::string& filter, const std::string& folder,
                bool showerrors) {
    File* f = open_file(lumpfile, ACCESS_READ);
    if (!f) {
        debug("unlumpfile: " + lumpfile + " is not readable");
        if (showerrors) show_error_screen(lumpfile + " is not readable", false);
        return;
    }
    const std::string dest = with_separator(folder);
    const std::string lowfilter = lump_name_lower(filter);
    const bool single_lump = !filter.empty() && !has_wildcard(filter);
    LumpScan scan;
    lumpscan_begin(scan, f, kCopyChunk);

    std::string name;
    uint32_t size = 0;
    while (lumpscan_position(scan) < scan.length) {
        Header h = next_lump_header(scan, "unlumpfile", kUnpackerChars, lumpfile, name, size);
        if (h == Header::kBadName) show_corrupt(lumpfile, showerrors);
        if (h == Header::kBadSize) show_corrupt(lumpfile, showerrors, " (possibly cut short)");
        if (h != Header::kLump) break;
        bool copied = false;
        bool matched = wildcard_match(name, lowfilter);
        if (matched) {
            const std::string out_path = dest + name;
            bool ok = false;
            if (File* out = open_file(out_path, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE)) {
                copied = true;
                ok = lumpscan_copy(scan, out, size);
                if (close_file(out) != 0) ok = false;
                if (!ok) debug("unlumpfile(" + lumpfile + ", " + filter + "): could not write all of " + out_path);
            } else {
                debug("unlumpfile(" + lumpfile + ", " + filter + "): " + out_path + " not writable, skipping");
                if (file_exists(out_path)) debug("(file already exists)");
            }
            if (!ok && showerrors)
                show_error_screen("Could not unlump " + name + " from " + lumpfile + ". Some game data will be missing.",
                                  false);
        }
        if (!copied) lumpscan_skip(scan, size);
        if (matched && single_lump) break;
    }
    close_file(f);
}

void unlump_all(const std::string& lumpfile, const std::string& folder, bool showerrors) {
    unlumpfile(lumpfile, "", folder, showerrors);
}

void extract_lump(const std::string& game, const std::string& lumpname, const std::string& folder,
                  bool silent_if_absent) {
    if (!folder_exists(game)) {
        unlumpfile(game, lumpname, folder, !silent_if_absent);
        return;
    }
    // A game folder: the lump is the file of that name in any letter case.
    std::string stored = lumpname;
    StrArray found;
    list_folder(game, lumpname, true, true, found);
    for (int i = 0; i <= found.ubound(); ++i)
        if (lump_name_lower(found[i]) == lump_name_lower(lumpname)) stored = found[i];
    const std::string source = with_separator(game) + stored;
    if (silent_if_absent && !file_exists(source)) return;
    copy_file_writable(source, with_separator(folder) + lumpname);
}

int islumpfile(const std::string& lumpfile, const std::string& filter) {
    File* f = open_file(lumpfile, ACCESS_READ);
    if (!f) return 0;
    const std::string lowfilter = lump_name_lower(filter);
    LumpScan scan;
    lumpscan_begin(scan, f, kCopyChunk);
    int result = 0;
    std::string name;
    uint32_t size = 0;
    while (lumpscan_position(scan) < scan.length) {
        if (next_lump_header(scan, "islumpfile", kCheckerChars, lumpfile, name, size) != Header::kLump) break;
        if (wildcard_match(name, lowfilter)) {
            result = -1;
            break;
        }
        lumpscan_skip(scan, size);
    }
    close_file(f);
    return result;
}

// ---- Packing ----------------------------------------------------------------------

void lumpfiles(const StrArray& files, const std::string& destination, const std::string& source_folder) {
    File* out = open_file(destination, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!out) {
        debug("lumpfiles: Could not open file " + destination);
        return;
    }
    std::vector<unsigned char> buffer(kCopyChunk, 0);
    bool ok = true;
    for (int i = std::max(0, files.lbound()); i <= files.ubound() && ok; ++i) {
        const std::string NAME = upper(files[i]);
        if (!name_in_set(NAME, kWriterChars)) {
            debug("lumpfiles: bad lump name '" + NAME + "'");
            continue;
        }
        File* in = open_file(source_folder + files[i], ACCESS_READ);
        if (!in) {
            debug("failed to open " + source_folder + NAME + " for lumping");
            continue;
        }
        int64_t length = file_length(in);
        if (length < 0 || length > int64_t(UINT32_MAX)) {
            debug("lumpfiles: " + source_folder + files[i] + " is too large to lump");
            close_file(in);
            continue;
        }
        std::string header = NAME;
        header += '\0';
        unsigned char size[4];
        lump_size_to_bytes(uint32_t(length), size);
        header.append(reinterpret_cast<const char*>(size), 4);
        ok = file_write(out, header.data(), int64_t(header.size())) == int64_t(header.size());
        // Exactly the size written in the header goes out, so that a file
        // changing while it is read cannot throw the later lumps off.
        for (int64_t left = length; left > 0 && ok;) {
            int64_t piece = std::min<int64_t>(left, int64_t(buffer.size()));
            int64_t got = file_read(in, buffer.data(), piece);
            if (got < piece) std::fill(buffer.begin() + std::max<int64_t>(got, 0), buffer.begin() + piece, 0);
            ok = file_write(out, buffer.data(), piece) == piece;
            left -= piece;
        }
        close_file(in);
    }
    if (close_file(out) != 0) ok = false;
    if (!ok) debug("lumpfiles: could not write " + destination);
}

void order_lumps_for_packing(StrArray& files) {
    const int first = std::max(0, files.lbound());
    auto move_to = [&](const char* lowname, int position) {
        if (position > files.ubound()) return;
        for (int i = first; i <= files.ubound(); ++i) {
            if (lump_name_lower(files[i]) == lowname) {
                std::swap(files[i], files[position]);
                return;
            }
        }
    };
    move_to("browse.txt", first);
    move_to("archinym.lmp", first + 1);
    int kept = first;
    for (int i = first; i <= files.ubound(); ++i)
        if (!ends_with_tmp(files[i])) files[kept++] = files[i];
    files.resize_upper(std::max(kept - 1, files.lbound()));
    if (kept == first && files.ubound() >= first) files[first].clear();
}

// ---- Name filter ---------------------------------------------------------------------

bool wildcard_match(const std::string& name, const std::string& pattern) {
    if (pattern.empty()) return true;
    const size_t n = name.size(), p = pattern.size();
    size_t i = 0, j = 0;
    // Up to the first "*" every character must line up.
    while (j < p && pattern[j] != '*') {
        if (i >= n) return false;
        if (pattern[j] != '?' && pattern[j] != name[i]) return false;
        ++i;
        ++j;
    }
    if (j == p) return i == n;
    size_t restart_pattern = j, attempt = i;
    while (i < n) {
        if (j < p && pattern[j] == '*') {
            if (j + 1 == p) return true;
            // The "*" takes this character at least; the run may grow on a mismatch.
            ++j;
            ++i;
            restart_pattern = j;
            attempt = i;
        } else if (j < p && (pattern[j] == '?' || pattern[j] == name[i])) {
            ++i;
            ++j;
        } else {
            j = restart_pattern;
            i = ++attempt;
        }
    }
    while (j < p && pattern[j] == '*') ++j;
    return j == p;
}
