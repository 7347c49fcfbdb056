// tempdir.cpp
#include "support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/messagescreens.h"
#include "foundation/services.h"

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/torvanel-test-XXXXXX";
    std::string buf = pattern;
    if (!mkdtemp(buf.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    dir = buf + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

namespace {
int no_console_key() { return -1; }
}

void TempDirTest::SetUp() {
    log_dir = tmp.path();
    // Console screens never wait for a key, even when the tests run in a terminal.
    reset_message_screens();
    message_screen_ops.read_console_key = no_console_key;
    debug_log_errors = false;
    debug_log_full = false;
    kept_log_path.clear();
}

void TempDirTest::TearDown() {
    reset_message_screens();
    reset_service_hooks();
    set_debug_callback(nullptr);
    log_dir.clear();
    debug_log_errors = false;
    debug_log_full = false;
    kept_log_path.clear();
}

std::string TempDirTest::read_log() const { return read_test_file(tmp.file("g_debug.txt")); }

// Test fixtures may use the standard streams directly: they set up and
// inspect files around the code under test.
void write_test_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_test_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool test_file_exists(const std::string& path) { return std::filesystem::exists(path); }
