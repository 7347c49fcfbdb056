// scriptnames.h - names of scripts and script commands, for messages
//
// Everyone asks foundation's scriptname (foundation/services.h); the script
// hook routes it to script_display_name.
#pragma once
#include <string>

// "[none]" for 0, else "[id " + id + "]".
std::string script_display_name(int id);
// "cmd" + id.
std::string command_name(int id);
