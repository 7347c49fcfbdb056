// npcscriptfixture.h - the script engine over a small current map: 10 x 10
// tiles, cropped at its edges or wrapping, no walls or zones; three NPC
// definitions and five instances, one of them hidden by a tag; the game's
// slice tree with the heroes' walkabouts. Scripts are written and run as in
// ScriptTest; value() runs one expression and answers what it yields.
//
// Instances (slot: definition at tile):
//   0: 0 at (1, 1)   1: 1 at (2, 2)   2: 0 at (3, 3)
//   3: 2 at (4, 4), hidden while tag 40 is off   4: 1 at (5, 5)
#pragma once
#include <cstdint>
#include <string>

#include "support/scriptfixture.h"

constexpr int32_t kFixtureMapSize = 10;
constexpr int32_t kFixtureHiddenTag = 40;

class NPCScriptTest : public ScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The current map becomes the fixture's empty 10 x 10 map.
    void make_map(bool wraps);
    // The three definitions and five instances above, visibility applied.
    void place_npcs();
    // Every instance slot free.
    void clear_npcs();
    // Runs the expression as a fresh script's only statement, the value it
    // yields kept in global 0; that value.
    int32_t value(const std::string& expression);
    // Runs the source as a fresh script.
    void run_source(const std::string& source) { run_fresh(source); }
};
