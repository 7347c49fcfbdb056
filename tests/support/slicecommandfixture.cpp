// slicecommandfixture.cpp
#include "support/slicecommandfixture.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "presentation/spritecache.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptstate.h"
#include "ui/gameslices.h"
#include "ui/slices.h"

// Runs one slice command at a time as a small script against a new game slice tree and handle
// table. The command's value comes back through script global 0, its messages through the debug
// log, where seen marks how much has been handed out.
void SliceCommandTest::SetUp() {
    ScriptTest::SetUp();
    init_sprite_types();
    init_plotslices();
    SetupGameSlices();
}

void SliceCommandTest::TearDown() {
    DestroyGameSlices(0);
    init_plotslices();
    ScriptTest::TearDown();
}

int32_t SliceCommandTest::call(int32_t id, const std::vector<int32_t>& args) {
    std::string list;
    for (size_t i = 0; i < args.size(); ++i) list += (i ? ", " : "") + std::to_string(args[i]);
    // call(7, {1, 2}) runs do(setvar(0, cmd7(1, 2))).
    run_fresh("do(setvar(0, cmd" + std::to_string(id) + "(" + list + ")))");
    return globals[0];
}

Slice* SliceCommandTest::at(int32_t handle) { return plotslice(handle); }

int32_t SliceCommandTest::handle_of(Slice* sl) { return get_plotslice_handle(sl); }

std::string SliceCommandTest::new_log() {
    const std::string log = read_log();
    // substr throws when its start lies past the end, so the start is capped in case the log has
    // become shorter.
    const std::string fresh = log.substr(std::min(seen, log.size()));
    seen = log.size();
    return fresh;
}

void SliceCommandTest::expect_reported(const std::string& text) {
    // This uses up the new lines: a second check after the same command sees only what was logged
    // since the first.
    const std::string log = new_log();
    EXPECT_NE(log.find(text), std::string::npos) << "wanted: " << text << "\nlog: " << log;
}

std::string SliceCommandTest::shape(const Slice* sl) {
    if (!sl) return "-";
    std::string s = std::to_string(sl->Serial) + ":" + std::to_string(sl->SliceType) + "(";
    for (const Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) s += shape(ch) + " ";
    return s + ")";
}
