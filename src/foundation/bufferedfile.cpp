// bufferedfile.cpp
#include "foundation/bufferedfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"

namespace {

// Writes count bytes at offset straight to the disk; a failure sticks.
void write_at(BufferedFile* bf, int64_t offset, const void* bytes, int64_t count) {
    if (count <= 0 || bf->failed) return;
    if (!file_seek(bf->file, offset) || file_write(bf->file, bytes, count) != count) {
        debug("BufferedFile: write to " + bf->name + " failed: " + errno_text());
        bf->failed = true;
    }
}

// Puts the window's first k bytes on disk at the window start.
void flush_window(BufferedFile* bf, int64_t k) { write_at(bf, bf->window_start, bf->buffer, k); }

void advance(BufferedFile* bf, int64_t n) {
    bf->position += n;
    bf->length = std::max(bf->length, bf->position);
}

}  // namespace

BufferedFile* OpenBufferedFile(const std::string& path) {
    File* f = open_file(path, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!f) {
        debug("BufferedFile: Could not open " + path);
        return nullptr;
    }
    return WrapBufferedFile(f, path);
}

BufferedFile* WrapBufferedFile(File* f, const std::string& path) {
    if (!f) return nullptr;
    BufferedFile* bf = new BufferedFile;
    std::memset(bf->buffer, 0, sizeof bf->buffer);
    bf->file = f;
    bf->name = path;
    return bf;
}

void BufferedFileWrite(BufferedFile* bf, const void* bytes, int64_t count) {
    if (!bf || count <= 0) return;
    const int64_t p = bf->position;
    const int64_t s = bf->window_start;
    if (p < s) {
        // Before the window: a write reaching into it first puts the window
        // on disk, so the direct write lands over the latest bytes.
        if (s < p + count) {
            flush_window(bf, bf->length - s);
            bf->window_start = std::max(bf->length, p + count);
        }
        write_at(bf, p, bytes, count);
    } else if (p + count > s + kBufferedFileWindow) {
        flush_window(bf, p - s);
        bf->window_start = p;
        if (count < kBufferedFileWindow) {
            std::memcpy(bf->buffer, bytes, static_cast<size_t>(count));
        } else {
            write_at(bf, p, bytes, count);
            bf->window_start = p + count;
        }
    } else {
        std::memcpy(bf->buffer + (p - s), bytes, static_cast<size_t>(count));
    }
    advance(bf, count);
}

void BufferedFileWriteByte(BufferedFile* bf, unsigned char byte) {
    if (!bf) return;
    const int64_t p = bf->position;
    if (p < bf->window_start) {
        write_at(bf, p, &byte, 1);
    } else if (p - bf->window_start == kBufferedFileWindow) {
        flush_window(bf, kBufferedFileWindow);
        bf->window_start = p;
        bf->buffer[0] = byte;
    } else {
        bf->buffer[p - bf->window_start] = byte;
    }
    advance(bf, 1);
}

void BufferedFileSeek(BufferedFile* bf, int64_t position) {
    if (!bf || position < 0) return;
    if (position > bf->window_start + kBufferedFileWindow) {
        flush_window(bf, bf->length - bf->window_start);
        bf->length = bf->position = bf->window_start = position;
    } else {
        bf->position = position;
    }
}

void BufferedFilePatch(BufferedFile* bf, int64_t offset, const void* bytes, int64_t count) {
    if (!bf || count <= 0 || offset < 0) return;
    const int64_t back = bf->position;
    if (offset + count > bf->length) {
        BufferedFileSeek(bf, offset);
        BufferedFileWrite(bf, bytes, count);
        BufferedFileSeek(bf, back);
        return;
    }
    // Within what was written: the part before the window goes to the disk,
    // the rest into the window.
    const auto* p = static_cast<const unsigned char*>(bytes);
    const int64_t on_disk = std::clamp<int64_t>(bf->window_start - offset, 0, count);
    if (on_disk > 0) write_at(bf, offset, p, on_disk);
    if (count > on_disk)
        std::memcpy(bf->buffer + (offset + on_disk - bf->window_start), p + on_disk, static_cast<size_t>(count - on_disk));
}

int64_t BufferedFileTell(BufferedFile* bf) { return bf ? bf->position : 0; }

bool CloseBufferedFile(BufferedFile* bf) {
    if (!bf) return false;
    flush_window(bf, bf->length - bf->window_start);
    // A file the caller renames over an old one must be on disk first.
    if (!bf->failed && bf->file->fd >= 0 && replacement_needs_sync(bf->name) && ::fsync(bf->file->fd) != 0 &&
        errno != EINVAL) {
        debug("BufferedFile: could not sync " + bf->name + ": " + errno_text());
        bf->failed = true;
    }
    if (close_file(bf->file) != 0) {
        debug("BufferedFile: could not close " + bf->name);
        bf->failed = true;
    }
    send_file_modified(bf->name);
    bool ok = !bf->failed;
    delete bf;
    return ok;
}
