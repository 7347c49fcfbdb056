// main.cpp - the player's entry point: each layer starts in turn, from the
// foundation up, then the command line is read and the games are played
#include "battle/start.h"
#include "field/gameopen.h"
#include "field/startup.h"
#include "foundation/debuglog.h"
#include "gamedata/commandline.h"

int main(int argc, char** argv) {
    start_every_layer(argc, argv);
    debug_info(version_line());
    debug_info(date_and_time_text());
    process_command_line(argc, argv);
    start_run(argc > 0 && argv[0] ? argv[0] : "");  // temporary folder, graphics, sound
    play_games();  // ends through exit_program, which finishes the debug log
}
