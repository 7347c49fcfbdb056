// main.cpp - the player's entry point
#include <cstdio>

#include "foundation/buildversion.h"
#include "foundation/startlocale.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    startup_set_locale();
    std::printf("%s\nusage: torvanel-game [options] [game.rpg | game folder]\n", short_version_text().c_str());
    return 0;
}
