// uihooks.h - what the user-interface layer's screens ask of screens that
// are started later in the same layer: the help viewer, on F1.
//
// An empty slot gives the neutral behaviour noted.
#pragma once
#include <string>

struct UiHooks {
    // Shows the help text of the key; empty slot: F1 does nothing.
    void (*show_help)(const std::string& helpkey);
};

extern UiHooks ui_hooks;
void reset_ui_hooks();

// Opens the help viewer on the key, when there is one.
void request_help(const std::string& helpkey);
