// scriptscreenfixture.cpp
#include "support/scriptscreenfixture.h"

#include "field/playstate.h"
#include "field/runstate.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/masterpalettes.h"
#include "scripts/scriptdebugger.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrordialogs.h"
#include "support/scriptasm.h"
#include "support/scriptfixture.h"

// Lets tests drive the script engine's own screens on top of the dialog fixture. SetUp brings up
// the dialog fixture first, then the engine in the test's temporary folder, and points the
// engine's error, interrupt and debugger entries at the screens under test. A test then writes a
// script, starts it and runs it through the thin wrappers. TearDown stops the engine before the
// dialog fixture goes.
void ScriptScreenTest::SetUp() {
    DialogTest::SetUp();
    set_up_script_engine(tmp.path());
    // The dialogs show themselves in the game's own palette 0.
    makedir(workingdir);
    MasterPalette pal;
    load_default_master_palette(pal);
    savepalette(pal, 0);
    script_entries.error_dialog = script_error_dialog;
    script_entries.interrupt_dialog = script_stuck_dialog;
    // The entry passes two arguments; the lambda drops the first because debugger_step_check takes
    // the reason alone.
    script_entries.debugger_step_check = [](int, int reason) { debugger_step_check(reason); };
    debug_step = DebugStepState{};
    debugger_display = DebuggerDisplay{};
}

void ScriptScreenTest::TearDown() {
    tear_down_script_engine();
    debug_step = DebugStepState{};
    debugger_display = DebuggerDisplay{};
    // SetUp does not clear this, so a test that turns it on relies on this line to keep it from
    // the next test.
    autotesting = false;
    DialogTest::TearDown();
}

void ScriptScreenTest::script(int32_t id, const std::string& source) { write_script(tmpdir, id, source); }

int ScriptScreenTest::start(int32_t id, const std::vector<int32_t>& args) { return start_test_script(id, args); }

void ScriptScreenTest::run() { run_test_scripts(); }
