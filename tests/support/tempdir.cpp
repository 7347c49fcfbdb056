// tempdir.cpp
#include "support/tempdir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/messagescreens.h"
#include "foundation/osservices.h"
#include "foundation/services.h"

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/torvanel-test-XXXXXX";
    std::string buf = pattern;
    if (!mkdtemp(buf.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    dir = buf + "/";
    note_file_change();  // a folder of an earlier test may have had this name
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    note_file_change();
}

namespace {

int no_console_key() { return -1; }
bool a_terminal() { return true; }

bool program_exit_expected = false;

void guarded_end(int code) {
    if (program_exit_expected) return;  // end_process goes on to std::exit
    std::fprintf(stderr, "The program ended with code %d where the test did not expect it\n", code);
    std::fflush(stderr);
    std::_Exit(97);
}

// Before any test: unexpected ends fail, console screens never wait for a
// key (even when the tests run in a terminal), and the start-up screens
// behave as when a terminal started the program.
struct TestProcessDefaults {
    TestProcessDefaults() {
        set_process_end_routine(guarded_end);
        set_console_key_reader(no_console_key);
        set_terminal_check(a_terminal);
    }
} test_process_defaults;

}  // namespace

void expect_program_exit() { program_exit_expected = true; }

void TempDirTest::SetUp() {
    log_dir = tmp.path();
    reset_message_screens();
    set_console_key_reader(no_console_key);
    set_terminal_check(a_terminal);
    debug_log_errors = false;
    debug_log_full = false;
    kept_log_path.clear();
}

void TempDirTest::TearDown() {
    if (debug_log_errors && !log_inspected)
        ADD_FAILURE() << "errors were logged that the test did not expect:\n" << read_test_file(tmp.file("g_debug.txt"));
    reset_message_screens();
    reset_service_hooks();
    set_debug_callback(nullptr);
    log_dir.clear();
    debug_log_errors = false;
    debug_log_full = false;
    kept_log_path.clear();
}

std::string TempDirTest::read_log() const {
    log_inspected = true;
    return read_test_file(tmp.file("g_debug.txt"));
}
