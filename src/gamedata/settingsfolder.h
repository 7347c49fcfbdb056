// settingsfolder.h - the per-user settings folder
#pragma once
#include <string>

// The folder for the program's settings; each game's preferences folder lies in it.
extern std::string settings_dir;

// APPDATA, else XDG_CONFIG_HOME (when absolute), else HOME + "/.config",
// each + "/TORVANEL" (the first that is set and not empty); else exedir +
// "/TORVANEL-settings".
std::string find_settings_dir();

// Makes the folder and any missing parents; -1 when it exists afterwards.
int make_folder_with_parents(const std::string& folder);
