// filebrowser.h - the file browser: a list of folders and files to pick one from
#pragma once
#include <string>

// Browses for a file of the kind matching fmask, starting in default_path
// (set to the folder last browsed). The chosen absolute path, "" when cancelled.
std::string browse_files(int kind, std::string& default_path, const std::string& fmask, const std::string& tmp_folder,
                         bool& need_fade, const std::string& help_key);
