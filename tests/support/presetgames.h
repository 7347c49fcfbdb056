// presetgames.h - whole games for the tests of the upgrade: one as this
// program leaves a game (nothing for the upgrade to do), and one as an older
// editor left a game at each data format version 0 to 5
#pragma once
#include <map>
#include <string>

#include "support/testgamewriter.h"

// A current game: binsize.bin complete, fix bits 0..22 set, data format 18,
// and every lump the upgrade reads, each holding as many records as its
// count word says: one record of each definition lump, one sprite set of
// each type, one tileset, two backdrops, one stored tag name, one master
// palette with its UI colour table, and map 0 with all six of its lumps.
// The password is stored hashed, and ".gen" words 361..499 hold 1000 + the
// word number, so that writing them back as read shows. Leaves gen loaded.
TestGame make_complete_game(const std::string& folder, const std::string& archinym = "complete");

// What the old games hold, for tests to check the stages against.
struct OldGameFacts {
    static constexpr int maps = 2;              // maps 0 and 1, each with its six lumps
    static constexpr int text_boxes = 3;        // 400-byte records
    static constexpr int box_money_tag = 5;     // box 1: the money conditional (cleared at format 1)
    static constexpr int box_instead = 2;       // box 1: "instead" (kept)
    static constexpr int attacks = 2;           // ".dt6" records
    static constexpr int formations = 2;        // ".for" records, words 34 and 35 = 9 and 8 before format 6
    static constexpr int last_palette = 4;      // palettes 0 and 4 hold colours
    static constexpr int animated_tile_at = 3;  // map 0, layer 0: tile 158 (before format 2) at this index
};

// An old game of data format version (0..5): no binsize.bin, no fixbits.bin,
// legacy record sizes, and the lumps a game of that version had: before
// format 2 an old doors lump ".dor" and no ".fnt", ".tap" or ".dox"; before
// format 5 the 16-colour palettes as an array file. The record count words
// are 0 before format 3 and the format-3 defaults from it on. Leaves gen loaded.
TestGame make_old_game(const std::string& folder, int version, const std::string& archinym = "oldgame");

// Every file of a folder (not its sub-folders): name -> bytes.
std::map<std::string, std::string> folder_files(const std::string& folder);
