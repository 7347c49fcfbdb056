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
int64_t BufferedFileTell(BufferedFile* bf);
// Writes out the window, syncs the file to disk, closes it, sends the change
// notice and frees bf. True only when every byte reached the disk.
bool CloseBufferedFile(BufferedFile* bf);
