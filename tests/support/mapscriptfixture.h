// mapscriptfixture.h - the NPC script fixture's map (npcscriptfixture.h),
// here with tile layers, a wall map and a foe map of its own size, and the
// graphics on the test backend (the commands that close a text box read the
// keys); the game's working folder exists for lumps the tests write
#pragma once
#include <cstdint>
#include <string>

#include "support/npcscriptfixture.h"

class MapScriptTest : public NPCScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the current map with an empty one of that size, every gmap
    // word 0 but the edge mode.
    void make_tile_map(int32_t wide, int32_t high, int32_t layers = 2, int32_t edge = 0);
    // What the test logged after the set-up.
    std::string logged() const { return read_log().substr(setup_log_size); }
    int32_t eval(const std::string& expression) { return value(expression); }
    // The statements (one, or several separated by commas) as a fresh
    // script, run until it ends.
    void run_statements(const std::string& statements) { run_source("do(" + statements + ")"); }

private:
    size_t setup_log_size = 0;
};
