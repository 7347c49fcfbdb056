// recordbytes.h - the records of a game lump built byte by byte, apart from
// the program's own writers, and read back from the files it writes
#pragma once
#include <cstdint>
#include <string>

struct RecordBytes {
    int record_bytes;
    std::string bytes;  // every record, zero-filled

    RecordBytes(int record_size, int count);
    // A signed 16-bit little-endian value at word w, or at any byte offset.
    void word(int record, int w, int value);
    void word_at(int record, int offset, int value);
    void byte(int record, int offset, int value);
    void text(int record, int offset, const std::string& s);
    // A float's bit pattern, little-endian, at a byte offset.
    void float_at(int record, int offset, float value);
    void write(const std::string& path) const;
};

// Read back from bytes (a file's contents): 0 past the end.
int32_t word_in(const std::string& bytes, int64_t offset);
int byte_in(const std::string& bytes, int64_t offset);
float float_in(const std::string& bytes, int64_t offset);
