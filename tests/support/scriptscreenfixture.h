// scriptscreenfixture.h - a fixture for the script engine's own screens (the
// error and stuck-script dialogs, the debugger): the dialog fixture's test
// backend, fake clock and scripted keys, with the script engine started as
// ScriptTest starts it and its dialogs in place
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/dialogfixture.h"

class ScriptScreenTest : public DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes script id into tmpdir from the source (scriptasm.h).
    void script(int32_t id, const std::string& source);
    // Starts script id on top, suspending the one below; then the
    // interpreter runs until no script is left or the one on top waits.
    static int start(int32_t id, const std::vector<int32_t>& args = {});
    static void run();
};

// Colours of the test's UI colour table (word k is colour 100 + k).
constexpr int kTestUiColour3 = 103;
constexpr int kTestUiColour15 = 115;
