// debugprint_test.cpp
#include "foundation/debugprint.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/startlocale.h"
#include "support/capture_debugprint.h"
#include "support/tempdir.h"

namespace {

// Checks how debug_printf builds a message and passes it on, and also covers errno_text and the
// startup locale. The fixture's callback collects messages in printed_messages, which this
// reference shortens; a test that installs the default callback reads the log file instead.
// Environment and locale belong to the whole process, so the locale tests put both back.
std::vector<PrintedMessage>& received = printed_messages;

class DebugPrintf : public DebugPrintCaptureTest {};

TEST_F(DebugPrintf, PrefixAndCutTo254Characters) {
    const std::string x300(300, 'x');
    const std::string long_module(300, 'm');
    struct Case { const char* module; int line; const char* arg; std::string want; };
    const Case cases[] = {
        {"vector.cpp", 12, x300.c_str(), "On line 12 in vector.cpp: " + std::string(254 - 26, 'x')},
        {nullptr, 12, x300.c_str(), std::string(254, 'x')},
        {"reg", -3, "short", "On line -3 in reg: short"},
        {nullptr, 0, "", ""},
        // A prefix that alone fills the buffer leaves no room for the text.
        {long_module.c_str(), 1, "lost", ("On line 1 in " + long_module).substr(0, 254)},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that index 0 is this case's message.
        received.clear();
        debug_printf(4, c.module, c.line, "%s", c.arg);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].text, c.want);
        EXPECT_EQ(received[0].level, 4);
    }
}

TEST_F(DebugPrintf, FormatsArguments) {
    debug_printf(1, "m", 7, "%d of %s at %.16g", 3, "five", 0.5);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "On line 7 in m: 3 of five at 0.5");
}

TEST_F(DebugPrintf, DefaultCallbackMarksErrorsFromLevelTwo) {
    // Null selects the default callback, which writes to the debug log, so nothing reaches the
    // capture list.
    set_debug_callback(nullptr);
    debug_printf(1, nullptr, 0, "information");
    EXPECT_FALSE(debug_log_errors);
    debug_printf(2, "files", 9, "an error");
    EXPECT_TRUE(debug_log_errors);
    EXPECT_EQ(read_log(), "information\r\nOn line 9 in files: an error\r\n");
    EXPECT_TRUE(received.empty());
}

TEST(ErrnoText, TextOfTheLastFailure) {
    EXPECT_EQ(open_file("/nonexistent-folder-of-tests/x", ACCESS_READ), nullptr);
    // The text comes from errno, so it must be fetched before another call can change that value.
    EXPECT_EQ(errno_text(), "No such file or directory");
    errno = EACCES;
    EXPECT_EQ(errno_text(), "Permission denied");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string first, because setenv may invalidate the pointer from
    // getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // An empty old_ means the variable did not exist, so it is removed rather than set to empty
    // text.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

class StartupLocale : public TempDirTest {
protected:
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        TempDirTest::TearDown();
    }
};

TEST_F(StartupLocale, TakesCharacterTypesOnly) {
    ScopedEnv env("LC_ALL", "C.UTF-8");
    startup_set_locale();
    // Without this locale on the system the call leaves "C" in place, and the checks below would
    // prove nothing.
    if (std::string(std::setlocale(LC_CTYPE, nullptr)) == "C") GTEST_SKIP() << "no C.UTF-8 locale here";
    // Numbers must stay in the "C" locale, or 0.5 could be printed with a decimal comma.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.16g", 0.5);
    EXPECT_STREQ(buf, "0.5");
    EXPECT_EQ(read_log(), "");
}

TEST_F(StartupLocale, FailureIsLoggedAsAnError) {
    ScopedEnv env("LC_ALL", "xx_NOWHERE.bogus-charset");
    startup_set_locale();
    EXPECT_EQ(read_log(), "setlocale failed\r\n");
    EXPECT_TRUE(debug_log_errors);
}

}  // namespace
