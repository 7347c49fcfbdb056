// capture_screens.cpp
#include "support/capture_screens.h"

#include "foundation/messagescreens.h"

namespace {

CaptureScreens* active = nullptr;

void capture_message(const std::string& text) { active->messages.push_back(text); }
void capture_centered(const std::string& text, int, int) { active->messages.push_back(text); }
int capture_error(const std::string& message, bool fatal) {
    active->errors.push_back({message, fatal});
    if (active->while_showing) active->while_showing();
    return active->key;
}
void capture_restore() { ++active->restored; }
void capture_startup(const std::string& text) { active->startup.push_back(text); }
int no_key() { return -1; }

}  // namespace

CaptureScreens::CaptureScreens() {
    reset_message_screens();
    active = this;
    message_screen_ops.draw_centered_message = capture_centered;
    message_screen_ops.show_message_wait = capture_message;
    message_screen_ops.error_screen = capture_error;
    message_screen_ops.restore_game_look = capture_restore;
    message_screen_ops.startup_error_screen = capture_startup;
    message_screen_ops.read_console_key = no_key;
}

CaptureScreens::~CaptureScreens() {
    reset_message_screens();
    active = nullptr;
}
