// gamestate.cpp
#include "foundation/gamestate.h"

IntArray gen(0, kGenLastWord);
IntArray buffer(0, 16384);

bool running_as_slave = false;
std::string lumpbase;
std::string workingdir;
std::string gamefile;
std::string tmpdir;
std::string exedir;
int current_palette = 0;

const ControlKeys default_control_keys = {72, 80, 75, 77, 57, 28, 29, 1, 119, 1, 15, 36, 51};
// A copy, so changing these keys leaves the defaults intact. It must stay below
// default_control_keys, which is initialised first.
ControlKeys control_keys = default_control_keys;
std::array<bool, 2> joystick_present = {false, false};
