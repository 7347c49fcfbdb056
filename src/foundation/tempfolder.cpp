// tempfolder.cpp
#include "foundation/tempfolder.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/osservices.h"
#include "foundation/paths.h"
#include "foundation/randomgen.h"

std::string documents_dir;
std::string data_dir;
std::string system_temp_folder = "/tmp";

namespace {

constexpr int kNameAttempts = 1000;  // suffixes tried in one base folder

std::time_t system_time() { return std::time(nullptr); }

WallClock temp_dir_clock = system_time;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string temp_dir_name() {
    std::time_t now = temp_dir_clock();
    struct tm local;
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    return std::string("torvanel") + stamp + "." + std::to_string(rand_below(1000)) + ".tmp";
}

// A folder made by mkdir is ours; this guards the name against a link or a
// folder of another user put there before us.
bool is_own_private_folder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// Makes a fresh private folder in base; "" when none could be made.
std::string make_temp_dir_in(const std::string& base) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path = join_path(base, temp_dir_name());
        note_file_change();
        if (::mkdir(path.c_str(), 0700) == 0) {
            if (is_own_private_folder(path)) return path + "/";
            continue;
        }
        if (errno != EEXIST) return "";
    }
    return "";
}

std::string home_folder() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (struct passwd* pw = getpwuid(geteuid())) return pw->pw_dir;
    return "";
}

// The documents folder named by the XDG user-dirs settings, or "".
std::string xdg_documents_folder() {
    std::string dir = env("XDG_DOCUMENTS_DIR");
    if (dir.empty()) {
        std::string config = env("XDG_CONFIG_HOME");
        if (config.empty()) config = home_folder() + "/.config";
        std::string settings = read_text_file(config + "/user-dirs.dirs");
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        size_t at = settings.find(key);
        if (at != std::string::npos && (at == 0 || settings[at - 1] == '\n')) {
            size_t start = at + key.size();
            size_t end = settings.find('"', start);
            if (end != std::string::npos) dir = settings.substr(start, end - start);
        }
        if (dir.compare(0, 5, "$HOME") == 0) dir = home_folder() + dir.substr(5);
    }
    return !dir.empty() && folder_exists(dir) ? dir : "";
}

bool same_entry(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The move across file systems, where rename cannot go.
bool copy_then_delete(const std::string& source, const std::string& destination) {
    if (folder_exists(source)) {
        if (!copydirectory(source, destination, true).empty()) return false;
        delete_folder(source, true);
        return true;
    }
    if (!filecopy_succeeded(source, destination)) return false;
    remove_file(source);
    return true;
}

// The name as given, in data_dir (while it is set), beside the program.
std::string locate(const std::string& name, int (*exists)(const std::string&)) {
    if (exists(name)) return name;
    for (const std::string* folder : {&data_dir, &exedir}) {
        if (folder->empty()) continue;
        std::string path = join_path(*folder, name);
        if (exists(path)) return path;
    }
    return "";
}

}  // namespace

std::string unique_temp_dir() {
    std::string dir = try_unique_temp_dir();
    if (dir.empty()) fatal_error("Unable to find any writable temp dir");
    return dir;
}

std::string try_unique_temp_dir() {
    const std::string bases[] = {env("TEMP"), env("TMP"), env("TMPDIR"), system_temp_folder, exedir, ""};
    for (size_t i = 0; i < std::size(bases); ++i) {
        const std::string& base = bases[i];
        // Only the last candidate, the current folder, may be empty.
        if (base.empty() && i + 1 < std::size(bases)) continue;
        if (!is_folder_writable(base)) continue;
        std::string dir = make_temp_dir_in(base);
        if (!dir.empty()) return dir;
    }
    return "";
}

void set_temp_dir_clock(WallClock clock) { temp_dir_clock = clock ? clock : system_time; }

void find_documents_folder() {
    std::string profile = env("USERPROFILE");
    if (!profile.empty()) {
        documents_dir = join_path(profile, "My Documents");
        if (!folder_exists(documents_dir)) documents_dir = join_path(profile, "Documents");
        return;
    }
    documents_dir = xdg_documents_folder();
    if (documents_dir.empty()) documents_dir = home_folder();
    while (documents_dir.size() > 1 && documents_dir.back() == '/') documents_dir.pop_back();
}

std::string locate_file(const std::string& name) { return locate(name, file_exists); }

std::string locate_folder(const std::string& name) { return locate(name, folder_exists); }

int file_exists_in_folder(const std::string& folder, const std::string& name) {
    if (name.empty()) return folder_exists(folder);
    return file_exists(join_path(folder, name));
}

std::string file_size_text(const std::string& path) {
    if (!file_exists(path)) return "N/A";
    int64_t length = 0;
    if (File* f = open_file(path, ACCESS_READ)) {
        length = file_length(f);
        close_file(f);
    }
    double size = static_cast<double>(length);
    if (length <= 1024) return std::to_string(length) + " B";
    const char* unit = " KB";
    if (length > 1048576) {
        size = std::nearbyint(size / 1024);
        unit = " MB";
    }
    int64_t tenths = static_cast<int64_t>(std::nearbyint(size / 102.4));
    std::string text = std::to_string(tenths / 10);
    if (tenths < 1000) {
        text += '.';
        text += std::to_string(tenths % 10);
    }
    return text + unit;
}

int copy_file_or_report(const std::string& source, const std::string& destination) {
    copy_file_notify(source, destination);
    if (file_exists(destination)) return -1;
    show_notice("ERROR: failed copying " + destination);
    return 0;
}

int copy_folder_or_report(const std::string& source, const std::string& destination) {
    bool existed = folder_exists(destination);
    std::string err = copydirectory(source, destination, true);
    if (err.empty()) return -1;
    show_notice(err);
    // Only a destination this copy made is removed; one that was there before stays.
    if (!existed && folder_exists(destination)) delete_folder(destination, true);
    return 0;
}

int os_shell_move(const std::string& source, const std::string& destination) {
    if (!entry_exists(source)) {
        debug("os_shell_move: source missing: " + source);
        return 0;
    }
    if (same_entry(source, destination)) return -1;
    struct stat st;
    if (::lstat(destination.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            delete_folder(destination, true);
        else
            remove_file(destination);
    }
    note_file_change();
    if (::rename(source.c_str(), destination.c_str()) != 0 && errno == EXDEV) copy_then_delete(source, destination);
    if (entry_exists(destination)) return -1;
    debug("os_shell_move: dest file not created: " + destination);
    return 0;
}
