// main.cpp - the player's entry point: each layer starts in turn, from the
// foundation up, then the command line is read
#include <cstdio>
#include <ctime>
#include <string>

#include "battle/start.h"
#include "field/start.h"
#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/services.h"
#include "foundation/start.h"
#include "gamedata/commandline.h"
#include "gamedata/start.h"
#include "menus/start.h"
#include "presentation/start.h"
#include "scripts/start.h"
#include "ui/start.h"

namespace {

// The date and the time of day, "mm-dd-yyyy hh:mm:ss".
std::string date_and_time() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m-%d-%Y %H:%M:%S", &local);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    start_foundation(argc, argv);  // locale, folders, debug log, random seed
    start_presentation();          // graphics backends, sprite types
    start_ui();
    start_gamedata();              // settings folder
    start_field();
    start_scripts();
    start_menus();
    start_battle();
    debug_info(version_line());
    debug_info(date_and_time());
    process_command_line(argc, argv);

    std::printf("%s\nusage: torvanel-game [options] [game.rpg | game folder]   (-help lists the options)\n",
                short_version_text().c_str());
    std::fflush(stdout);
    exit_program(false, 0);  // the one way out: it finishes the debug log
}
