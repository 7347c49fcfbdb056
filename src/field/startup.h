// startup.h - the run from the command line on: the documents and
// temporary folders, graphics and sound, then one game after another
#pragma once
#include <string>

// After the command line is read: exename from the program argument, the
// documents folder and the run's temporary folder (none writable ends the
// program before graphics start), then graphics and sound.
void start_run(const std::string& program);

// The game-choice loop: each game is chosen, opened and played from the
// restart point until it is left; a game fixed before start ends the
// program then, any other goes back to the choice. Never returns.
[[noreturn]] void play_games();
