// formationcommands.h - the script commands that read and change battle
// formations (their enemies, music and backdrop) in the working copy
// "for.tmp", query formation sets, and read and write single words of enemy
// definitions in "dt1.tmp": changes last until the game is left, and every
// later battle sees them
#pragma once

// Puts the family's commands into the command table.
void register_formation_commands();
