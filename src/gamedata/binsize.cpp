// binsize.cpp
#include "gamedata/binsize.h"

#include <cstdint>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "gamedata/lumpnames.h"

namespace {

constexpr int kCurrentSizes[kRecordSizeCount] = {560, 84, 32, 34, 68, 52, 64, 126, 412, 34, 858, 736, 420};
constexpr int kDefaultSizes[kRecordSizeCount] = {0, 64, 0, 0, 40, 0, 0, 0, 400, 30, 636, 320, 200};

bool known_index(int index) { return index >= 0 && index < kRecordSizeCount; }

// Reads count bytes at offset of a file opened read-only: 1 when read, 0
// when the file is shorter, -1 when it cannot be opened.
int read_lump_bytes(const std::string& path, int64_t offset, unsigned char* out, int count) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) return -1;
    bool ok = file_length(f) >= offset + count && file_seek(f, offset) && file_read(f, out, count) == count;
    close_file(f);
    return ok ? 1 : 0;
}

// The bytes of a small bookkeeping lump of the working folder, read once
// and kept while no file changes (file_change_count). The upgrade asks for
// the same few words many times between its writes.
struct KeptLump {
    bool kept = false;
    uint64_t stamp = 0;
    std::string folder;  // workingdir when read
    bool exists = false;
    std::string bytes;
};

constexpr int64_t kMostKeptBytes = 65536;  // a longer lump is read where asked
KeptLump kept_binsize, kept_fixbits;

bool still_kept(const KeptLump& k) { return k.kept && k.stamp == file_change_count() && k.folder == workingdir; }

// The kept lump, read afresh when needed; null when it exists but cannot be
// read whole (the caller then reads it the long way, which logs).
const KeptLump* kept_lump(KeptLump& k, const char* name) {
    if (still_kept(k)) return &k;
    const uint64_t now = file_change_count();
    k.kept = false;
    const std::string path = game_lump_path(name);
    File* f = open_file(path, ACCESS_READ);
    bool ok = true;
    k.bytes.clear();
    k.exists = f != nullptr;
    if (f) {
        const int64_t length = file_length(f);
        ok = length >= 0 && length <= kMostKeptBytes;
        if (ok) {
            k.bytes.resize(size_t(length));
            ok = length == 0 || file_read(f, k.bytes.data(), length) == length;
        }
        close_file(f);
    }
    if (!ok || file_change_count() != now) return nullptr;
    k.kept = true;
    k.stamp = now;
    k.folder = workingdir;
    return &k;
}

// Changes count bytes at offset of the bookkeeping lump name in place: the
// file is created when missing and padded with zero bytes to reach them. A
// file that cannot be written is fatal: the upgrade cannot go on with
// bookkeeping it cannot record.
template <typename Change>
void update_lump_bytes(KeptLump& k, const char* name, int64_t offset, int count, Change change) {
    const bool was_kept = still_kept(k);
    const std::string path = game_lump_path(name);
    File* f = open_file(path, ACCESS_READ_WRITE, FILE_CREATE);
    bool ok = f != nullptr;
    unsigned char bytes[2] = {};
    if (ok) {
        extend_file(f, offset + count);
        ok = file_length(f) >= offset + count && file_seek(f, offset) && file_read(f, bytes, count) == count;
        if (ok) {
            change(bytes);
            ok = file_seek(f, offset) && file_write(f, bytes, count) == count;
        }
        if (close_file(f) != 0) ok = false;
    }
    k.kept = false;
    if (!ok) {
        fatal_error("Impossible to upgrade game: Could not write " + path);
        return;
    }
    // The file holds what was kept with these bytes changed: no need to
    // read it again.
    if (was_kept && offset + count <= kMostKeptBytes) {
        if (k.bytes.size() < size_t(offset + count)) k.bytes.resize(size_t(offset + count), '\0');
        for (int i = 0; i < count; ++i) k.bytes[size_t(offset) + size_t(i)] = static_cast<char>(bytes[i]);
        k.exists = true;
        k.kept = true;
        k.stamp = file_change_count();
    }
}

}  // namespace

int curbinsize(int index) { return known_index(index) ? kCurrentSizes[index] : 0; }

int default_binsize(int index) { return known_index(index) ? kDefaultSizes[index] : 0; }

int getbinsize(int index) {
    if (index < 0) return default_binsize(index);
    if (const KeptLump* k = kept_lump(kept_binsize, "binsize.bin")) {
        const size_t at = 2 * size_t(index);
        if (!k->exists || k->bytes.size() < at + 2) return default_binsize(index);
        return static_cast<unsigned char>(k->bytes[at]) | (static_cast<unsigned char>(k->bytes[at + 1]) << 8);
    }
    std::string path = game_lump_path("binsize.bin");
    if (index < 0 || !file_exists(path)) return default_binsize(index);
    unsigned char word[2];
    int got = read_lump_bytes(path, 2 * int64_t(index), word, 2);
    if (got < 0) debug("getbinsize: could not read " + path);
    return got > 0 ? word[0] | (word[1] << 8) : default_binsize(index);
}

int binsize_ubound(int index) {
    int cur = curbinsize(index);
    int stored = getbinsize(index);
    return (cur > stored ? cur : stored) / 2 - 1;
}

void set_binsize(int index, int size) {
    if (index < 0) {
        debug("set_binsize: bad index " + std::to_string(index));
        return;
    }
    update_lump_bytes(kept_binsize, "binsize.bin", 2 * int64_t(index), 2, [size](unsigned char* word) {
        word[0] = static_cast<unsigned char>(size & 0xFF);
        word[1] = static_cast<unsigned char>((size >> 8) & 0xFF);
    });
}

int get_fixbit(int n) {
    if (n < 0) return 0;
    if (const KeptLump* k = kept_lump(kept_fixbits, "fixbits.bin")) {
        const size_t at = size_t(n / 8);
        if (!k->exists || k->bytes.size() <= at) return 0;
        return (static_cast<unsigned char>(k->bytes[at]) >> (n % 8)) & 1 ? -1 : 0;
    }
    std::string path = game_lump_path("fixbits.bin");
    if (n < 0 || !file_exists(path)) return 0;
    unsigned char byte = 0;
    int got = read_lump_bytes(path, n / 8, &byte, 1);
    if (got < 0) debug("Could not read " + path);
    return got > 0 && (byte >> (n % 8)) & 1 ? -1 : 0;
}

void set_fixbit(int n, int value) {
    if (n < 0) {
        debug("set_fixbit: bad bit number " + std::to_string(n));
        return;
    }
    const unsigned char mask = static_cast<unsigned char>(1u << (n % 8));
    update_lump_bytes(kept_fixbits, "fixbits.bin", n / 8, 1, [&](unsigned char* byte) {
        *byte = static_cast<unsigned char>(value ? (*byte | mask) : (*byte & ~mask));
    });
}
