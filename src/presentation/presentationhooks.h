// presentationhooks.h - what the presentation layer asks of game data, which
// stands above it: the UI colours of the master palette in use, and the
// built-in ones for the error screen.
//
// Game data's start routine fills the slots; an empty slot gives the
// neutral value noted.
#pragma once

struct PresentationHooks {
    // The master-palette index of UI colour `index`; empty slot: the UI
    // colour number itself.
    int (*ui_colour)(int index);
    // Replaces the UI colour table by the built-in default one (the error
    // screen's look; the screen's restore_game_look puts the game's back).
    // Empty slot: nothing changes.
    void (*use_default_ui_colours)();
};

extern PresentationHooks presentation_hooks;
void reset_presentation_hooks();

// UI colours the presentation layer draws with.
constexpr int kUiBackground = 0;    // page background
constexpr int kUiText = 13;         // plain text (the frames-per-second counter)
constexpr int kUiOutline = 14;      // outlines of outlined text

int ui_colour(int index);
void use_default_ui_colours();
