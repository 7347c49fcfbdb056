// folderentries.h - one pass over a folder: each entry's name, whether it is
// a folder, and its size, for choosers that show a folder as it stands
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FolderEntry {
    std::string name;        // as the system gives it (any bytes but "/" and 0)
    bool is_folder = false;
    int64_t size = 0;        // in bytes; 0 for a folder
};

// Replaces entries by the folder's plain files and folders, in the system's
// order: "." and ".." left out, names starting with "." only with
// include_hidden. Links are followed; an entry that cannot be looked at
// (a broken link, no permission) and anything but a file or a folder is
// left out. False, with entries empty, when the folder cannot be opened.
bool read_folder_entries(const std::string& folder, bool include_hidden, std::vector<FolderEntry>& entries);
// Whether the folder can be opened for listing.
bool folder_is_listable(const std::string& folder);
