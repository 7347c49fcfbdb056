// menudraw.cpp
#include "ui/menudraw.h"

#include <cmath>
#include <iterator>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "foundation/services.h"
#include "presentation/audio.h"
#include "presentation/frame.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/listmenus.h"
#include "ui/menudeffiles.h"
#include "ui/menudefs.h"
#include "ui/menustate.h"
#include "ui/uihooks.h"

namespace {

// UI colour words of the rows.
constexpr int kUiItemText = 1;
constexpr int kUiDisabledText = 2;
// The base of a pair: state.tog, 0 or 1, is added to pick the colour of the current blink phase.
constexpr int kUiCursorText = 3;          // 3 and 4, by blink phase
constexpr int kUiDisabledCursorText = 5;  // 5 and 6

constexpr int kCaptionLimit = 10;  // characters of a special screen's global string
constexpr int kOrderOrTeamBit = 5;  // general option bit: offer Team in place of Order

// One row of the table below, whose index is the screen number. The order must follow the kSpecial
// constants.
struct SpecialScreen {
    const char* caption;  // used when the game's strings do not reach the entry
    int string;           // global string, -1 none
    const char* edit_note;
};

// By screen number; 6 chooses between 4 and 5 by the option bit.
constexpr SpecialScreen kSpecialScreens[] = {
    {"Items", 60, ""},  {"Spells", 61, ""}, {"Status", 62, ""}, {"Equip", 63, ""},
    {"Order", 64, ""},  {"Team", 65, ""},   {"", -1, " [general bitset]"},
    {"Map", 68, " [if allowed by map]"},    {"Save", 66, " [if allowed by map]"},
    {"Load", -1, ""},   {"Quit", 67, ""},   {"Volume", 69, ""}, {"Map", 68, ""},
    {"Save", 66, ""},
};

int32_t to_int(int64_t v) { return static_cast<int32_t>(limit_longint(v, INT32_MIN, INT32_MAX)); }

// Every character takes the same 8 pixels, so the width needs no font lookup: "Status" is 48.
int64_t text_width(const std::string& text) { return int64_t(kMenuDefCharWidth) * int64_t(text.size()); }

// How far the anchor point lies into a box of size s.
int64_t anchor_shift(int32_t anchor, int64_t s) {
    // On a 320 pixel wide page with no offset, a box 100 wide lands at x 110 with anchor 0, at 60
    // with anchor 1 and at 160 with anchor -1.
    if (anchor == 0) return s / 2;
    if (anchor == 1) return s;
    return 0;
}

// Also true for an empty string, where the search finds nothing either.
bool only_blanks(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string special_screen_caption(int32_t screen, int32_t edit_mode) {
    if (screen < 0 || screen >= int32_t(std::size(kSpecialScreens))) return "";
    const SpecialScreen& entry = kSpecialScreens[screen];
    // The caption may come from another row than the note: screen 6 shows Order's or Team's
    // caption but keeps its own note about the general bitset.
    const SpecialScreen& shown = screen == kSpecialOrderOrTeam
                                     ? kSpecialScreens[readbit(gen, genBits, kOrderOrTeamBit) ? kSpecialTeam
                                                                                              : kSpecialOrder]
                                     : entry;
    std::string caption =
        shown.string < 0 ? std::string(shown.caption) : ui_global_string(shown.string, shown.caption, kCaptionLimit);
    if (edit_mode == -1) caption += entry.edit_note;
    return caption;
}

std::string menu_item_caption(const MenuDefItem& item, const MenuDef& menu) {
    std::string s = item.caption;
    if (s.empty()) {
        switch (item.type) {
            case kMenuItemSpecial: s = special_screen_caption(item.sub, menu.edit_mode); break;
            case kMenuItemMenu:
                // A menu without a name still gets a label that tells it apart, such as "Menu 7".
                s = menu_name_of(item.sub);
                if (s.empty()) s = "Menu " + std::to_string(item.sub);
                break;
            case kMenuItemTextBox: s = "Text Box " + std::to_string(item.sub); break;
            case kMenuItemScript: s = scriptname(item.sub); break;
            default: break;
        }
    }
    // Gives an editor something to see and select. The test runs before text codes are expanded,
    // so it looks at the caption as typed.
    if (menu.edit_mode == -1 && only_blanks(s)) s = "[BLANK]";
    // Expansion can change the length, so the cut to max_chars has to follow it.
    s = expand_text_codes(s, 0);
    if (menu.max_chars > 0 && s.size() > size_t(menu.max_chars))
        s = menu.textalign == 1 ? s.substr(s.size() - size_t(menu.max_chars)) : s.substr(0, size_t(menu.max_chars));
    return s;
}

void position_menu(MenuDef& menu, int32_t page) {
    Frame* f = page_frame(page, "position_menu");
    if (!f) return;
    // Both sides together: with bordersize 0 this is 16, so three visible rows give a height of
    // 46.
    const int64_t pad = (int64_t(menu.bordersize) + kMenuDefPadding) * 2;
    int64_t w = pad, h = pad;
    // Reads the texts stored in the items, so these must be refreshed first, as draw_menu does.
    for (const MenuDefItem* item : menu.items) {
        w = std::max(w, text_width(item->text) + pad);  // a hidden caption still widens the box
        if (!menu_item_is_hidden(*item)) h += kMenuDefRowHeight;
    }
    w = std::max(w, int64_t(kMenuDefCharWidth) * menu.min_chars + pad);
    // Size is held to the page, but the position below is not: an offset can still push the box
    // past an edge.
    w = std::min<int64_t>(w, f->w);
    h = std::min<int64_t>(h, f->h);
    // Caps the height for a scrolling menu and never raises it: maxrows 5 with three visible rows
    // still gives a box for three.
    if (menu.maxrows > 0) h = std::min(h, int64_t(kMenuDefRowHeight) * menu.maxrows + pad);
    menu.rect.w = to_int(w);
    menu.rect.h = to_int(h);
    menu.rect.x = to_int(f->w / 2 + int64_t(menu.offset.x) - anchor_shift(menu.anchor.x, w));
    menu.rect.y = to_int(f->h / 2 + int64_t(menu.offset.y) - anchor_shift(menu.anchor.y, h));
}

XYPair position_menu_item(const MenuDef& menu, const std::string& text, int32_t row) {
    const int64_t c = int64_t(menu.bordersize) + kMenuDefPadding;
    int64_t x;
    if (menu.textalign == 0) {
        // Halves go to the even neighbour: a box of odd width centres on a half pixel.
        const double centred = double(menu.rect.x) + double(menu.rect.w) / 2.0 - 4.0 * double(text.size());
        // Limited before the conversion, since turning an out-of-range double into an integer is
        // undefined. For a box at 10, 101 wide, and a three-character text, 48.5 becomes 48.
        x = int64_t(std::nearbyint(limit_double(centred, INT32_MIN, INT32_MAX)));
    } else if (menu.textalign == 1) {
        x = int64_t(menu.rect.x) + menu.rect.w - c - text_width(text);
    } else {
        x = int64_t(menu.rect.x) + c;  // left, and any value that is not centre or right
    }
    // row counts from the top of the box, not from the first item, so a scrolled menu passes the
    // item's index less top.
    const int64_t y = int64_t(menu.rect.y) + c + int64_t(kMenuDefRowHeight) * row;
    return XYPair{to_int(x), to_int(y)};
}

void draw_scrollbar(const MenuState& state, const MenuDef& menu, int32_t page) {
    draw_scrollbar(state, menu.rect, menu.boxstyle, page);
}

void draw_menu(MenuDef& menu, MenuState& state, int32_t page) {
    // Checked before anything changes, so a call without a valid page does not advance the blink.
    if (!page_frame(page, "draw_menu")) return;
    // Hidden items are included because position_menu measures their texts too.
    for (MenuDefItem* item : menu.items) item->text = menu_item_caption(*item, menu);
    position_menu(menu, page);
    if (!menu.no_box) edgeboxstyle_rect(menu.rect, menu.boxstyle, page, menu.translucent != 0, false);
    if (!menu.no_scrollbar) draw_scrollbar(state, menu, page);
    // Flips once per call, so the blink runs at the rate the menu is drawn.
    state.tog = state.tog ? 0 : 1;

    const int64_t count = int64_t(menu.items.size());
    const int32_t plain = menu.textcolor ? menu.textcolor : ui_colour(kUiItemText);
    // Inclusive, as size is the rows less one: size 3 draws four rows.
    for (int64_t r = 0; r <= state.size; ++r) {
        const int64_t i = int64_t(state.top) + r;
        // The state can be taller than the menu or scrolled outside it; those rows stay empty.
        if (i < 0 || i >= count) continue;
        const MenuDefItem& item = *menu.items[size_t(i)];
        // An inactive state shows no cursor, so its current item is coloured like the others.
        const bool cursor = i == state.pt && state.active;
        int32_t c = cursor ? ui_colour(kUiCursorText + state.tog) : plain;
        // Disabled overrides both the menu's own text colour and the normal cursor pair.
        if (item.disabled) c = cursor ? ui_colour(kUiDisabledCursorText + state.tog) : ui_colour(kUiDisabledText);
        if (menu_item_is_hidden(item)) continue;
        const XYPair at = position_menu_item(menu, item.text, to_int(r));
        if (item.type == kMenuItemSpecial && item.sub == kSpecialVolume) {
            // Half volume gives a bar 24 pixels wide. It is drawn before the caption, which then
            // lies on top of it.
            const int32_t bar = to_int(int64_t(std::nearbyint(get_music_volume() * kVolumeBarWidth)));
            edgeboxstyle(at.x, at.y, bar, kMenuDefRowHeight, menu.boxstyle, page, false, true);
        }
        print_outlined(item.text, at.x, at.y, c, page, false);
    }
}
