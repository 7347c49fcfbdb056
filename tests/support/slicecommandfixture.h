// slicecommandfixture.h - a test fixture for the script slice commands: the
// game's slice tree exists, the handle table is fresh, and a command runs
// as one small script, so its messages name it as a game's script would
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/scriptfixture.h"

struct Slice;

class SliceCommandTest : public ScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs command id with the arguments in a fresh script; its value.
    int32_t call(int32_t id, const std::vector<int32_t>& args = {});
    // The slice behind a handle, null when none.
    static Slice* at(int32_t handle);
    // A handle for a slice the test made itself.
    static int32_t handle_of(Slice* sl);
    // The log's lines since the last call, so each check sees its own.
    std::string new_log();
    // The new lines of the log hold the text.
    void expect_reported(const std::string& text);
    // The tree below sl, one "serial(child serial ...)" per slice with its
    // type, for comparing a tree before and after a command.
    static std::string shape(const Slice* sl);

    size_t seen = 0;
};
