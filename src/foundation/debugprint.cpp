// debugprint.cpp
#include "foundation/debugprint.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <system_error>

#include "foundation/debuglog.h"

namespace {
// Never null, since set_debug_callback turns null into debug_with_level; debug_printf therefore
// calls it unchecked.
DebugCallback debug_callback = debug_with_level;
constexpr int kMessageBuffer = 255;  // bytes, terminating zero included
}

void debug_printf(int level, const char* module, int line, const char* format, ...) {
    char buf[kMessageBuffer];
    int used = 0;
    if (module) {
        used = std::snprintf(buf, sizeof buf, "On line %d in %s: ", line, module);
        if (used < 0) used = 0;
        // snprintf returns the length the whole prefix would have had, so a long module name can
        // give 300. Capped at 254, used still indexes the buffer and leaves room for the zero.
        if (used > kMessageBuffer - 1) used = kMessageBuffer - 1;
    }
    buf[used] = '\0';  // vsnprintf leaves the buffer undefined on an encoding error
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf + used, sizeof buf - static_cast<size_t>(used), format, args);
    va_end(args);
    debug_callback(buf, level);
}

void set_debug_callback(DebugCallback callback) { debug_callback = callback ? callback : debug_with_level; }

// Reads errno at the call, so call it before anything else can change errno.
std::string errno_text() { return std::generic_category().message(errno); }
