// testgame.h - small games of our own for tests: a fresh unpacked game folder
// holding the bookkeeping lumps and the general data, written by the
// program's own writers, and its packing into a lumped ".rpg" file.
// Tests of later lumps add their own files to the folder.
#pragma once
#include <string>

enum class TestGamePreset {
    current,  // every record size, all known fix bits, data format 18
    old,      // no binsize.bin, no fixbits.bin, data format 0: legacy defaults apply
};

struct TestGame {
    std::string folder;    // the unpacked game, ending in "/"
    std::string archinym;  // its lump-name prefix
    std::string lump(const std::string& extension) const { return folder + archinym + extension; }
};

// Makes folder (when missing) into a game: "archinym.lmp", ".gen" and, for
// the current preset, "binsize.bin" and "fixbits.bin". Sets workingdir and
// lumpbase to the game, as when it is being played, and leaves gen loaded
// with its general data.
TestGame make_test_game(const std::string& folder, const std::string& archinym = "testgame",
                        TestGamePreset preset = TestGamePreset::current);

// Packs every file of the game's folder into a lumped file; the path given.
std::string pack_test_game(const TestGame& game, const std::string& rpg_path);
