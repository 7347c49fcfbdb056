// main.cpp - the player's entry point
#include <unistd.h>

#include <cstdio>
#include <string>

#include "foundation/buildversion.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/startlocale.h"
#include "gamedata/commandline.h"
#include "gamedata/settingsfolder.h"
#include "presentation/gfxbackend.h"

namespace {

// The folder of the running program, without a trailing "/".
std::string program_folder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return path_folder_part(std::string(buf, static_cast<size_t>(n)));
}

}  // namespace

int main(int argc, char** argv) {
    startup_set_locale();
    orig_dir = absolute_path("");  // the current folder, with a trailing "/"
    exedir = program_folder();
    while (exedir.size() > 1 && exedir.back() == '/') exedir.pop_back();
    start_gamedata_module();
    init_backend_list();
    process_command_line(argc, argv);
    std::printf("%s\nusage: torvanel-game [options] [game.rpg | game folder]   (-help lists the options)\n",
                short_version_text().c_str());
    return 0;
}
