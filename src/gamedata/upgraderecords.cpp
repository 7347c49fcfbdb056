// upgraderecords.cpp
#include "gamedata/upgraderecords.h"

#include <algorithm>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "gamedata/lumpnames.h"

// Edits lumps made of fixed-size records by reading the whole file into a string, changing one
// record at a time and replacing the file in one step. rewrite_records runs the loop, and
// rewrite_record_words wraps it so that a callback sees signed words instead of bytes. The byte
// and word helpers check offsets against the record's length, which lets them take short or
// odd-sized records.
std::string upgrade_lump(const std::string& extension) { return lump_path_anycase(lumpbase + extension); }

void write_or_fail(const std::string& path, const std::string& bytes) {
    if (!replace_file_bytes(path, bytes, "upgrade"))
        fatal_error("Impossible to upgrade game: Could not write " + path);
}

bool read_or_fail(const std::string& path, std::string& bytes) {
    if (read_file_bytes(path, bytes)) return true;
    fatal_error("Impossible to upgrade game: Could not read " + path);
    return false;
}

int32_t word_at(const std::string& rec, size_t at) {
    const auto byte = [&](size_t i) { return i < rec.size() ? uint32_t(uint8_t(rec[i])) : 0u; };
    // Going through int16_t restores the sign: bytes FF FF give -1, not 65535.
    return int16_t(uint16_t(byte(at) | byte(at + 1) << 8));
}

void set_word_at(std::string& rec, size_t at, int32_t value) {
    if (at < rec.size()) rec[at] = char(uint32_t(value) & 0xFF);
    if (at + 1 < rec.size()) rec[at + 1] = char((uint32_t(value) >> 8) & 0xFF);
}

void zero_bytes(std::string& rec, size_t from, size_t to) {
    for (size_t i = from; i < to && i < rec.size(); ++i) rec[i] = '\0';
}

IntArray record_words(const std::string& rec) {
    // Rounds up, so an odd last byte gets a word of its own: 5 bytes give words 0 to 2.
    IntArray words(0, int((rec.size() + 1) / 2) - 1);
    for (int i = 0; i <= words.ubound(); ++i) words[i] = word_at(rec, size_t(i) * 2);
    return words;
}

void store_words(const IntArray& words, std::string& rec) {
    for (int i = 0; i <= words.ubound(); ++i) set_word_at(rec, size_t(i) * 2, words[i]);
}

void rewrite_records(const std::string& path, int record_bytes, int64_t last,
                     const std::function<void(std::string& rec)>& change) {
    if (record_bytes <= 0 || last < 0 || !file_exists(path)) return;
    std::string bytes;
    if (!read_or_fail(path, bytes)) return;
    // A 100-byte lump of 40-byte records has 2 whole ones, even when last is 9; its final 20 bytes
    // stay.
    const int64_t records = std::min<int64_t>(int64_t(bytes.size()) / record_bytes, last + 1);
    std::string updated = bytes;
    for (int64_t r = 0; r < records; ++r) {
        const size_t at = size_t(r) * size_t(record_bytes);
        std::string rec = updated.substr(at, size_t(record_bytes));
        change(rec);
        // change must leave rec at record_bytes; another length would shift the later records away
        // from their computed offsets.
        updated.replace(at, size_t(record_bytes), rec);
    }
    if (updated != bytes) write_or_fail(path, updated);
}

void rewrite_record_words(const std::string& path, int record_bytes, int64_t last,
                          const std::function<void(IntArray& words)>& change) {
    rewrite_records(path, record_bytes, last, [&](std::string& rec) {
        IntArray words = record_words(rec);
        change(words);
        store_words(words, rec);
    });
}

int64_t records_in_file(const std::string& path, int record_bytes, int64_t header) {
    if (record_bytes <= 0 || !file_exists(path)) return 0;
    File* f = open_file(path, ACCESS_READ);
    // A file that cannot be opened counts as empty here, where read_or_fail would end the program.
    if (!f) return 0;
    const int64_t length = file_length(f);
    close_file(f);
    return length > header ? (length - header) / record_bytes : 0;
}
