// scriptnames.cpp
#include "scripts/scriptnames.h"

std::string script_display_name(int id) { return id == 0 ? "[none]" : "[id " + std::to_string(id) + "]"; }

std::string command_name(int id) { return "cmd" + std::to_string(id); }
