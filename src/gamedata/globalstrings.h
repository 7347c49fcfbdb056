// globalstrings.h - the renamable words of the interface: the game's global
// strings (".stt") and the stat and element names built from them
#pragma once
#include <array>
#include <string>

#include "foundation/boundedarray.h"
#include "gamedata/herodefs.h"

// The whole ".stt" lump. Entry n starts at byte 11 * n: a length byte, then
// the characters (a long text runs on over the following entries).
extern std::string global_strings;
// The names of the twelve hero stats; the defaults until load_stat_names.
extern std::array<std::string, kHeroStats> statnames;

// Replaces global_strings with the lump's bytes; a missing or empty lump
// leaves it as it was.
void load_global_strings();
// The text of entry n, at most maximum characters; the default when the
// strings do not reach the entry (or n is negative).
std::string read_global_string(int n, const std::string& default_text, int maximum);
// statnames from their entries, at most 10 characters each.
void load_stat_names();
// One name per element of the game (genNumElements, at most 64), at most 14
// characters each, with built-in defaults.
void load_element_names(StrArray& names);
