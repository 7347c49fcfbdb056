// textboxes.h - the text box on the field: at most one at a time, shown
// with its tags, music, sound and menu, revealed a line per drawn frame,
// and closed by the player with its after-effects in a fixed order
#pragma once
#include <cstdint>

#include "gamedata/textboxes.h"

struct Slice;

struct TextBoxState {
    int32_t id = -1;            // the box shown; -1 none
    TextBox box;                // its record, lines expanded
    int32_t showing = 0;        // truth values
    int32_t fully_shown = 0;    // every line revealed: choices and advancing allowed
    int32_t choice_cursor = 0;  // 0 or 1
    int32_t remember_music = 0; // the song before the box's own music
    int32_t show_lines = 0;     // lines revealed, 0..7
    int32_t sayer = -1;         // NPC instance that spoke it; -1 none
    int32_t old_dir = 0;        // that NPC's direction before it turned; -1 none
    Slice* sl = nullptr;        // the box's slice tree, under the text box layer
};

extern TextBoxState textbox_state;

// Shows box n, after its instead redirections (a chain that comes back to
// a box it passed stops there, logged); a redirection to a script runs the
// script and shows nothing.
void showtextbox(int32_t n);
// The slice tree of the box in state, replacing an old one.
void build_textbox_slices(TextBoxState& state);
// Once per drawn frame while the box shows: one more line, its sound, the
// choice cursor's blink.
void update_textbox_reveal();
// The box's after-effects, then it closes (unless a next box takes over);
// the key that advanced it does not act again this tick.
void advance_textbox();
// The box's party effect: add or remove, swap in or out, lock or unlock.
// A step that finds no hero or no free slot is skipped.
void textbox_party_changes(const TextBox& box);
// No box, nothing remembered (a new game, a load).
void clear_textbox_state();
