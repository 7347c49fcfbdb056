// osservices.cpp
#include "foundation/osservices.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"

namespace {

// Wraps system calls for error texts, mount points, the write bit, file copies, locks and the end
// of the process. Drives are gathered from the root, the home folder and the user's two media
// folders, and add_drive drops repeats. Copies go through the file layer, and a failed one is
// removed again. Both lock routines end in lock_file_with_timeout, which retries a non-blocking
// lock until a deadline. The lock clock and the process-end routine are the only state kept here,
// and both can be replaced.
constexpr int64_t kCopyChunk = 65536;        // bytes moved per read
constexpr off_t kWholeFileLength = 0xFFFFFFFF;  // the span every lock covers

int64_t system_milliseconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

MillisecondClock lock_clock = system_milliseconds;
ProcessEndRoutine process_end = nullptr;

std::string with_slash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string user_name() {
    // The account entry of the effective user comes first. USER is consulted only when there is
    // none, and the result may be empty.
    if (struct passwd* pw = getpwuid(geteuid())) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

// The folders whose sub-folders are the user's removable media mounts.
void media_roots(std::string roots[2]) {
    std::string user = user_name();
    // Without a user name the root stays empty, and callers skip it. "/media//" would otherwise
    // stand for the folder above the users' own.
    roots[0] = user.empty() ? std::string() : "/media/" + user + "/";
    roots[1] = user.empty() ? std::string() : "/run/media/" + user + "/";
}

void add_drive(StrArray& drives, int& count, const std::string& root) {
    for (int i = 0; i < count; ++i)
        if (drives[i] == root) return;
    // Drives are stored from element 0, so an array that starts higher is given the lower bound 0
    // first.
    if (drives.lbound() > 0) drives.redim(0, drives.ubound());
    if (count > drives.ubound()) drives.resize_upper(count);
    drives[count++] = root;
}

int lock_whole_file(File* f, short type) {
    struct flock lk;
    // Open-file-description locks require the structure's process id field to be 0, which this
    // clearing ensures.
    std::memset(&lk, 0, sizeof lk);
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0;
    lk.l_len = kWholeFileLength;
    return ::fcntl(f->fd, F_OFD_SETLK, &lk);
}

}  // namespace

std::string win_error_text(int code) {
    char buf[256];
    // The GNU strerror_r returns the text, which need not be in buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    std::string out = text ? text : "";
    // A code the system has no message for gives no text.
    return out.rfind("Unknown error", 0) == 0 ? "" : out;
}

int list_drives(StrArray& drives) {
    int count = 0;
    add_drive(drives, count, "/");
    const char* home = std::getenv("HOME");
    // A relative HOME is ignored. A HOME of "/" repeats the root entry, and add_drive drops it.
    if (home && *home == '/') add_drive(drives, count, with_slash(home));
    std::string roots[2];
    media_roots(roots);
    for (const std::string& root : roots) {
        if (root.empty()) continue;
        DIR* d = ::opendir(root.c_str());
        if (!d) continue;
        while (struct dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            // lstat does not follow links, so a symbolic link to a folder is not listed as a
            // drive.
            if (::lstat((root + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                add_drive(drives, count, root + name + "/");
        }
        ::closedir(d);
    }
    return count;
}

std::string drive_label(const std::string& drive) {
    if (!drive_has_media(drive)) return "<not ready>";
    std::string path = drive;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    // "/run/media/user/STICK/" has lost its last slash by now and gives "STICK". The root keeps
    // its only slash, so what follows it is empty.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int drive_is_removable(const std::string& drive) {
    std::string roots[2];
    media_roots(roots);
    std::string path = with_slash(drive);
    // Both sides end in "/", so "/media/ab/" cannot match the root "/media/a/". The size test
    // leaves out the media folder itself.
    for (const std::string& root : roots)
        if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0) return -1;
    return 0;
}

int drive_has_media(const std::string& drive) {
    struct statvfs vfs;
    return ::statvfs(drive.c_str(), &vfs) == 0 ? 1 : 0;
}

void clear_readonly_attribute(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        debug("GetFileAttributes(" + path + ") failed: " + win_error_text(errno));
        return;
    }
    if (st.st_mode & S_IWUSR) return;
    // The mask drops the file type bits that stat reports and keeps the permission and special
    // bits: 0444 becomes 0644.
    if (::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        debug("SetFileAttributes(" + path + ") failed: " + win_error_text(errno));
}

int filecopy_succeeded(const std::string& source, const std::string& destination) {
    File* in = open_file(source, ACCESS_READ);
    if (!in) return 0;
    struct stat from, to;
    // Equal device and inode numbers mean one and the same file, even when the two paths differ or
    // one is a link. A missing destination fails the stat and the copy goes on.
    if (::fstat(in->fd, &from) == 0 && ::stat(destination.c_str(), &to) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino) {
        // Opening the destination would empty the source.
        close_file(in);
        return 0;
    }
    File* out = open_file(destination, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!out) {
        close_file(in);
        return 0;
    }
    std::string buf(static_cast<size_t>(kCopyChunk), '\0');
    bool ok = true;
    for (;;) {
        int64_t got = file_read(in, buf.data(), kCopyChunk);
        if (got < 0) ok = false;
        // Zero is the end of the file and a negative count is a read error. Both leave the loop,
        // but only the error clears ok.
        if (got <= 0) break;
        if (file_write(out, buf.data(), got) != got) {
            ok = false;
            break;
        }
    }
    close_file(in);
    // Some write errors surface only at close, so the result for the output counts. The input was
    // only read, so its result is ignored.
    if (close_file(out) != 0) ok = false;
    // A half-written copy must not pass for the file.
    if (!ok) {
        // unlink goes past the file layer, so the change is reported by hand. Folder listings kept
        // by the change count would otherwise still show the file.
        note_file_change();
        ::unlink(destination.c_str());
    }
    return ok ? -1 : 0;
}

int lock_file_for_write(File* f, int timeout_ms) {
    return lock_file_with_timeout(f, timeout_ms, true, "lock_file_for_write");
}

int lock_file_for_read(File* f, int timeout_ms) {
    return lock_file_with_timeout(f, timeout_ms, false, "lock_file_for_read");
}

int lock_file_with_timeout(File* f, int timeout_ms, bool exclusive, const std::string& context) {
    if (!f) {
        debug(context + " null ptr");
        return 0;
    }
    int64_t deadline = lock_clock() + timeout_ms;
    for (;;) {
        // The lock is tried before the clock is looked at, so a time-out of 0 still makes one
        // attempt.
        if (lock_whole_file(f, exclusive ? F_WRLCK : F_RDLCK) == 0) return -1;
        // These two codes mean that someone else holds a conflicting lock, which may pass. Other
        // errors end the wait at once.
        if (errno != EAGAIN && errno != EACCES) {
            debug(context + ": LockFile() failed: " + win_error_text(errno));
            return 0;
        }
        sched_yield();
        if (lock_clock() >= deadline) {
            debug(context + ": timed out");
            return 0;
        }
    }
}

void unlock_file(File* f) {
    if (f) lock_whole_file(f, F_UNLCK);
}

int file_lock_count(File*) { return 0; }

void set_lock_clock(MillisecondClock clock) { lock_clock = clock ? clock : system_milliseconds; }

void end_process(int code) {
    if (process_end) process_end(code);
    std::exit(code);  // an installed routine that comes back still ends the process
}

void set_process_end_routine(ProcessEndRoutine routine) { process_end = routine; }
