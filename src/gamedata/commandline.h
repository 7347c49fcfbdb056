// commandline.h - the command line: switches, the chain of option handlers,
// the general options, and the arguments no handler takes
//
// Only "-" (or "--") starts a switch; "/" begins an absolute path.
#pragma once
#include <string>
#include <vector>

#include "foundation/boundedarray.h"

// The arguments no handler took, as typed, from index 1; element 0 is an
// empty placeholder.
extern StrArray cmdline_args;
extern bool time_upgrade;  // "-time-upgrade": time the upgrade's steps
extern bool full_upgrade;  // "-full-upgrade": upgrade completely, as the editor does

// Walks the program's arguments (args[0] is the program) up to the first
// empty one: each switch goes, with the following argument as its value
// (empty when that is a switch too), to the graphics options, the backend's
// own, the general options, the common options and the player's options, in
// that order; what none takes goes to cmdline_args.
void process_command_line(const std::vector<std::string>& args);
void process_command_line(int argc, char** argv);

// -1 when arg starts with "-": arg becomes the switch name, without the "-"
// and without a second "-". 0 otherwise, arg unchanged.
int is_switch_arg(std::string& arg);

// Each handler answers how many arguments it used: 0 not its option, 1 the
// switch alone, 2 the switch and its value.
// "v"/"version", "?"/"h"/"help", "no-native-kbd", "log".
int handle_global_option(const std::string& name, const std::string& value);
// "time-upgrade", "full-upgrade", "recordinput", "replayinput".
int handle_common_option(const std::string& name, const std::string& value);

// The texts "-version" and "-help" show, lines ended by CR LF.
std::string version_text();
std::string help_text();
// "TORVANEL " + label + " " + date + "." + revision + " gfx_... /music_... " + compiler + system.
std::string version_line();

// Decimal, with a leading blank for values of 0 and above: " 5", "-5".
std::string signed_number_text(int n);
