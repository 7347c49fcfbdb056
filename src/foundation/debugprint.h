// debugprint.h - the levelled printf-style debug printer of the low-level modules
#pragma once

// Levels: 1 information, 2 and 3 logged errors and notices, 4 and 5 errors of
// the typed vectors. Messages are cut to 254 characters.
using DebugCallback = void (*)(const char* text, int level);

void debug_printf(int level, const char* module, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Null restores the default, debug_with_level.
void set_debug_callback(DebugCallback callback);
