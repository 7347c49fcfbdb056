// scriptslices.cpp
#include "support/scriptslices.h"

#include "scripts/plotslicehandles.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "support/pagesfixture.h"
#include "support/uifixture.h"
#include "ui/gameslices.h"
#include "ui/slices.h"

namespace {
// Keeps the hooks from SetUp to TearDown. There is one copy for the whole program, so two of these
// fixtures must not be set up at once.
PresentationHooks saved_presentation_hooks{};
}

void ScriptSliceTest::SetUp() {
    ScriptTest::SetUp();
    init_video_state();
    // Copied before the test colours go in, so that TearDown puts back the hooks as they were.
    saved_presentation_hooks = presentation_hooks;
    install_test_ui_colours();
    IntArray font;
    get_default_font(font);
    setfonts_from_legacy(font);
    SetupGameSlices();
    init_plotslices();
    // new_log counts from the start of the log, so its first call also returns whatever the set-up
    // logged.
    seen = 0;
}

void ScriptSliceTest::TearDown() {
    DestroyGameSlices(0);
    init_plotslices();
    presentation_hooks = saved_presentation_hooks;
    release_font_slots();
    free_test_pages();
    ScriptTest::TearDown();
}

std::string ScriptSliceTest::cmd(int32_t id, std::initializer_list<int32_t> args) {
    std::string s = "cmd" + std::to_string(id) + "(";
    bool first = true;
    for (int32_t a : args) {
        if (!first) s += ", ";
        s += std::to_string(a);
        first = false;
    }
    return s + ")";
}

// eval("cmd7()") runs do(setvar(&g0, cmd7())) and reads global 0 back. A script that stops before
// the setvar has not stored the expression's value there.
int32_t ScriptSliceTest::eval(const std::string& expr) {
    run_fresh("do(setvar(&g0, " + expr + "))");
    return globals[0];
}

void ScriptSliceTest::exec(const std::string& statements) { run_fresh("do(" + statements + ")"); }

int32_t ScriptSliceTest::make(int32_t type, int32_t w, int32_t h) {
    Slice* sl = NewSliceByType(type, SliceTable.ScriptLayer);
    sl->Width = w;
    sl->Height = h;
    return create_plotslice_handle(sl);
}

std::string ScriptSliceTest::name(int32_t id) { return command_name(id); }

std::string ScriptSliceTest::new_log() {
    const std::string log = read_log();
    // With seen at 40 and a log of 55 bytes this returns bytes 40 to 54; a log no longer than seen
    // gives "" rather than an exception from substr.
    const std::string fresh = log.size() > seen ? log.substr(seen) : "";
    seen = log.size();
    return fresh;
}
