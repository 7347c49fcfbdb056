// bufferedfile.h - a write-only file with a 64 KB write-behind window
//
// Made for writers that emit many small fields and then go back to patch
// size fields written as placeholders: writes and seeks inside the window
// only touch memory. The first failing disk operation is remembered and
// reported by CloseBufferedFile, so a caller can tell a complete file from a
// cut one.
#pragma once
#include <cstdint>
#include <string>

struct File;

constexpr int64_t kBufferedFileWindow = 65536;

struct BufferedFile {
    File* file = nullptr;
    int64_t position = 0;      // the write position, 0-based
    int64_t length = 0;        // highest position written or sought past the window
    int64_t window_start = 0;  // file offset of buffer[0]
    bool failed = false;       // a disk write or seek failed
    std::string name;          // for the change notice at close
    unsigned char buffer[kBufferedFileWindow];
};

// Opens path for output (created or emptied); null after logging when it
// cannot be opened.
BufferedFile* OpenBufferedFile(const std::string& path);
// The same over a file already open for writing, which it takes over.
BufferedFile* WrapBufferedFile(File* f, const std::string& path);
void BufferedFileWrite(BufferedFile* bf, const void* bytes, int64_t count);
void BufferedFileWriteByte(BufferedFile* bf, unsigned char byte);
void BufferedFileSeek(BufferedFile* bf, int64_t position);
// Overwrites count bytes already written at offset, keeping the write
// position: as a seek there, the write and a seek back, in one call.
void BufferedFilePatch(BufferedFile* bf, int64_t offset, const void* bytes, int64_t count);
int64_t BufferedFileTell(BufferedFile* bf);

// The same for writers that emit millions of small fields (tree documents):
// inside the window they only copy the bytes, here, without a call; at most
// kBufferedFileSmall bytes.
constexpr int64_t kBufferedFileSmall = 64;
inline void buffered_file_write_small(BufferedFile* bf, const unsigned char* bytes, int64_t count) {
    const int64_t at = bf->position - bf->window_start;
    if (at < 0 || at + count > kBufferedFileWindow || count > kBufferedFileSmall) {
        BufferedFileWrite(bf, bytes, count);
        return;
    }
    for (int64_t i = 0; i < count; ++i) bf->buffer[at + i] = bytes[i];
    bf->position += count;
    if (bf->position > bf->length) bf->length = bf->position;
}
// Room for kBufferedFileSmall bytes at the write position inside the
// window, to build fields in place, or null (then write them with
// BufferedFileWrite); buffered_file_commit then takes the bytes used.
inline unsigned char* buffered_file_reserve(BufferedFile* bf) {
    const int64_t at = bf->position - bf->window_start;
    return at >= 0 && at + kBufferedFileSmall <= kBufferedFileWindow ? bf->buffer + at : nullptr;
}
inline void buffered_file_commit(BufferedFile* bf, int64_t count) {
    bf->position += count;
    if (bf->position > bf->length) bf->length = bf->position;
}
inline void buffered_file_patch_small(BufferedFile* bf, int64_t offset, const unsigned char* bytes, int64_t count) {
    const int64_t at = offset - bf->window_start;
    if (at < 0 || offset + count > bf->length || count > kBufferedFileSmall) {
        BufferedFilePatch(bf, offset, bytes, count);
        return;
    }
    for (int64_t i = 0; i < count; ++i) bf->buffer[at + i] = bytes[i];
}
// Writes out the window, syncs the file to disk, closes it, sends the change
// notice and frees bf. True only when every byte reached the disk.
bool CloseBufferedFile(BufferedFile* bf);
