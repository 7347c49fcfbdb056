// testgamewriter.h - small games of our own for tests and the demo: a fresh
// unpacked game folder holding the bookkeeping lumps and the general data,
// written by the program's own writers, and its packing into a lumped ".rpg"
// file. Tests of later lumps add their own files to the folder.
#pragma once
#include <string>

#include "support/recordbytes.h"
#include "support/testfiles.h"

struct ReloadDocument;
struct ReloadNode;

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

// Records of one of the game's sized record lumps (a binsize.bin index),
// as many as asked, sized as the game stores them.
RecordBytes game_records(int binsize_index, int count);

// A "heroes.reld" the test builds as a tree: root "heroes", one "hero" node
// per hero() call; save() writes it into the game's folder.
struct TestHeroesDoc {
    ReloadDocument* doc;
    ReloadNode* root;
    TestHeroesDoc();
    ~TestHeroesDoc();
    TestHeroesDoc(const TestHeroesDoc&) = delete;
    TestHeroesDoc& operator=(const TestHeroesDoc&) = delete;
    ReloadNode* hero(int n);  // a new "hero" = n child of the root
    void save(const TestGame& game) const;
};

// The bytes of a small "heroes.reld" written out by hand: hero 3, named
// "Ada", with default level 4.
std::string hand_made_heroes_reld();
