// tabledumps.h - integer tables written to the debug log as source text
#pragma once
#include <string>

#include "foundation/boundedarray.h"

// Logs " DIM " + name + " = {&h..., ...}" over lines of at most about 88 characters.
void debug_dump_int_table(const std::string& name, const IntArray& array, int last, int hex_digits);
void debug_dump_colorcodes(const IntArray& array);
