// commandlinefixture.cpp
#include "support/commandlinefixture.h"

#include "foundation/debuglog.h"
#include "foundation/paths.h"
#include "gamedata/commandline.h"
#include "presentation/gfxbackend.h"
#include "presentation/inputrecording.h"
#include "presentation/textinput.h"
#include "support/testbackend.h"

// Gives each test an empty command line and puts the process-wide state back afterwards. SetUp
// saves the folders before it changes them; a test then calls run and looks at leftovers or the
// switches. TearDown ends recording and replay before the temporary folder's own TearDown.
void CommandLineTest::SetUp() {
    TempDirTest::SetUp();
    use_test_backend();
    saved_orig_dir = orig_dir;
    orig_dir = tmp.path();
    saved_log_dir = log_dir;
    reset();
}

void CommandLineTest::TearDown() {
    stop_recording_input();
    stop_replaying_input();
    reset();
    orig_dir = saved_orig_dir;
    log_dir = saved_log_dir;
    init_backend_list();
    TempDirTest::TearDown();
}

void CommandLineTest::reset() {
    cmdline_args.redim(0, 0);
    // Element 0 is still there after redim(0, 0), so its text is emptied separately.
    cmdline_args[0].clear();
    time_upgrade = full_upgrade = no_native_kbd = false;
}

std::vector<std::string> CommandLineTest::leftovers() {
    std::vector<std::string> out;
    for (int i = 1; i <= cmdline_args.ubound(); ++i) out.push_back(cmdline_args[i]);
    return out;
}

void CommandLineTest::run(std::vector<std::string> args) {
    // The program's name takes index 0, so the caller passes only the real arguments.
    args.insert(args.begin(), "torvanel-game");
    process_command_line(args);
}
