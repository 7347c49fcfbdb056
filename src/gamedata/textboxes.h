// textboxes.h - text boxes, the game's dialogue windows: eight lines, the
// conditional actions run when a box shows or closes, a two-way choice and
// the box's look; one record of the ".say" lump each
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int kTextBoxLines = 8;
constexpr int kTextBoxLineBytes = 38;    // a line's bytes in the record
constexpr int kTextBoxChoiceBytes = 15;  // a choice's bytes in the record

// A default-constructed box is a cleared one (ClearTextBox). Each action is a
// tag condition and a value; the Field runs them.
struct TextBox {
    std::array<std::string, kTextBoxLines> text;
    int32_t instead_tag = 0;
    int32_t instead = 0;      // box shown in place of this one; negative: script -instead runs
    int32_t settag_tag = 0;
    int32_t settag1 = 0;      // tags set (positive) or cleared (negative)
    int32_t settag2 = 0;
    int32_t battle_tag = 0;
    int32_t battle = 0;       // formation fought
    int32_t shop_tag = 0;
    int32_t shop = 0;         // positive: shop - 1; negative: an inn costing -shop; 0: a free heal
    int32_t hero_tag = 0;
    int32_t hero_addrem = 0;  // hero values: the sign picks add/remove, swap in/out, lock/unlock
    int32_t hero_swap = 0;
    int32_t hero_lock = 0;
    int32_t after_tag = 0;
    int32_t after = 0;        // box shown when this one closes; negative: script -after runs
    int32_t money_tag = 0;
    int32_t money = 0;        // gold given, negative taken
    int32_t door_tag = 0;
    int32_t door = 0;
    int32_t item_tag = 0;
    int32_t item = 0;         // positive: item - 1 given; negative: item -item - 1 taken
    int32_t menu_tag = 0;
    int32_t menu = 0;
    // Flag bits 0..6 of the record's flag byte.
    bool choice_enabled = false;    // bit 0: the two-way choice is offered
    bool no_box = false;            // bit 1: no box behind the text
    bool see_through = false;       // bit 2
    bool restore_music = false;     // bit 3: the map's music comes back when the box closes
    bool portrait_box = false;      // bit 4: the portrait gets a box
    bool stop_sound_after = false;  // bit 5: the box's sound effect stops when it closes
    bool backdrop_trans = false;    // bit 6: the backdrop is drawn with transparency
    std::array<std::string, 2> choice;
    std::array<int32_t, 2> choice_tag{};  // tag set when that answer is chosen
    int32_t vertical_offset = 0;  // box position in 4-pixel steps
    int32_t shrink = -1;          // height reduction in 4-pixel steps; -1 fits the lines
    int32_t textcolor = 0;        // 0: the UI colour table's text colour
    int32_t boxstyle = 0;
    int32_t backdrop = 0;         // backdrop + 1, 0 none
    int32_t music = 0;            // song + 1, 0 none
    int32_t portrait_type = 0;    // 0 none, 1 a picture, 2 the hero at a party rank, 3 the hero in a party slot
    int32_t portrait_id = 0;      // picture, rank or slot, by type
    int32_t portrait_pal = -1;    // palette of a type 1 portrait, -1 the default
    int32_t portrait_x = 0;
    int32_t portrait_y = 0;
    int32_t sound_effect = 0;     // effect + 1 played when the box shows, 0 none
};

// Box n of the ".say" lump, stored values out of range clamped. A number
// outside 0..gen(genMaxTextbox) is logged and box 0 is loaded in its place
// (a cleared box when box 0 is not valid either).
void LoadTextBox(TextBox& box, int n);
// Writes box n as it stands (no clamps); a number outside the game's boxes
// is logged and nothing is written.
void SaveTextBox(const TextBox& box, int n);
// Empty lines and choices, every number 0 but shrink and the portrait palette (-1).
void ClearTextBox(TextBox& box);

// The height in pixels of the box's frame: 88 - 4 * shrink, or with shrink
// negative, fitted to the last line that is not blank.
int textbox_height(const TextBox& box);
