// tempdir.h - a fresh temporary folder per test, removed afterwards
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "support/testfiles.h"

// Makes a unique folder under the system temporary folder; path() ends in "/".
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + name; }
    std::string dir;
};

// A test fixture whose temporary folder also holds the debug log (log_dir).
// The console message screens do not wait for keys during its tests, and
// the screen and service hooks are back to their defaults after each one.
//
// An error logged during a test that never looked at the log fails it: a
// test that provokes errors reads the log (read_log) and checks them, or
// says it expects some (expect_logged_errors).
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string read_log() const;  // the whole "g_debug.txt", or "" when missing
    void expect_logged_errors() { log_inspected = true; }
    TempDir tmp;
    mutable bool log_inspected = false;
};
