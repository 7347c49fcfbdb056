// capture_screens.cpp
#include "support/capture_screens.h"

#include "foundation/messagescreens.h"

namespace {

// Replaces the message screens with functions that record their texts and return at once. The
// hooks are plain functions, so they find the capture through this pointer, and a second live
// capture would take it over.
CaptureScreens* active = nullptr;

void capture_message(const std::string& text) { active->messages.push_back(text); }
void capture_centered(const std::string& text, int, int) { active->messages.push_back(text); }
int capture_error(const std::string& message, bool fatal) {
    active->errors.push_back({message, fatal});
    // Runs after the error is recorded and before key is read, so it can look at the error and
    // choose the key.
    if (active->while_showing) active->while_showing();
    return active->key;
}
void capture_restore() { ++active->restored; }
void capture_startup(const std::string& text) { active->startup.push_back(text); }

}  // namespace

CaptureScreens::CaptureScreens() {
    reset_message_screens();
    active = this;
    message_screen_hooks.draw_centered_message = capture_centered;
    message_screen_hooks.show_message_wait = capture_message;
    message_screen_hooks.error_screen = capture_error;
    message_screen_hooks.restore_game_look = capture_restore;
    message_screen_hooks.startup_error_screen = capture_startup;
}

CaptureScreens::~CaptureScreens() {
    // The hooks go back first, because they use active without checking it for null.
    reset_message_screens();
    active = nullptr;
}
