// binsize.cpp
#include "gamedata/binsize.h"

#include <cstdint>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"

namespace {

constexpr int kCurrentSizes[kRecordSizeCount] = {560, 84, 32, 34, 68, 52, 64, 126, 412, 34, 858, 736, 420};
constexpr int kDefaultSizes[kRecordSizeCount] = {0, 64, 0, 0, 40, 0, 0, 0, 400, 30, 636, 320, 200};

bool known_index(int index) { return index >= 0 && index < kRecordSizeCount; }

// The game's own name for the lump when it has one, else ours.
std::string existing_or(const std::string& path) {
    std::string found = find_file_anycase(path);
    return found.empty() ? path : found;
}

// Fatal: the upgrade cannot go on with bookkeeping it cannot record.
void cannot_write(const std::string& path) { fatal_error("Impossible to upgrade game: Could not write " + path); }

// Opens a bookkeeping lump for changing it, created when missing; fatal when it cannot be.
File* open_for_update(const std::string& path) {
    File* f = open_file(path, ACCESS_READ_WRITE, FILE_CREATE);
    if (!f) cannot_write(path);
    return f;
}

void finish_update(File* f, const std::string& path, bool wrote) {
    if (close_file(f) != 0 || !wrote) cannot_write(path);
}

}  // namespace

std::string game_lump_path(const std::string& name) { return existing_or(join_path(workingdir, name)); }

int curbinsize(int index) { return known_index(index) ? kCurrentSizes[index] : 0; }

int default_binsize(int index) { return known_index(index) ? kDefaultSizes[index] : 0; }

int getbinsize(int index) {
    std::string path = game_lump_path("binsize.bin");
    if (index < 0 || !file_exists(path)) return default_binsize(index);
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        debug("getbinsize: could not read " + path);
        return default_binsize(index);
    }
    int result = default_binsize(index);
    unsigned char word[2];
    if (file_length(f) >= 2 * int64_t(index) + 2 && file_seek(f, 2 * int64_t(index)) && file_read(f, word, 2) == 2)
        result = word[0] | (word[1] << 8);
    close_file(f);
    return result;
}

int binsize_ubound(int index) {
    int cur = curbinsize(index);
    int stored = getbinsize(index);
    return (cur > stored ? cur : stored) / 2 - 1;
}

void set_binsize(int index, int size) {
    std::string path = game_lump_path("binsize.bin");
    if (index < 0) {
        debug("set_binsize: bad index " + std::to_string(index));
        return;
    }
    File* f = open_for_update(path);
    if (!f) return;
    // Skipped entries read as 0: extending pads with zero bytes.
    extend_file(f, 2 * int64_t(index));
    unsigned char word[2] = {static_cast<unsigned char>(size & 0xFF), static_cast<unsigned char>((size >> 8) & 0xFF)};
    bool wrote = file_length(f) >= 2 * int64_t(index) && file_seek(f, 2 * int64_t(index)) && file_write(f, word, 2) == 2;
    finish_update(f, path, wrote);
}

int get_fixbit(int n) {
    std::string path = game_lump_path("fixbits.bin");
    if (n < 0 || !file_exists(path)) return 0;
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        debug("Could not read " + path);
        return 0;
    }
    unsigned char byte = 0;
    if (file_length(f) > n / 8 && file_seek(f, n / 8) && file_read(f, &byte, 1) != 1) byte = 0;
    close_file(f);
    return (byte >> (n % 8)) & 1 ? -1 : 0;
}

void set_fixbit(int n, int value) {
    std::string path = game_lump_path("fixbits.bin");
    if (n < 0) {
        debug("set_fixbit: bad bit number " + std::to_string(n));
        return;
    }
    File* f = open_for_update(path);
    if (!f) return;
    extend_file(f, n / 8 + 1);
    unsigned char byte = 0;
    bool wrote = file_length(f) >= n / 8 + 1 && file_seek(f, n / 8) && file_read(f, &byte, 1) == 1;
    if (wrote) {
        unsigned char mask = static_cast<unsigned char>(1u << (n % 8));
        byte = value ? (byte | mask) : (byte & ~mask);
        wrote = file_seek(f, n / 8) && file_write(f, &byte, 1) == 1;
    }
    finish_update(f, path, wrote);
}
