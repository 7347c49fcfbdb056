// capture_debugprint.cpp
#include "support/capture_debugprint.h"

#include "foundation/debugprint.h"

// Collects the debug printer's reports through a callback that appends each one to this shared
// list.
std::vector<PrintedMessage> printed_messages;

namespace {
// A null text is kept as an empty string, since a std::string cannot be built from null.
void record_message(const char* text, int level) { printed_messages.push_back({text ? text : "", level}); }
}  // namespace

void capture_debug_printf() {
    printed_messages.clear();
    set_debug_callback(record_message);
}

void stop_capturing_debug_printf() { set_debug_callback(nullptr); }
