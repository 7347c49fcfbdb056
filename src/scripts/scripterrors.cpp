// scripterrors.cpp
#include "scripts/scripterrors.h"

#include <algorithm>

#include "foundation/debuglog.h"
#include "foundation/hirestimer.h"
#include "presentation/keyboard.h"
#include "scripts/scriptentries.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"

namespace {

// Filters script reports by level and watches for loops that run too long. A report is logged
// first, and only one above errlvl reaches the dialog slot. The watch begins with
// arm_script_interrupt_check; after that, loop iterations run down the countdown, and at zero the
// clock is read and, once next_check has passed, the keys are sampled. Both dialog paths push
// next_check forward afterwards.
constexpr double kFirstCheckDelay = 1.1;  // seconds of one interpreter run before keys count
constexpr double kCheckInterval = 0.1;

// Clock readings closer together than this let the countdown double.
constexpr double kQuickIteration = 0.002;
constexpr int kMaxClockStride = 64;

double next_check = 0;
bool first_check = false;
int clock_stride = 1;
double last_clock_read = 0;

}  // namespace

int script_interrupt_countdown = 1;

void scripterr(std::string message, int level) {
    debug("Scripterr(" + std::to_string(level) + "): " + message);
    if (level <= errlvl) return;
    if (!script_entries.error_dialog) return;
    script_entries.error_dialog(message, level);
    push_script_interrupt_check();
}

int current_command_id() {
    if (!inside_interpreter || active_script < 0 || !current_command) return -1;
    // The second code word is taken as a command id only when the first says the node is a
    // command.
    if (current_command[0] != kindCommand) return -1;
    return current_command[1];
}

void script_error_or_debug(const std::string& message, int level) {
    if (!inside_interpreter) {
        debug(message);
        return;
    }
    const int id = current_command_id();
    scripterr(id >= 0 ? command_name(id) + ": " + message : message, level);
}

void arm_script_interrupt_check() {
    const double now = timer_now();
    next_check = now + kFirstCheckDelay;
    first_check = true;
    script_interrupt_countdown = 1;
    clock_stride = 1;
    last_clock_read = now;
}

void push_script_interrupt_check() { next_check = timer_now() + kFirstCheckDelay; }

bool check_script_interrupt_now() {
    const double now = timer_now();
    // With readings 1 ms apart the stride goes 2, 4, 8 and on up to 64 iterations; one gap of 2 ms
    // or more drops it back to 1.
    clock_stride = now - last_clock_read < kQuickIteration ? std::min(clock_stride * 2, kMaxClockStride) : 1;
    script_interrupt_countdown = clock_stride;
    last_clock_read = now;
    if (now < next_check) return false;

    if (interrupting_keypress()) {
        if (first_check) {
            // Falls through to clear first_check, so a key still reported at the next sample, 0.1
            // s later, does open the dialog.
            debug_info("Script interpreter: ignoring interruption");
        } else {
            debug("Script interpreter: received interruption");
            return script_interrupt();
        }
    }
    next_check = now + kCheckInterval;
    first_check = false;
    return false;
}

bool script_interrupt() {
    // An empty slot gives false, meaning no script state changed.
    const bool changed = script_entries.interrupt_dialog && script_entries.interrupt_dialog();
    push_script_interrupt_check();
    return changed;
}
