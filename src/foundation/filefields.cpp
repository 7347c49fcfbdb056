// filefields.cpp
#include "foundation/filefields.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/filelayer.h"

namespace {

// Moves to a 1-based position (-1 and 0 stay put); false for other negative ones.
bool go_to(File* f, int position) {
    if (!f || position < -1) return false;
    // Position 1 is the first byte, offset 0. Positions -1 and 0 skip the seek, so successive
    // calls read on from where the last one ended.
    if (position > 0) return file_seek(f, int64_t(position) - 1);
    return true;
}

// Low byte first; the int16_t cast brings in the sign, so FF FF gives -1 and FF 7F gives 32767.
int word_of(const unsigned char* b) { return static_cast<int16_t>(uint16_t(b[0] | (b[1] << 8))); }

std::string read_counted(File* f, int n, int unit) {
    if (!f) return {};
    // Zeroed so that a read at the end of the file gives length 0 and an empty text.
    unsigned char len[2] = {};
    file_read(f, len, 2);
    int length = word_of(len);
    n = std::max(n, 0);
    std::string area(size_t(n) * unit, '\0');
    // The whole area is read whatever the length says, which leaves the position at the field
    // after it.
    if (n > 0) file_read(f, area.data(), int64_t(area.size()));
    std::string text;
    // A length of 5 with n = 3 gives three characters, and a negative length gives none. With unit
    // 2 the high byte of each word is dropped.
    for (int i = 0; i < std::min(length, n); ++i) text += area[size_t(i) * unit];
    return text;
}

void write_counted(File* f, int n, const std::string& text, int unit) {
    if (!f) return;
    n = std::max(n, 0);
    int length = static_cast<int>(std::min<size_t>(size_t(n), text.size()));
    // Zero filling supplies the high bytes and the unused units: "Hi" with n = 4 and unit 2 makes
    // 10 bytes, 02 00 48 00 69 00 and four zeros.
    std::string bytes(2 + size_t(n) * unit, '\0');
    bytes[0] = static_cast<char>(length & 0xFF);
    bytes[1] = static_cast<char>((length >> 8) & 0xFF);
    for (int i = 0; i < length; ++i) bytes[2 + size_t(i) * unit] = text[size_t(i)];
    file_write(f, bytes.data(), int64_t(bytes.size()));
}

}  // namespace

int read_short(File* f, int position) {
    if (!go_to(f, position)) return 0;
    unsigned char b[2] = {};
    file_read(f, b, 2);
    return word_of(b);
}

int read_short_from_file(const std::string& filename, int position) {
    File* f = open_file(filename, ACCESS_READ);
    if (!f) return 0;
    int value = read_short(f, position);
    close_file(f);
    return value;
}

int read_byte(File* f, int position) {
    if (!go_to(f, position)) return 0;
    unsigned char b = 0;
    file_read(f, &b, 1);
    return b;
}

void write_short(File* f, int position, int value) {
    if (!go_to(f, position)) return;
    // Higher bits are dropped, so -1 and 65535 are both stored as FF FF and read_short returns -1
    // for either.
    unsigned char b[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
    file_write(f, b, 2);
}

void write_short_to_file(const std::string& filename, int position, int value) {
    // No truncate flag: the rest of an existing file stays as it was.
    File* f = open_file(filename, ACCESS_READ_WRITE, FILE_CREATE);
    if (!f) return;
    write_short(f, position, value);
    close_file(f);
}

void write_byte(File* f, int position, int value) {
    if (!go_to(f, position)) return;
    unsigned char b = static_cast<unsigned char>(value & 0xFF);
    file_write(f, &b, 1);
}

std::string read_short_string(File* f, int n) { return read_counted(f, n, 2); }
void write_short_string(File* f, int n, const std::string& text) { write_counted(f, n, text, 2); }
std::string read_byte_string(File* f, int n) { return read_counted(f, n, 1); }
void write_byte_string(File* f, int n, const std::string& text) { write_counted(f, n, text, 1); }
