// uihooks.cpp
#include "ui/uihooks.h"

UiHooks ui_hooks{};

void reset_ui_hooks() { ui_hooks = UiHooks{}; }

void request_help(const std::string& helpkey) {
    if (ui_hooks.show_help) ui_hooks.show_help(helpkey);
}
