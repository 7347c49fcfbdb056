// debugprint.h - the levelled printf-style debug printer of the low-level
// modules, and the run-time library's error text for their messages
#pragma once
#include <string>

// Levels: 1 information, 2 and 3 logged errors and notices, 4 and 5 errors of
// the typed vectors. Messages are cut to 254 characters.
using DebugCallback = void (*)(const char* text, int level);

// With a module name the message begins "On line <line> in <module>: ".
void debug_printf(int level, const char* module, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Null restores the default, debug_with_level.
void set_debug_callback(DebugCallback callback);

// The run-time library's message for the current errno (the error of the last
// failed file or folder call), for appending to a logged failure.
std::string errno_text();
