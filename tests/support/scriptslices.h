// scriptslices.h - a fixture for the script slice commands: the script
// engine (ScriptTest), the video pages, a UI colour table of the test's own
// (uifixture.h), the default font and the game's slice tree, all made fresh and torn down
// after each test; scripts run as one expression through the assembler
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "support/scriptfixture.h"

struct Slice;

class ScriptSliceTest : public ScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The text of command id called with the arguments: "cmd350(1, -4)".
    static std::string cmd(int32_t id, std::initializer_list<int32_t> args = {});
    // Runs the expression as a fresh script; its value (kept in global 0).
    int32_t eval(const std::string& expr);
    // Runs the statements (joined into one do) as a fresh script.
    void exec(const std::string& statements);
    // A new slice of the type under the script layer, and its handle.
    int32_t make(int32_t type, int32_t w = 0, int32_t h = 0);
    // The command's name in messages: the built-in one, or "cmd" + id for
    // the commands the built-in table does not name.
    static std::string name(int32_t id);
    // The debug log's lines since the last call, so each check sees its own.
    std::string new_log();

    size_t seen = 0;
};
