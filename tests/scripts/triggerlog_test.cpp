// triggerlog_test.cpp - the script trigger log as play writes it
#include "scripts/triggerlog.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "field/debugkeys.h"
#include "field/fieldhooks.h"
#include "field/playstate.h"
#include "field/runstate.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttick.h"
#include "support/capture_screens.h"
#include "support/scriptfixture.h"
#include "support/testfiles.h"

namespace {

// Whether text begins with the shape, where '#' stands for any digit.
bool fits_shape(const std::string& text, const std::string& shape) {
    // The length check keeps text[i] in range below. A longer text may still fit, as only its
    // beginning is compared.
    if (text.size() < shape.size()) return false;
    // The cast in the test matters: isdigit is undefined for a negative char, which a byte above
    // 127 can be.
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
    return true;
}

// The last text of the header. Entries are taken from behind it, which keeps the changing date and
// time out of exact comparisons.
const char* const kHeaderEnd = "- -- A previously started script finished\r\n\r\n";

// Gives the log a known game name, a path in the temporary folder and a tick count of 0, so that
// the names and tick numbers in the log can be foretold.
class TriggerLog : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        makedir(workingdir);
        tick_count = 0;
        gamefile = tmp.file("Brightwater.rpg");
        script_log_path = tmp.file("script_log.txt");
    }
    void TearDown() override {
        // The switch is global, so a log started by one test must not go on into the next.
        script_logging = false;
        gamefile.clear();
        script_log_path.clear();
        ScriptTest::TearDown();
    }
    // The entries written after the header.
    std::string entries() const {
        const std::string log = read_test_file(script_log_path);
        const size_t end = log.find(kHeaderEnd);
        // Without a header the whole log comes back behind a mark, so a comparison fails and shows
        // what was written.
        return end == std::string::npos ? "(no header) " + log : log.substr(end + std::string(kHeaderEnd).size());
    }
};

TEST_F(TriggerLog, StartsANewFileWithItsHeader) {
    write_test_file(script_log_path, "an older log\r\n");
    start_script_trigger_log();
    EXPECT_TRUE(script_logging);
    const std::string log = read_test_file(script_log_path);
    EXPECT_TRUE(fits_shape(log, "Script trigger log for Brightwater.rpg, ##-##-#### ##:##:##\r\n\r\n"
                                "Solid lines '|' show triggered scripts"))
        << log;
    EXPECT_EQ(log.find("an older log"), std::string::npos);
    EXPECT_EQ(entries(), "");
}

TEST_F(TriggerLog, RecordsTriggersStartsFinishesAndTicks) {
    script(1, "do(cmd1(10))");       // waits ten ticks
    script(2, "do(setvar(&g0, 1))");  // runs through at once
    start_script_trigger_log();
    trigger_script(1, true, "map", "autorun");
    // The argument is added after the trigger call and still appears in that script's entry,
    // (arg=5).
    trigger_script_arg(0, 5, "arg");
    trigger_script(2, true, "NPC", "");
    // The ticks run from 0 to 12. Script 1 waits through ticks 0 to 9: the first two are written
    // out and the (...) at tick 2 stands for the rest. It finishes before the line of tick 10 is
    // written.
    for (int tick = 0; tick < 13; ++tick) run_script_tick();
    EXPECT_EQ(globals[0], 1);
    // Eleven blanks are as wide as "tick 0" or "tick 10" with its padding, so script entries line
    // up behind the tick column.
    const std::string columns(11, ' ');
    EXPECT_EQ(entries(),
              "\r\n" + columns + "+[id 1](arg=5) map script, autorun (queued)"
              "\r\n" + columns + ": +[id 2]() NPC script ... finished"
              "\r\n" + columns + "*[id 1] started"
              "\r\ntick 0     |      (waiting on wait in [id 1])"
              "\r\ntick 1     |      (waiting on wait in [id 1])"
              "\r\ntick 2     |      (...)"
              "\r\n" + columns + "-[id 1] finished"  // after ten ticks of waiting
              "\r\ntick 10    "
              "\r\ntick 11    "
              "\r\ntick 12    ");  // and no more lines while nothing happens
}

TEST_F(TriggerLog, AnUnwritableFolderSwitchesTheLogOffAndPlayGoesOn) {
    // Must exist before the log starts, so that the failure message is recorded instead of shown
    // on the console screen.
    CaptureScreens screens;
    // The folder "missing" is not created, so the file cannot be opened.
    script_log_path = tmp.file("missing/script_log.txt");
    start_script_trigger_log();
    EXPECT_FALSE(script_logging);
    ASSERT_EQ(screens.messages.size(), 1u);
    EXPECT_EQ(screens.messages[0], "Could not open " + script_log_path + ". Script logging disabled.");
    script(2, "do(setvar(&g0, 1))");
    // A trigger and a tick after the failure must neither need the log nor stop the script from
    // setting global 0.
    trigger_script(2, true, "NPC", "");
    run_script_tick();
    EXPECT_EQ(globals[0], 1);
}

}  // namespace
