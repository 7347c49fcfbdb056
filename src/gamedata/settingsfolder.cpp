// settingsfolder.cpp
#include "gamedata/settingsfolder.h"

#include <cstdlib>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"

std::string settings_dir;

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string find_settings_dir() {
    if (std::string appdata = env("APPDATA"); !appdata.empty()) return join_path(appdata, "TORVANEL");
    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    if (std::string config = env("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/')
        return join_path(config, "TORVANEL");
    if (std::string home = env("HOME"); !home.empty()) return join_path(join_path(home, ".config"), "TORVANEL");
    return join_path(exedir, "TORVANEL-settings");
}

int make_folder_with_parents(const std::string& folder) {
    if (folder.empty()) return 0;
    if (folder_exists(folder)) return -1;
    // Each missing folder from the top down; makedir logs what fails.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        std::string part = folder.substr(0, at);
        if (!folder_exists(part) && makedir(part) != 0) return 0;
    }
    return makedir(folder) == 0 && folder_exists(folder) ? -1 : 0;
}
