// debuglog.cpp
#include "foundation/debuglog.h"

#include <algorithm>
#include <cstdint>

#include "foundation/filelayer.h"
#include "foundation/paths.h"

// Writes the program's text log and keeps the end of earlier ones. Each line opens the log, checks
// its size, appends and closes it, so no handle is held between calls and a change of log_dir
// takes effect with the next line. start_debug_log moves the end of an old log into the archive,
// set_log_dir takes lines already written along to the new folder, and finish_debug_log keeps or
// removes the log depending on debug_log_errors. File names are joined straight onto log_dir, so
// it must be empty or end in "/".
std::string log_dir;
bool debug_log_errors = false;
bool debug_log_full = false;
std::string kept_log_path;

namespace {

constexpr int64_t kLogCap = 2097152;       // bytes; the check is made before each line
constexpr int64_t kArchiveWindow = 131072;  // tail kept of the old log and of the archive
const char kTooMuch[] = "too much debug() output, not printing any more messages";
const char kSeparator[] = "\r\n \\....----~~~~````\\\r\n";  // 23 bytes

std::string log_path() { return log_dir + "g_debug.txt"; }
std::string archive_path() { return log_dir + "g_debug_archive.txt"; }

std::string absolute_of(const std::string& path) { return simplify_path(absolute_path(path)); }

// Reads at most kArchiveWindow bytes of f from offset, first skipping past the
// next line feed when asked, so the text kept begins at a line start.
std::string read_tail_from(File* f, int64_t offset, bool skip_partial_line) {
    std::string out;
    int64_t len = file_length(f);
    if (!file_seek(f, offset)) return out;
    if (skip_partial_line) {
        char c;
        while (file_read(f, &c, 1) == 1)
            if (c == '\n') break;
    }
    int64_t pos = file_tell(f);
    int64_t want = std::min<int64_t>(kArchiveWindow, std::max<int64_t>(0, len - pos));
    out.resize(static_cast<size_t>(want));
    int64_t got = want > 0 ? file_read(f, out.data(), want) : 0;
    out.resize(static_cast<size_t>(std::max<int64_t>(0, got)));
    return out;
}

}  // namespace

void debug_info(const std::string& text) {
    File* f = open_file(log_path(), ACCESS_WRITE, FILE_CREATE | FILE_APPEND);
    if (!f) return;
    if (file_length(f) <= kLogCap) {
        // Room in the log re-arms the notice below, for instance after a change of folder, so each
        // log that fills up gets it.
        debug_log_full = false;
        std::string line = text + "\r\n";
        file_write(f, line.data(), static_cast<int64_t>(line.size()));
    } else if (!debug_log_full) {
        std::string line = std::string(kTooMuch) + "\r\n";
        file_write(f, line.data(), static_cast<int64_t>(line.size()));
        debug_log_full = true;
    }
    close_file(f);
}

void debug(const std::string& text) {
    debug_log_errors = true;
    debug_info(text);
}

void debug_with_level(const char* text, int level) {
    if (level >= 2) debug_log_errors = true;
    debug_info(text ? text : "");
}

void start_debug_log() {
    const std::string log = log_path();
    if (!file_exists(log)) return;
    // A log that finish_debug_log chose to keep stays in place instead of going to the archive.
    if (absolute_of(log) == kept_log_path) return;

    File* lf = open_file(log, ACCESS_READ);
    if (!lf) return;
    std::string kept;
    if (File* af = open_file(archive_path(), ACCESS_READ, FILE_CREATE)) {
        int64_t alen = file_length(af);
        // The archive keeps what the log leaves of the window: a log of 100000 bytes leaves 31072,
        // one of 131072 or more leaves none. The inner max keeps the bounds of clamp in order
        // should the length be negative.
        int64_t keep = std::clamp<int64_t>(kArchiveWindow - file_length(lf), 0, std::max<int64_t>(alen, 0));
        if (keep > 0) kept = read_tail_from(af, alen - keep, true);
        close_file(af);
    }
    int64_t llen = file_length(lf);
    bool long_log = llen > kArchiveWindow;
    std::string tail = read_tail_from(lf, long_log ? llen - kArchiveWindow : 0, long_log);
    close_file(lf);

    // The old log goes only once its tail is safely in the archive.
    std::string archive = kept + kSeparator + tail;
    if (replace_file_bytes(archive_path(), archive, "start_debug_log")) remove_file(log);
}

void set_log_dir(const std::string& folder) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string old_log = log_path();
    if (absolute_of(old_log) == absolute_of(dir + "g_debug.txt")) {
        log_dir = dir;  // the same folder, named another way
        return;
    }
    std::string lines;
    // This must come before log_dir changes, because the old lines are held only in memory while
    // start_debug_log clears away a log found in the new folder.
    const bool moving = file_exists(old_log) && read_file_bytes(old_log, lines);
    log_dir = dir;
    start_debug_log();
    if (!moving) return;
    File* f = open_file(log_path(), ACCESS_WRITE, FILE_CREATE | FILE_APPEND);
    if (!f) return;  // the lines stay where they were
    const bool written = file_write(f, lines.data(), static_cast<int64_t>(lines.size())) ==
                         static_cast<int64_t>(lines.size());
    // The old log is removed only after a full write and a clean close; otherwise its lines may
    // exist in both folders.
    if (close_file(f) == 0 && written) remove_file(old_log);
}

void finish_debug_log() {
    // Errors are those noted by debug, or by debug_with_level from level 2 up; a log with only
    // debug_info lines is removed.
    if (debug_log_errors)
        kept_log_path = absolute_of(log_path());
    else
        remove_file(log_path());
    debug_log_errors = false;
}
