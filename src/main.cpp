// main.cpp - the player's entry point
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::printf("TORVANEL game player\nusage: torvanel-game [options] [game.rpg | game folder]\n");
    return 0;
}
