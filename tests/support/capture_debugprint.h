// capture_debugprint.h - collects what the levelled debug printer reports
#pragma once
#include <string>
#include <vector>

#include "support/tempdir.h"

struct PrintedMessage {
    std::string text;
    int level;
    bool operator==(const PrintedMessage&) const = default;
};

// Everything debug_printf delivered since capture_debug_printf.
extern std::vector<PrintedMessage> printed_messages;

// Clears printed_messages and routes debug_printf into it.
void capture_debug_printf();
// Puts the default callback (the debug log) back.
void stop_capturing_debug_printf();

// A temporary-folder test whose debug_printf reports land in printed_messages.
class DebugPrintCaptureTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        capture_debug_printf();
    }
    void TearDown() override {
        stop_capturing_debug_printf();
        TempDirTest::TearDown();
    }
};
