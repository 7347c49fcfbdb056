// uihooks.cpp
#include "ui/uihooks.h"

// Keeps one table of callbacks, all empty at start and after a reset, and wraps three of them with
// a fallback.
UiHooks ui_hooks{};

void reset_ui_hooks() { ui_hooks = UiHooks{}; }

int stored_record_size(int index) {
    // A filled slot decides alone: its 0 is not replaced by the sizes below.
    if (ui_hooks.stored_record_size) return ui_hooks.stored_record_size(index);
    if (index == kMenusSizeIndex) return kMenusRecordBytes;
    if (index == kMenuItemSizeIndex) return kMenuItemRecordBytes;
    return 0;
}

std::string ui_global_string(int n, const std::string& default_text, int maximum) {
    if (ui_hooks.global_string) return ui_hooks.global_string(n, default_text, maximum);
    return default_text;
}

void ui_browse_info(const std::string& path, std::string& long_name, std::string& about) {
    long_name.clear();
    about.clear();
    if (ui_hooks.browse_info) ui_hooks.browse_info(path, long_name, about);
}
