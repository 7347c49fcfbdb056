// main.cpp - the player's entry point: each layer starts in turn, from the
// foundation up, then the command line is read and the games are played
#include "battle/start.h"
#include "field/gameopen.h"
#include "field/start.h"
#include "field/startup.h"
#include "foundation/debuglog.h"
#include "foundation/start.h"
#include "gamedata/commandline.h"
#include "gamedata/start.h"
#include "menus/start.h"
#include "presentation/start.h"
#include "scripts/start.h"
#include "ui/start.h"

int main(int argc, char** argv) {
    start_foundation(argc, argv);  // locale, folders, debug log, random seed
    start_presentation();          // graphics backends, sprite types
    start_ui();
    start_gamedata();              // settings folder
    start_field();                 // the exit routine, the player's options
    start_scripts();
    start_menus();
    start_battle();
    debug_info(version_line());
    debug_info(date_and_time_text());
    process_command_line(argc, argv);
    start_run(argc > 0 && argv[0] ? argv[0] : "");  // temporary folder, graphics, sound
    play_games();  // ends through exit_program, which finishes the debug log
}
