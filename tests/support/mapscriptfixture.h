// mapscriptfixture.h - the script engine over a current map made in memory:
// w x h tiles with two tile layers, an empty wall map and zone map, every
// gmap word 0 (a crop map) unless the test sets them, no doors and no
// tilesets; the game's slice tree and the field's state are cleared around
// each test as in FieldTest; graphics run on the test backend. Script
// reports are logged, never shown.
#pragma once
#include <cstdint>
#include <string>

#include "support/scriptfixture.h"

class MapScriptTest : public ScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the current map with an empty one; edge is gmap's edge mode.
    void make_map(int32_t wide, int32_t high, int32_t layers = 2, int32_t edge = 0);
    // What the test logged after the set-up.
    std::string logged() const { return read_log().substr(setup_log_size); }
    // The value of one expression, run as a script of its own.
    int32_t eval(const std::string& expr);
    // The statements (one, or several separated by commas) as a fresh
    // script, run until it ends.
    void run_source(const std::string& statements) { run_fresh("do(" + statements + ")"); }

private:
    size_t setup_log_size = 0;
};
