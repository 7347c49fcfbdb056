// filelayer.cpp
#include "foundation/filelayer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/gamestate.h"

namespace {

OpenHook open_hook_routine = nullptr;
uint64_t file_changes = 0;
int writes_until_failure = 0;  // test switch: counts down to the failing write
int closes_until_failure = 0;

// True when the test switch says this call is the one that fails.
bool injected_failure(int& countdown) {
    if (countdown <= 0) return false;
    return --countdown == 0;
}

int64_t disk_read(File* f, void* buf, int64_t count) {
    int64_t done = 0;
    char* p = static_cast<char*>(buf);
    while (done < count) {
        ssize_t n = ::read(f->fd, p + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t disk_write(File* f, const void* buf, int64_t count) {
    if (injected_failure(writes_until_failure)) {
        errno = EIO;
        return -1;
    }
    int64_t done = 0;
    const char* p = static_cast<const char*>(buf);
    while (done < count) {
        ssize_t n = ::write(f->fd, p + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

bool disk_seek(File* f, int64_t offset) {
    return offset >= 0 && ::lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

int64_t disk_tell(File* f) { return ::lseek(f->fd, 0, SEEK_CUR); }

int disk_close(File* f) {
    int r = ::close(f->fd);
    f->fd = -1;
    if (injected_failure(closes_until_failure)) return EIO;
    return r == 0 ? 0 : errno;
}

int posix_flags(FileAccess access, unsigned flags) {
    int o = O_CLOEXEC;
    switch (access) {
        case ACCESS_READ: o |= O_RDONLY; break;
        case ACCESS_WRITE: o |= O_WRONLY; break;
        default: o |= O_RDWR; break;
    }
    if (flags & FILE_CREATE) o |= O_CREAT;
    if (flags & FILE_TRUNCATE) o |= O_TRUNC;
    if (flags & FILE_APPEND) o |= O_APPEND;
    if ((flags & FILE_EXCLUSIVE) && (flags & FILE_CREATE)) o |= O_EXCL;
    return o;
}

// An existing file without its owner write bit is read-only. Checked before
// the open so that a privileged process cannot truncate it either.
bool is_read_only_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

}  // namespace

const FileOps disk_file_ops = {disk_read, disk_write, disk_seek, disk_tell, disk_close};

int disk_open(File* f) {
    int fd = -1;
    errno = EACCES;
    if (f->access == ACCESS_READ || !is_read_only_file(f->name))
        fd = ::open(f->name.c_str(), posix_flags(f->access, f->flags), 0666);
    if (fd < 0 && f->access == ACCESS_UNSPECIFIED && (errno == EACCES || errno == EROFS || errno == EISDIR)) {
        // Unspecified access falls back to read-only when writing is refused.
        fd = ::open(f->name.c_str(), posix_flags(ACCESS_READ, f->flags & ~(FILE_TRUNCATE | FILE_APPEND)), 0666);
        if (fd >= 0) f->access = ACCESS_READ;
    } else if (fd >= 0 && f->access == ACCESS_UNSPECIFIED) {
        f->access = ACCESS_READ_WRITE;
    }
    if (fd < 0) return errno;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    f->fd = fd;
    f->ops = &disk_file_ops;
    return 0;
}

uint64_t file_change_count() { return file_changes; }
void note_file_change() { ++file_changes; }

namespace {

bool may_change(const File* f) { return f->access != ACCESS_READ || (f->flags & FILE_CREATE); }

}  // namespace

void set_open_hook(OpenHook hook) { open_hook_routine = hook; }
OpenHook get_open_hook() { return open_hook_routine; }

File* open_file(const std::string& path, FileAccess access, unsigned flags) {
    OpenRoutine routine = disk_open;
    if (open_hook_routine && open_hook_routine(path, access, &routine) != 0) {
        errno = EACCES;
        return nullptr;
    }
    File* f = new File;
    f->name = path;
    f->access = access;
    f->flags = flags;
    // Counted before the open: what is kept may be refilled from a file
    // that this open is about to create or truncate.
    if (may_change(f)) note_file_change();
    int err = routine(f);
    if (err != 0) {
        delete f;
        errno = err;
        return nullptr;
    }
    return f;
}

int close_file(File* f) {
    if (!f) return 0;
    // Counted again: something kept while the file was open may not hold
    // what was written since.
    if (may_change(f)) note_file_change();
    int r = f->ops->close(f);
    delete f;
    return r;
}

int64_t file_read(File* f, void* buf, int64_t count) { return f->ops->read(f, buf, count); }
int64_t file_write(File* f, const void* buf, int64_t count) { return f->ops->write(f, buf, count); }
bool file_seek(File* f, int64_t offset) { return f->ops->seek(f, offset); }
int64_t file_tell(File* f) { return f->ops->tell(f); }

int64_t file_length(File* f) {
    struct stat st;
    if (f->fd < 0 || ::fstat(f->fd, &st) != 0) return -1;
    return st.st_size;
}

bool read_file_bytes(const std::string& path, std::string& out) {
    out.clear();
    File* f = open_file(path, ACCESS_READ);
    if (!f) return false;
    int64_t len = file_length(f);
    bool ok = len >= 0;
    if (ok) {
        out.resize(static_cast<size_t>(len));
        ok = len == 0 || file_read(f, out.data(), len) == len;
    }
    close_file(f);
    if (!ok) out.clear();
    return ok;
}

bool write_file_bytes(const std::string& path, const std::string& data) {
    File* f = open_file(path, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!f) return false;
    bool ok = file_write(f, data.data(), static_cast<int64_t>(data.size())) == static_cast<int64_t>(data.size());
    if (close_file(f) != 0) ok = false;
    return ok;
}

namespace {

std::string replacement_name(const std::string& path) { return path + ".tmp"; }

// Asks the open hook about a write to path (so a guard on the target can
// refuse), then makes path + ".tmp" afresh. tracked says whether the hook
// would have routed path itself.
File* open_replacement(const std::string& path, bool& tracked) {
    tracked = false;
    if (open_hook_routine) {
        OpenRoutine routine = disk_open;
        if (open_hook_routine(path, ACCESS_WRITE, &routine) != 0) {
            errno = EACCES;
            return nullptr;
        }
        tracked = routine != disk_open;
    }
    const std::string temp = replacement_name(path);
    note_file_change();
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return nullptr;
    return open_file(temp, ACCESS_WRITE, FILE_CREATE | FILE_EXCLUSIVE);
}

std::string error_text(int err) {
    errno = err;
    return errno_text();
}

}  // namespace

File* open_replacement_file(const std::string& path) {
    bool tracked;
    return open_replacement(path, tracked);
}

// A file of the run's temporary folder goes with the folder at exit: it
// needs no trip to the disk before its new name shows (on some file systems
// that trip writes out everything written before it).
bool replacement_needs_sync(const std::string& path) {
    const bool in_run_temp_folder =
        !tmpdir.empty() && path.size() > tmpdir.size() && path.compare(0, tmpdir.size(), tmpdir) == 0;
    return !in_run_temp_folder;
}

int commit_replacement_file(const std::string& path) {
    if (is_read_only_file(path)) return EACCES;
    // Some file systems write a file out at once when it is renamed over an
    // old one, to keep the old name's data safe; a file of the temporary
    // folder needs no such care, so its old name goes first.
    note_file_change();
    if (!replacement_needs_sync(path)) ::unlink(path.c_str());
    if (::rename(replacement_name(path).c_str(), path.c_str()) != 0) return errno;
    return 0;
}

namespace {

// A run of zero bytes, written a piece at a time.
bool write_zero_run(File* f, size_t count) {
    static const char zeros[65536] = {};
    while (count > 0) {
        const int64_t n = static_cast<int64_t>(count < sizeof zeros ? count : sizeof zeros);
        if (file_write(f, zeros, n) != n) return false;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool replace_file_bytes(const std::string& path, const std::string& data, const std::string& who) {
    const FileRun run{data.data(), data.size()};
    return replace_file_runs(path, {&run, 1}, who);
}

bool replace_file_runs(const std::string& path, std::span<const FileRun> runs, const std::string& who) {
    const std::string temp = replacement_name(path);
    bool tracked = false;
    File* f = open_replacement(path, tracked);
    const bool opened = f != nullptr;
    std::string reason;
    if (!opened) {
        reason = errno_text();
    } else {
        bool written = true;
        for (const FileRun& run : runs) {
            if (!written) break;
            const int64_t size = static_cast<int64_t>(run.size);
            written = run.data ? file_write(f, run.data, size) == size : write_zero_run(f, run.size);
        }
        if (!written)
            reason = errno_text();
        else if (replacement_needs_sync(path) && ::fsync(f->fd) != 0 && errno != EINVAL)  // on disk before the name points at it
            reason = errno_text();
        const int closed = close_file(f);
        if (closed != 0 && reason.empty()) reason = error_text(closed);
    }
    if (!reason.empty()) {
        debug(who + ": could not write " + temp + ": " + reason);
        if (opened) {
            note_file_change();
            ::unlink(temp.c_str());
        }
        return false;
    }
    if (int err = commit_replacement_file(path)) {
        debug(who + ": could not rename " + temp + " to " + path + ": " + error_text(err));
        return false;
    }
    if (tracked) send_file_modified(path);
    return true;
}

bool file_sync(File* f) {
    if (!f || f->fd < 0) return true;
    return ::fsync(f->fd) == 0 || errno == EINVAL;
}

const char* file_name_part_c(const char* path) {
    if (!path) return "";
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') part = p + 1;
    return part;
}

void fail_nth_file_write(int n) { writes_until_failure = n > 0 ? n : 0; }
void fail_nth_file_close(int n) { closes_until_failure = n > 0 ? n : 0; }
