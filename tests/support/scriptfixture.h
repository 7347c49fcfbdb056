// scriptfixture.h - a test fixture for the script engine: scripts are
// written into the test's own temporary folder (which is tmpdir), the clock
// is the fake one (so no stuck-script check ever fires by itself), and the
// scripts, the cache, the command table and the engine's entries are back
// to their start after each test. The script layer's start routine has run,
// so its hooks answer foundation's report_script_or_debug and scriptname;
// only the error and stuck-script dialogs and the debugger's step check are
// left out (a report is logged, stepping never stops).
//
// Tests put probe commands of their own at ids above the script commands'
// (kLastScriptCommand), and write scripts with the assembler (scriptasm.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/scriptasm.h"
#include "support/tempdir.h"

// What ScriptTest does round each test besides the temporary folder and
// the fake clock, for fixtures built on others: the engine started with
// folder as tmpdir, and everything back to its start afterwards.
void set_up_script_engine(const std::string& folder);
void tear_down_script_engine();
// ScriptTest's start and run.
int start_test_script(int32_t id, const std::vector<int32_t>& args = {});
void run_test_scripts();

class ScriptTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes script id into tmpdir from the source; the path.
    std::string script(int32_t id, const std::string& source, const std::string& extension = ".vlz");
    // Starts script id on top (suspending the one below, as a trigger does)
    // with the arguments; the start result.
    int start(int32_t id, const std::vector<int32_t>& args = {});
    // Runs the interpreter, as the script tick does, until no script is left
    // or the one on top waits.
    void run();
    // start, then run.
    void run_script(int32_t id, const std::vector<int32_t>& args = {});
    // For a table of cases: no scripts, no cached ones and the globals 0,
    // then the source as script 1, run.
    void run_fresh(const std::string& source);
    // The value of the expression, run with run_fresh after the setup
    // commands (a comma-separated list, or none) and kept in global 0.
    int32_t value_of(const std::string& expression, const std::string& setup = "");
};
