// capture_debugprint.h - collects what the levelled debug printer reports
#pragma once
#include <string>
#include <vector>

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
