// generaldata.h - the lump of the general game data `gen` (declared, with
// the names of its words, in foundation/gamestate.h): lumpbase + ".gen", an
// array file of 500 words
#pragma once
#include <string>

#include "foundation/gamestate.h"

constexpr int kGenFileWords = 500;  // the lump holds 500 words (1000 data bytes)

// Loads gen from a ".gen" file: words 0..360 into gen (words the file lacks
// are 0), and words 361..499 kept aside for save_gen. A missing or bad file
// is a fatal error: "general game data missing from " + gamefile.
void load_gen(const std::string& path);
// The same, with the fatal error's text given.
void load_gen(const std::string& path, const std::string& missing_message);
// Writes the 500 words back: gen's 0..360, then 361..499 as last loaded.
void save_gen(const std::string& path);
// Every word 0: gen and the words kept for save_gen.
void clear_gen();
// The path of the game's ".gen" lump (found in any letter case).
std::string gen_lump_path();
