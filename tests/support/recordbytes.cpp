// recordbytes.cpp
#include "support/recordbytes.h"

#include <bit>

#include "support/testfiles.h"

// Holds a lump's records as one zero-filled byte string that tests fill in and write out, with
// free functions to read values back from a file's bytes. The setters all end in byte(), which
// finds the place from record number and offset, while the readers go through byte_in().
RecordBytes::RecordBytes(int record_size, int count)
    : record_bytes(record_size), bytes(size_t(record_size) * size_t(count), '\0') {}

void RecordBytes::byte(int record, int offset, int value) {
    // Only the whole string's bounds are checked, by at(), which throws. An offset past the
    // record's end lands in the next record.
    bytes.at(size_t(record) * size_t(record_bytes) + size_t(offset)) = static_cast<char>(value & 0xFF);
}

void RecordBytes::word_at(int record, int offset, int value) {
    byte(record, offset, value);
    byte(record, offset + 1, value >> 8);
}

void RecordBytes::word(int record, int w, int value) { word_at(record, 2 * w, value); }

void RecordBytes::text(int record, int offset, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) byte(record, offset + int(i), static_cast<unsigned char>(s[i]));
}

void RecordBytes::float_at(int record, int offset, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) byte(record, offset + k, int(bits >> (8 * k)));
}

void RecordBytes::write(const std::string& path) const { write_test_file(path, bytes); }

int byte_in(const std::string& bytes, int64_t offset) {
    return offset >= 0 && size_t(offset) < bytes.size() ? static_cast<unsigned char>(bytes[size_t(offset)]) : 0;
}

int32_t word_in(const std::string& bytes, int64_t offset) {
    // The cast through 16 bits restores the sign: 0xFF, 0xFF reads as -1. If only the low byte
    // exists, the high one counts as 0.
    return int16_t(uint16_t(byte_in(bytes, offset) | byte_in(bytes, offset + 1) << 8));
}

float float_in(const std::string& bytes, int64_t offset) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= uint32_t(byte_in(bytes, offset + k)) << (8 * k);
    return std::bit_cast<float>(bits);
}
