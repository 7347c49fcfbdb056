// start.cpp
#include "battle/start.h"

#include "field/start.h"
#include "foundation/start.h"
#include "gamedata/start.h"
#include "menus/start.h"
#include "presentation/start.h"
#include "scripts/start.h"
#include "ui/start.h"

void start_battle() {}

void start_every_layer(int argc, char** argv) {
    start_foundation(argc, argv);  // locale, folders, debug log, random seed
    start_presentation();          // graphics backends, sprite types
    start_ui();
    start_gamedata();              // settings folder
    start_field();                 // the exit routine, the player's options
    start_scripts();
    start_menus();
    start_battle();
}
