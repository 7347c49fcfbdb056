// playeroptions.h - the player's own command-line options: "errlvl",
// "autotest", "runfast", "autosnap" and "slave"
#pragma once
#include <string>

// The option word without its "-", and the argument after it (empty when
// none): 0 when the option is not the player's, 1 when only the option was
// used, 2 when the argument was used too. A "slave" channel that cannot be
// opened ends the program with code 1.
int player_setoption(const std::string& option, const std::string& value);
