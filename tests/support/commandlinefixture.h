// commandlinefixture.h - a fixture for reading command lines: the test
// backend bound, the start-up folder the temporary folder, and the command
// line's own state (cmdline_args, the switches it sets, the log folder,
// input recording) back to its start before and after each test
#pragma once
#include <string>
#include <vector>

#include "support/tempdir.h"

class CommandLineTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // What no handler took, from index 1.
    static std::vector<std::string> leftovers();
    // Reads the arguments as the program's, after its name.
    static void run(std::vector<std::string> args);
    // The command line's state back to its start.
    static void reset();

private:
    std::string saved_orig_dir, saved_log_dir;
};
