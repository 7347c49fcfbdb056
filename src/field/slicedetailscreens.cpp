// slicedetailscreens.cpp
#include "field/slicedetailscreens.h"

#include <algorithm>

#include "field/slicehighlight.h"
#include "field/slicetreeedits.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "gamedata/stringlists.h"
#include "gamedata/textcodes.h"
#include "presentation/presentationhooks.h"
#include "presentation/frametiming.h"
#include "presentation/keyboard.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/helpviewer.h"
#include "ui/listmenus.h"
#include "ui/menustate.h"
#include "ui/slices.h"

namespace {

// Runs the screens that the slice detail list opens: picking a type, nudging a pair of numbers
// with the arrows, and naming lookup codes. Each is a loop that waits a tick, reads the keys,
// edits or leaves, then draws, and it returns only when the player is done. Results go back
// through references or the return value. Lookup names are kept by position, the code being the
// index, with entry 0 reserved for no code.
constexpr int kTickMs = 55;
constexpr int kMostNameLength = 40;

bool pressed(int scancode) { return keyval(scancode) > 1; }
// Used where an action repeats on each pass while the key stays down; pressed is for actions done
// once.
bool held(int scancode) { return keyval(scancode) > 0; }

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

StrArray as_captions(const std::vector<std::string>& texts) {
    // Three texts give bounds 0..2; an empty list still gets the single entry 0.
    StrArray captions(0, std::max(0, int(texts.size()) - 1));
    for (size_t i = 0; i < texts.size(); ++i) captions[int(i)] = texts[i];
    return captions;
}

MenuState list_state(int32_t entries, int32_t visible_rows, int32_t cursor) {
    MenuState state;
    state.active = -1;
    state.first = 0;
    state.last = std::max(0, entries - 1);
    state.size = visible_rows - 1;
    state.pt = std::clamp(cursor, 0, state.last);
    menu_state_show_cursor(state);
    return state;
}

// The sum is made in 64 bits, so it cannot overflow: 2147483647 plus 10 comes back as -2147483639.
int32_t stepped(int32_t value, int64_t by) { return static_cast<int32_t>(int64_t(value) + by); }  // wraps

}  // namespace

bool browse_slice_type(int32_t& type) {
    std::vector<std::string> names;
    int32_t cursor = 0;
    for (size_t i = 0; i < editable_slice_types.size(); ++i) {
        names.push_back(SliceTypeNameOfCode(editable_slice_types[i]));
        if (editable_slice_types[i] == type) cursor = int32_t(i);
    }
    const StrArray captions = as_captions(names);
    MenuState state = list_state(int32_t(names.size()), 23, cursor);
    bool chosen = false;
    refresh_keys(false);
    for (;;) {
        setwait(kTickMs);
        refresh_keys(false);
        if (pressed(kScEsc)) break;
        if (pressed(kScF1)) show_help("slicedit_browse_slicetype");
        menu_navigate(state);
        if (enter_or_space()) {
            // The one place type is written, so Esc leaves the caller's value alone.
            type = editable_slice_types[size_t(state.pt)];
            chosen = true;
            break;
        }
        clearpage(dpage);
        standardmenu(captions, state, 0, 0, dpage, false, true);
        show_slice_edit_frame();
    }
    refresh_keys(false);
    return chosen;
}

void slice_editor_move_keys(int32_t& first, int32_t& second, Slice* sl, Slice* root) {
    refresh_keys(false);
    for (;;) {
        setwait(kTickMs);
        refresh_keys(false);
        // Both ways out keep the numbers as they are, since the arrows write straight to the
        // caller's fields.
        if (pressed(kScEsc) || enter_or_space()) break;
        const int64_t step = held(kScShift) ? 10 : 1;
        if (held(kScUp)) second = stepped(second, -step);
        if (held(kScDown)) second = stepped(second, step);
        if (held(kScLeft)) first = stepped(first, -step);
        if (held(kScRight)) first = stepped(first, step);
        draw_edited_slice_tree(root, sl, dpage);
        print_outlined("Arrow keys to edit, SHIFT for speed", 0, 190, ui_colour(13), dpage);
        show_slice_edit_frame();
    }
    refresh_keys(false);
}

int32_t edit_slice_lookup_codes(std::vector<std::string>& names, int32_t code) {
    if (names.empty()) names.emplace_back();
    // A spare blank entry at the end gives the player somewhere to type a new name.
    names.emplace_back();
    int32_t cursor = 0;
    if (code > 0) {
        cursor = code;
    } else {
        // Without a positive code the cursor goes to the first free name: for "", "hp", "", "mp"
        // that is 2. The spare entry ensures that one is found.
        for (size_t i = 1; i < names.size() && cursor == 0; ++i)
            if (blank(names[i])) cursor = int32_t(i);
    }
    MenuState state = list_state(int32_t(names.size()), 25, cursor);
    int32_t result = code;
    refresh_keys(true);
    for (;;) {
        setwait(kTickMs);
        refresh_keys(true);
        if (pressed(kScEsc)) break;
        if (pressed(kScF1)) show_help("slice_lookup_codes");
        // Space does not choose here, because it can be part of a name.
        if (pressed(kScEnter)) {
            result = state.pt;
            break;
        }
        menu_navigate(state);
        if (state.pt > 0) {
            std::string& name = names[size_t(state.pt)];
            if (edit_line_string(name, kMostNameLength)) name = strip_control_chars(name, true);
            if (size_t(state.pt) == names.size() - 1 && !blank(name)) {
                // Growing the vector can invalidate the name reference, so name must not be used
                // after this.
                names.emplace_back();
                state.last = int32_t(names.size()) - 1;
            }
        }
        StrArray captions = as_captions(names);
        captions[0] = "Previous Menu...";
        clearpage(dpage);
        standardmenu(captions, state, 0, 0, dpage, false, true);
        show_slice_edit_frame();
    }
    refresh_keys(false);
    while (names.size() > 1 && blank(names.back())) names.pop_back();
    // Trailing blanks are gone by now, but blanks in the middle stay, as removing them would
    // renumber the codes after them. Names are saved after Esc too; only the code choice is
    // dropped.
    names[0].clear();
    save_slice_lookup_names(names);
    return result;
}

std::string lookup_code_name(int32_t code, const std::vector<std::string>& names) {
    if (code == 0) return "None";
    if (code < 0) return SliceLookupCodeName(code);
    std::string text = std::to_string(code);
    // With three names, code 2 shows its number and name, while code 3 shows only "3".
    if (size_t(code) < names.size()) text += " " + names[size_t(code)];
    return text;
}

std::string slice_lookup_names_file() { return join_path(workingdir, "slicelookup.txt"); }

void load_slice_lookup_names(std::vector<std::string>& names) {
    load_string_list(names, slice_lookup_names_file());
    // Keeps entry 0 present even when nothing was loaded.
    if (names.empty()) names.emplace_back();
}

void save_slice_lookup_names(const std::vector<std::string>& names) {
    // The edited names stay in the caller's list; only writing the file is skipped.
    if (running_as_slave) {
        show_message_wait(
            "Lookup code names can't be saved while you test the game from the editor. They are kept until "
            "you stop playing.");
        return;
    }
    std::vector<std::string> lines = names;
    if (lines.empty()) lines.emplace_back();
    lines[0].clear();
    save_string_list(lines, slice_lookup_names_file());
}
