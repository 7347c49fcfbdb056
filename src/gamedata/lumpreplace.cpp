// lumpreplace.cpp
#include "gamedata/lumpreplace.h"

#include <unistd.h>

#include <vector>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"

namespace {

constexpr size_t kCopyChunk = 65536;  // bytes moved per read while copying the old lump
constexpr size_t kZeroChunk = 65536;

// Writes from one shared block of zeros, so a long gap costs no memory of its own: 70000 zeros go
// out as 65536 and then 4464. A short write counts as failure.
bool write_zeros(File* f, size_t count) {
    static const std::vector<unsigned char> zeros(kZeroChunk, 0);
    while (count > 0) {
        const size_t n = count < kZeroChunk ? count : kZeroChunk;
        if (file_write(f, zeros.data(), int64_t(n)) != int64_t(n)) return false;
        count -= n;
    }
    return true;
}

bool write_run(File* f, const ByteRun& run) {
    if (!run.data) return write_zeros(f, run.size);
    return file_write(f, run.data, int64_t(run.size)) == int64_t(run.size);
}

// Makes the bytes durable before the rename, so that a crash leaves the old
// lump or the new one, never an empty file under the lump's name.
bool sync_file(File* f) { return f->fd < 0 || ::fsync(f->fd) == 0; }

// Closes tmp, renames it over path and tells the editor; on any failure
// removes tmp and logs.
bool finish_replace(File* tmpfile, bool written, const std::string& tmp, const std::string& path,
                    const std::string& who) {
    // The error text is taken right after the step that failed, since closing or removing the file
    // may change errno.
    std::string reason;
    if (written && !sync_file(tmpfile)) {
        written = false;
        reason = errno_text();
    } else if (!written) {
        reason = errno_text();
    }
    // Closes the file even after a failure. A close error counts as a failed write, because
    // buffered bytes may be reported lost only then, but it does not replace an earlier reason.
    if (close_file(tmpfile) != 0 && written) {
        written = false;
        reason = errno_text();
    }
    if (!written) {
        debug(who + ": could not write " + tmp + " (" + reason + "); " + path + " left as it was");
        remove_file(tmp);
        return false;
    }
    if (rename_file(tmp, path) != 0) {
        debug(who + ": could not replace " + path + "; it is left as it was");
        remove_file(tmp);
        return false;
    }
    // Sent only after the rename, so whoever reacts to it finds the new content under path.
    send_file_modified(path);
    return true;
}

// Truncates, so leftovers of an earlier interrupted run do not end up in the new lump.
File* open_temp(const std::string& tmp, const std::string& path, const std::string& who) {
    File* f = open_file(tmp, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!f) debug(who + ": could not open " + tmp + " (" + errno_text() + "); " + path + " left as it was");
    return f;
}

}  // namespace

// After a failed run the others are skipped, but finish_replace is still called, as it closes and
// removes the temporary file.
bool replace_lump_bytes(const std::string& path, std::span<const ByteRun> runs, const std::string& who) {
    const std::string tmp = path + ".tmp";
    File* f = open_temp(tmp, path, who);
    if (!f) return false;
    bool written = true;
    for (const ByteRun& run : runs)
        if (written) written = write_run(f, run);
    return finish_replace(f, written, tmp, path, who);
}

bool replace_lump_patched(const std::string& path, int64_t offset, const void* bytes, size_t size,
                          const std::string& who) {
    if (offset < 0) {
        debug(who + ": bad offset " + std::to_string(offset) + " in " + path);
        return false;
    }
    File* old = nullptr;
    // Separates a lump that does not exist, which counts as empty, from one that cannot be opened.
    // Treating the second as empty would replace its content with little more than the patch.
    if (entry_exists(path)) {
        old = open_file(path, ACCESS_READ);
        if (!old) {
            debug(who + ": could not read " + path + " (" + errno_text() + "); it is left as it was");
            return false;
        }
    }
    const std::string tmp = path + ".tmp";
    File* f = open_temp(tmp, path, who);
    if (!f) {
        close_file(old);
        return false;
    }
    // Old bytes before the patch, the patch, old bytes after it.
    bool written = true;
    int64_t copied = 0;
    const int64_t old_length = old ? file_length(old) : 0;
    std::vector<unsigned char> chunk(kCopyChunk);
    // Copies old bytes from position copied up to upto. It relies on the file position of old
    // matching copied, so each seek has to go with setting copied. A short read stops it as a
    // failure.
    auto copy_old = [&](int64_t upto) {
        while (written && copied < upto) {
            const int64_t want = upto - copied < int64_t(kCopyChunk) ? upto - copied : int64_t(kCopyChunk);
            const int64_t got = file_read(old, chunk.data(), want);
            if (got != want) {
                written = false;
                break;
            }
            written = file_write(f, chunk.data(), got) == got;
            copied += got;
        }
    };
    // With 10 old bytes and a 3-byte patch at offset 4, this copies bytes 0..3, the patch takes
    // 4..6, and the last step copies 7..9.
    if (old) {
        written = old_length >= 0 && file_seek(old, 0);
        copy_old(offset < old_length ? offset : old_length);
    }
    // With 10 old bytes and offset 12, two zero bytes fill the gap.
    if (written && offset > old_length) written = write_zeros(f, size_t(offset - old_length));
    if (written) written = file_write(f, bytes, int64_t(size)) == int64_t(size);
    // Skipped when the patch reaches or passes the old end, as no old bytes remain.
    if (old && written && old_length > offset + int64_t(size)) {
        written = file_seek(old, offset + int64_t(size));
        copied = offset + int64_t(size);
        copy_old(old_length);
    }
    // The old file is closed before finish_replace renames the new one over its name.
    close_file(old);
    return finish_replace(f, written, tmp, path, who);
}
