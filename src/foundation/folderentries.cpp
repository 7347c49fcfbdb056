// folderentries.cpp
#include "foundation/folderentries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool read_folder_entries(const std::string& folder, bool include_hidden, std::vector<FolderEntry>& entries) {
    entries.clear();
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    const int dfd = ::dirfd(d);
    while (struct dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (name[0] == '.' && !include_hidden) continue;
        // Relative to the open folder: no path to build, and the entry is
        // the one just read even if the folder was renamed meanwhile.
        struct stat st;
        if (::fstatat(dfd, name, &st, 0) != 0) continue;
        const bool is_folder = S_ISDIR(st.st_mode);
        if (!is_folder && !S_ISREG(st.st_mode)) continue;
        entries.push_back({name, is_folder, is_folder ? 0 : int64_t(st.st_size)});
    }
    ::closedir(d);
    return true;
}

bool folder_is_listable(const std::string& folder) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    ::closedir(d);
    return true;
}
