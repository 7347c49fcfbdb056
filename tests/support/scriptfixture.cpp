// scriptfixture.cpp
#include "support/scriptfixture.h"

#include <array>

#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "scripts/start.h"
#include "support/testbackend.h"

namespace {

// There is one saved copy, so each set-up needs its tear-down before the next; a second set-up
// would save the first one's test state.
std::array<ScriptCommandHandler, kCommandTableSize> saved_commands{};
ScriptEngineEntries saved_entries{};

// Used at both ends of a test, so neither what came before nor the test itself leaves globals,
// heap, arguments or flags behind.
void clear_engine() {
    reset_scripts();
    script_cache_stats.evictions = 0;
    script_use_stamp = 0;
    globals.fill(0);
    script_heap.fill(0);
    script_args.fill(0);
    script_command_result = 0;
    script_debug_flags = 0;
    script_rerun = 0;
    inside_interpreter = false;
    current_command = nullptr;
    errlvl = 0;
}

}  // namespace

void set_up_script_engine(const std::string& folder) {
    // Handlers and entries are copied before start_scripts and the changes below, so tear-down
    // brings back what stood before the set-up.
    for (int id = 0; id < kCommandTableSize; ++id) saved_commands[static_cast<size_t>(id)] = script_command_handler(id);
    saved_entries = script_entries;
    tmpdir = folder;
    // The folder is joined as it is and must end with its separator.
    workingdir = folder + "game";
    lumpbase = workingdir + "/testgame";
    gen.redim(0, kGenLastWord);
    // kGenLastWord is itself a valid index, hence <=.
    for (int i = 0; i <= kGenLastWord; ++i) gen[i] = 0;
    start_scripts();
    // Reports above errlvl are only logged and stepping never stops: the
    // dialogs and the debugger run frame loops of their own, which their
    // tests drive themselves.
    script_entries.error_dialog = nullptr;
    script_entries.interrupt_dialog = nullptr;
    script_entries.debugger_step_check = nullptr;
    clear_engine();
}

void tear_down_script_engine() {
    clear_engine();
    // The whole table is registered again, which also removes a test's probe commands.
    for (int id = 0; id < kCommandTableSize; ++id) register_script_command(id, saved_commands[static_cast<size_t>(id)]);
    script_entries = saved_entries;
}

void ScriptTest::SetUp() {
    TempDirTest::SetUp();
    install_fake_clock();
    set_up_script_engine(tmp.path());
}

void ScriptTest::TearDown() {
    tear_down_script_engine();
    remove_fake_clock();
    TempDirTest::TearDown();
}

std::string ScriptTest::script(int32_t id, const std::string& source, const std::string& extension) {
    // tmpdir is set by set_up_script_engine, so this works only after SetUp.
    return write_script(tmpdir, id, source, extension);
}

int ScriptTest::start(int32_t id, const std::vector<int32_t>& args) { return start_test_script(id, args); }

void ScriptTest::run() { run_test_scripts(); }

int start_test_script(int32_t id, const std::vector<int32_t>& args) {
    const int result = start_script_instance(id, true, false, "test", false);
    // Arguments can be set only once the instance exists; a start with another result leaves them
    // alone.
    if (result == kScriptStarted)
        for (size_t i = 0; i < args.size(); ++i) set_script_arg(static_cast<int32_t>(i), args[i]);
    return result;
}

void run_test_scripts() {
    // Each pass either finishes a script or leaves one waiting; far fewer
    // passes than this are ever needed.
    for (int pass = 0; pass < 10000; ++pass) {
        if (active_script < 0) return;
        // Looked up anew in each pass, since stnext may change which script is on top.
        RunningScript& top = running_scripts[static_cast<size_t>(active_script)];
        if (top.state == ssWait || top.state <= 0) return;
        // The flag is raised just round the step, so it is down again when the test's own code
        // continues.
        inside_interpreter = true;
        stnext();
        inside_interpreter = false;
    }
    ADD_FAILURE() << "the scripts did not settle";
}

void ScriptTest::run_script(int32_t id, const std::vector<int32_t>& args) {
    if (start(id, args) == kScriptStarted) run();
}

void ScriptTest::run_fresh(const std::string& source) {
    // The same id is written again for each case, so the cached script 1 must go first or the old
    // code could run.
    reset_scripts();
    globals.fill(0);
    script(1, source);
    run_script(1);
}

int32_t ScriptTest::value_of(const std::string& expression, const std::string& setup) {
    // "add(1, 2)" with setup "setvar(&g1, 4)" becomes do(setvar(&g1, 4), setvar(&g0, add(1, 2))).
    // The setup therefore runs first, and global 0 is overwritten last.
    run_fresh("do(" + (setup.empty() ? "" : setup + ", ") + "setvar(&g0, " + expression + "))");
    return globals[0];
}
