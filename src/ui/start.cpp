// start.cpp
#include "ui/start.h"

#include "foundation/messagescreens.h"
#include "ui/messageboxes.h"
#include "ui/startupwindow.h"

// Points the foundation's four screen hooks at this layer's message boxes and at the SDL start-up
// window, which needs no graphics backend.
void start_ui() {
    message_screen_hooks.draw_centered_message = draw_message_box;
    message_screen_hooks.show_message_wait = show_message_box_wait;
    message_screen_hooks.error_screen = show_error_box;
    message_screen_hooks.startup_error_screen = startup_error_window;
}
