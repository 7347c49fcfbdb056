// uihooks.h - what the user-interface layer asks of the layers started after
// it: of game data, whose records menu definitions name (the record sizes a
// game's lumps are stored with, the game's global text strings), and which
// reads a game's long name and about line for the file browser.
//
// An empty slot gives the neutral behaviour noted.
#pragma once
#include <string>

struct UiHooks {
    // The record size in bytes a record lump is stored with (its index in
    // binsize.bin); empty slot: the size this program writes for the menu
    // lumps, 0 for any other.
    int (*stored_record_size)(int index);
    // Global text string n, at most maximum characters; the default when the
    // game's strings do not reach it. Empty slot: the default.
    std::string (*global_string)(int n, const std::string& default_text, int maximum);
    // The long name and about line of the "browse.txt" at path. Empty
    // slot: both empty.
    void (*browse_info)(const std::string& path, std::string& long_name, std::string& about);
    // The current game's long name, or the default when it has none.
    // Empty slot: the default.
    std::string (*game_display_name)(const std::string& default_name);
};

extern UiHooks ui_hooks;
void reset_ui_hooks();

// binsize.bin indexes of the two menu-definition lumps and the record sizes
// this program writes them with.
constexpr int kMenusSizeIndex = 5;      // "menus.bin"
constexpr int kMenuItemSizeIndex = 6;   // "menuitem.bin"
constexpr int kMenusRecordBytes = 52;
constexpr int kMenuItemRecordBytes = 64;

int stored_record_size(int index);
std::string ui_global_string(int n, const std::string& default_text, int maximum);
void ui_browse_info(const std::string& path, std::string& long_name, std::string& about);
