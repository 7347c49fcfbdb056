// menustack.cpp
#include "field/menustack.h"

#include <algorithm>
#include <array>
#include <climits>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/dlist.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "gamedata/globalstrings.h"
#include "gamedata/tilemaps.h"
#include "presentation/audio.h"
#include "presentation/controls.h"
#include "presentation/keyboard.h"
#include "ui/menudeffiles.h"
#include "ui/menudraw.h"
#include "ui/menusounds.h"
#include "field/autotags.h"
#include "field/fieldhooks.h"
#include "field/playstate.h"
#include "field/npcvisibility.h"
#include "field/quitprompt.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textboxes.h"

// Holds the open menus as a stack in two parallel arrays, one of definitions and one of cursor
// states, with topmenu as the index of the uppermost. Slots shift when a menu is brought forward
// or closed, so code that has run a screen or text box finds its menu again by handle. Key presses
// on the top menu move the cursor, close it or go to activate_menu_item, which copies the item,
// carries out its effect, changes tags, closes the menu if asked and then opens what follows. Tag
// changes flow back through update_menu_items, which recomputes disabled items and then cursor
// states.
std::vector<MenuDef> menus;
std::vector<MenuState> mstates;
// -1 when no menu is open; otherwise both arrays hold topmenu + 1 entries once fit_arrays has run.
int32_t topmenu = -1;
int32_t menu_handle_counter = 0;
int32_t item_handle_counter = 0;

namespace {

constexpr double kVolumeStep = 1.0 / 16;
constexpr int kPromptChars = 20;
constexpr int32_t kGenBitsTeamMenu = 5;  // gen(101) bit 5: the order-or-team item opens the team menu

bool valid_slot(int32_t slot) { return slot >= 0 && slot <= topmenu; }

// Needs an open menu: with topmenu at -1 the index would wrap to a huge value. The reference must
// not be kept across a resize of the array.
MenuDef& top() { return menus[size_t(topmenu)]; }

// Handles count up and are never given out twice in a run; past the 32-bit
// range they would have to repeat, and skip 0, which means none.
int32_t next_handle(int32_t& counter) {
    counter = counter == INT32_MAX ? 1 : counter + 1;
    return counter;
}

void assign_menu_handles(MenuDef& menu) {
    menu.handle = next_handle(menu_handle_counter);
    for (MenuDefItem* item : menu.items) item->handle = next_handle(item_handle_counter);
}

// Ignores a slot out of range, so callers may pass topmenu even when it is -1.
void set_active(int32_t slot, bool active) {
    if (valid_slot(slot)) mstates[size_t(slot)].active = active ? -1 : 0;
}

// Shrinks or grows both arrays to the open menus.
void fit_arrays() {
    const size_t n = size_t(std::max(topmenu + 1, 0));
    menus.resize(n);
    mstates.resize(n);
}

// Moves the menu to the top and pops it there, so the rest keep their order: closing slot 0 of
// three leaves the old 1 and 2 as 0 and 1. The close script and the text box advance are separate
// switches; close_all_menus empties the stack with both off.
void close_menu(int32_t slot, bool run_close_script, bool advance_box) {
    if (!valid_slot(slot)) {
        debug("remove_menu: invalid slot " + std::to_string(slot));
        return;
    }
    bring_menu_forward(slot);
    if (advance_box && top().advance_textbox) {
        // The box's after-effects may open and close menus, even this one.
        const int32_t handle = top().handle;
        top().advance_textbox = 0;  // a close of this menu from inside must not advance it again
        advance_textbox();
        // The slot from before may now belong to another menu. When the handle is gone the menu
        // was closed from inside, and popping again would take a wrong one.
        const int32_t again = find_menu_handle(handle);
        if (again < 0) return;
        bring_menu_forward(again);
    }
    if (top().on_close > 0 && run_close_script)
        trigger_script(top().on_close, true, "menu on-close", "menu " + std::to_string(top().record));
    clear_menu_def(top());
    --topmenu;
    fit_arrays();
    set_active(topmenu, true);
}

bool item_hidden(const MenuDefItem* item) { return menu_item_is_hidden(*item); }

int32_t display_index(const MenuDef& menu, const MenuDefItem* item) {
    auto at = std::find(menu.items.begin(), menu.items.end(), item);
    return at == menu.items.end() ? -1 : int32_t(at - menu.items.begin());
}

bool gmap_word_zero(int w) { return w >= gmap.lbound() && w <= gmap.ubound() && gmap[w] == 0; }

// The item's disabled state this tick, as a truth value.
int32_t item_disabled_now(const MenuDefItem& item) {
    bool disabled = !istag(item.tag1, -1) || !istag(item.tag2, -1);
    if (item.type == kMenuItemCaption && item.sub == 1) disabled = true;
    if (item.type == kMenuItemSpecial) {
        if (item.sub == kSpecialMap && gmap_word_zero(gmapMinimap)) disabled = true;
        if (item.sub == kSpecialSave && gmap_word_zero(gmapSaveAnywhere)) disabled = true;
    }
    return disabled ? -1 : 0;
}

// Recomputes each item's state and sorts again only when one has changed. Positions may differ
// after the sort, so the cursor is tied to the item's pointer and its index looked up anew.
void refresh_items(MenuDef& menu, MenuState& state) {
    bool changed = false;
    for (MenuDefItem* item : menu.items) {
        const int32_t now = item_disabled_now(*item);
        if (now != item->disabled) changed = true;
        item->disabled = now;
    }
    if (!changed) return;
    MenuDefItem* under = state.pt >= 0 && size_t(state.pt) < menu.items.size() ? menu.items[size_t(state.pt)] : nullptr;
    sort_menu_items(menu);
    if (under) {
        // Off a hidden item: on to the next one in list order, else to the last visible one.
        while (under && item_hidden(under)) under = static_cast<MenuDefItem*>(dlist_walk(menu.itemlist, under, 1));
        if (under) {
            state.pt = display_index(menu, under);
        } else {
            // Nothing visible follows in the list, so the search runs backwards through display
            // order; with no visible item at all pt stays -1.
            state.pt = -1;
            for (int32_t i = int32_t(menu.items.size()) - 1; i >= 0; --i)
                if (!item_hidden(menu.items[size_t(i)])) {
                    state.pt = i;
                    break;
                }
        }
    }
    state.need_update = -1;
}

bool pressed(int control) { return controls[size_t(control)] > 1; }

// Prompt n of the global strings for a hero picker.
std::string prompt(int n, const char* dflt) { return read_global_string(n, dflt, kPromptChars); }

void pick_and_run(int n, const char* dflt, void (*screen)(int32_t)) {
    const int32_t s = pick_hero(prompt(n, dflt), false);
    if (s >= 0) screen(s);
}

// What activate_menu_item needs of the item and its menu, copied first:
// the screens it opens may close the menu and free the item.
struct ItemUse {
    int32_t type, sub, settag, togtag, handle;
    bool close_when_used, skip_close_script;
    std::array<int32_t, 3> extra;
    int32_t menu_handle, menu_record;
    std::string caption;  // shown caption, for a script item's trigger
};

ItemUse copy_use(const MenuDefItem& item, int32_t slot) {
    const MenuDef& menu = menus[size_t(slot)];
    return {item.type, item.sub, item.settag, item.togtag, item.handle, item.close_when_used != 0,
            item.skip_close_script != 0, {item.extra[0], item.extra[1], item.extra[2]}, menu.handle, menu.record,
            item.type == kMenuItemScript ? menu_item_caption(item, menu) : std::string()};
}

// Closes the item's menu, wherever the screens it opened left it.
void close_item_menu(const ItemUse& use) {
    const int32_t slot = find_menu_handle(use.menu_handle);
    if (slot >= 0) remove_menu(slot, !use.skip_close_script);
}

}  // namespace

// Without allow_duplicate, a record already open is brought to the front and its present handle
// returned, with its cursor state kept. Record -1 starts an empty menu and skips the duplicate
// search, so several can be open together.
int32_t add_menu(int32_t record, bool allow_duplicate) {
    if (record >= 0 && !allow_duplicate) {
        const int32_t open = find_menu_id(record);
        if (open >= 0) {
            bring_menu_forward(open);
            return top().handle;
        }
    }
    set_active(topmenu, false);
    ++topmenu;
    fit_arrays();
    MenuState& state = mstates[size_t(topmenu)];
    state = MenuState{};
    if (record == -1)
        clear_menu_def(top());
    else
        load_menu_def(game_menu_def_files(), top(), record);
    init_menu_state_for_def(state, top());
    set_active(topmenu, true);
    update_menu_items();
    assign_menu_handles(top());
    return top().handle;
}

void remove_menu(int32_t slot, bool run_close_script) { close_menu(slot, run_close_script, true); }

// Each pass lowers topmenu by one, and with both switches off neither a text box advance nor a
// close script is set off in between.
void close_all_menus() {
    while (topmenu >= 0) close_menu(topmenu, false, false);
}

void bring_menu_forward(int32_t slot) {
    if (!valid_slot(slot)) {
        report_script_or_debug("bring_menu_forward: invalid slot " + std::to_string(slot), 4);
        return;
    }
    set_active(topmenu, false);
    // Neighbour swaps carry the chosen menu up while the others keep their order: A, B, C with
    // slot 0 becomes B, C, A. Both arrays must move together, or a menu would get another's
    // cursor.
    for (int32_t s = slot; s < topmenu; ++s) {
        std::swap(menus[size_t(s)], menus[size_t(s) + 1]);
        std::swap(mstates[size_t(s)], mstates[size_t(s) + 1]);
    }
    set_active(topmenu, true);
}

bool top_menu_allows_gameplay() { return topmenu < 0 || top().allow_gameplay != 0; }

bool top_menu_allows_player() { return topmenu < 0 || top().suspend_player == 0; }

// Looks at the whole stack, not just the top: record 0 open in any slot, or one menu that prevents
// it, is enough to refuse.
bool main_menu_allowed() {
    for (int32_t s = 0; s <= topmenu; ++s)
        if (menus[size_t(s)].record == 0 || menus[size_t(s)].prevent_main_menu) return false;
    return true;
}

void update_menu_states() {
    for (int32_t s = 0; s <= topmenu; ++s) {
        MenuState& state = mstates[size_t(s)];
        if (!state.need_update) continue;
        init_menu_state_for_def(state, menus[size_t(s)]);
        state.need_update = 0;
    }
}

// Items first: refresh_items sets need_update, and the states are rebuilt from it in the same
// call.
void update_menu_items() {
    for (int32_t s = 0; s <= topmenu; ++s) refresh_items(menus[size_t(s)], mstates[size_t(s)]);
    update_menu_states();
}

void update_tag_dependents(bool npcs_too) {
    if (npcs_too) update_npc_visibility();
    update_menu_items();
}

bool menu_cursor_keys(MenuState& state) {
    return menu_navigate_pressed(state.pt, state.top, state.first, state.last, state.size, pressed(ccUp),
                                 pressed(ccDown));
}

void player_menu_keys() {
    if (topmenu < 0 || top().no_controls) return;
    if (pressed(ccCancel) && !top().no_close) {
        // Uses up the key press, so the menu below or the one opened next does not act on it as
        // well.
        controls[ccCancel] = 0;
        refresh_keys(false);
        const int32_t esc_menu = top().esc_menu;  // read before the menu is gone
        remove_menu(topmenu, true);
        play_menu_sound(gen[genCancelSFX]);
        // esc_menu is stored one up: 3 opens record 2, and 0 opens nothing.
        if (esc_menu > 0) add_menu(esc_menu - 1);
        return;
    }
    MenuState& state = mstates[size_t(topmenu)];
    if (state.last == -1) return;
    if (menu_cursor_keys(state)) play_menu_sound(gen[genCursorSFX]);
    if (state.pt < 0 || size_t(state.pt) >= top().items.size()) return;
    const MenuDefItem& item = *top().items[size_t(state.pt)];
    if (item.disabled) return;
    if (item.type == kMenuItemSpecial && item.sub == kSpecialVolume) {
        if (pressed(ccLeft)) set_music_volume(std::max(get_music_volume() - kVolumeStep, 0.0));
        if (pressed(ccRight)) set_music_volume(std::min(get_music_volume() + kVolumeStep, 1.0));
    }
    if (pressed(ccUse)) activate_menu_item(item, topmenu);
}

// Returns false when the slot is invalid or the item does nothing on activation; then no tag
// changes and no menu closes. After the copy is made, every later step reads from it and not from
// the item.
bool activate_menu_item(const MenuDefItem& item, int32_t slot) {
    if (!valid_slot(slot)) {
        debug("activate_menu_item: invalid slot " + std::to_string(slot));
        return false;
    }
    const ItemUse use = copy_use(item, slot);
    bool activated = true;
    bool all_closed = false;  // "Load" closed every menu
    int32_t goto_menu = -1;
    int32_t box = -1;
    switch (use.type) {
        case kMenuItemCaption:
            if (use.sub == 1) activated = false;
            break;
        case kMenuItemSpecial:
            switch (use.sub) {
                case kSpecialItems: {
                    const int32_t chosen = items_menu();
                    if (chosen > 0) {
                        box = chosen;
                        // A chosen box closes the menu here; with close_when_used the common step
                        // further down does it, so the menu goes in either case.
                        if (!use.close_when_used) close_item_menu(use);
                    }
                    break;
                }
                case kSpecialSpells: pick_and_run(106, "Whose Spells?", spells_menu); break;
                case kSpecialStatus: pick_and_run(104, "Whose Status?", status_screen); break;
                case kSpecialEquip: pick_and_run(108, "Equip Whom?", equip_menu); break;
                case kSpecialOrder: party_swap_menu(false); break;
                case kSpecialTeam: party_swap_menu(true); break;
                case kSpecialOrderOrTeam: party_swap_menu(readbit(gen, genBits, kGenBitsTeamMenu) != 0); break;
                case kSpecialMap:
                case kSpecialMapAlways: minimap(leader_x(), leader_y()); break;
                case kSpecialSave:
                case kSpecialSaveAlways: {
                    const int32_t s = save_slot_menu(0);
                    if (s >= 0) save_game_to_slot(s);
                    break;
                }
                case kSpecialLoad: {
                    const int32_t s = save_slot_menu(1);
                    // The slot is stored one up (slot 0 as 1), so INT32_MAX is turned away before
                    // the addition could overflow.
                    if (s >= 0 && s < INT32_MAX) {
                        pending_load_slot = s + 1;
                        close_all_menus();
                        all_closed = true;
                    }
                    break;
                }
                case kSpecialQuit:
                    play_menu_sound(gen[genAcceptSFX]);
                    quit_playing_prompt();
                    break;
                case kSpecialVolume: activated = false; break;
                default: break;
            }
            break;
        case kMenuItemMenu: goto_menu = use.sub; break;
        case kMenuItemTextBox: box = use.sub; break;
        case kMenuItemScript: {
            trigger_script(use.sub, true, "menuitem",
                           "item '" + use.caption + "' in menu " + std::to_string(use.menu_record));
            // Asks the menu on top now, which need not be the item's own. The item handle is
            // passed only when using the item does not close its menu; otherwise 0 takes its
            // place, as the handle would soon lead nowhere.
            if (topmenu >= 0 && top().allow_gameplay) {
                if (use.close_when_used)
                    trigger_script_arg(0, 0, "dummy");
                else
                    trigger_script_arg(0, use.handle, "item handle");
            } else {
                for (int i = 0; i < 3; ++i) trigger_script_arg(i, use.extra[size_t(i)], "extra" + std::to_string(i));
            }
            break;
        }
        default: break;
    }
    if (!activated) return false;

    bool tag_changed = false;
    // Values -1, 0 and 1 set nothing; the toggle below accepts only tags from 2 up.
    if (use.settag > 1 || use.settag < -1) {
        set_tag(use.settag, kApplyTagCondition);
        tag_changed = true;
    }
    if (use.togtag > 1) {
        set_tag(use.togtag, istag(use.togtag, 0) ? 0 : -1);
        tag_changed = true;
    }
    if (use.close_when_used && !all_closed) {
        close_item_menu(use);
        // A script command can activate items too; only outside one is the use key cleared.
        if (!in_script_command()) {
            controls[ccUse] = 0;
            refresh_keys(false);
        }
    }
    // Comes after the close, so the new menu is pushed onto the stack that remains.
    if (goto_menu >= 0) add_menu(goto_menu);
    if (box >= 0) showtextbox(box);
    // Left to the end so that one pass covers both tag changes and also refreshes a menu just
    // opened.
    if (tag_changed) {
        update_hero_tags();
        update_item_tags();
        update_tag_dependents(true);
    }
    return true;
}

// Searches from the top down, so of several open copies of a record the uppermost is found.
int32_t find_menu_id(int32_t record) {
    for (int32_t s = topmenu; s >= 0; --s)
        if (menus[size_t(s)].record == record) return s;
    return -1;
}

int32_t find_menu_handle(int32_t handle) {
    for (int32_t s = 0; s <= topmenu; ++s)
        if (menus[size_t(s)].handle == handle) return s;
    return -1;
}

int32_t find_menu_item_in_menu(int32_t item_handle, int32_t slot) {
    if (!valid_slot(slot)) return -1;
    const std::vector<MenuDefItem*>& items = menus[size_t(slot)].items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->handle == item_handle) return int32_t(i);
    return -1;
}

// slot is written in both cases: on failure it becomes -1 along with the result.
int32_t find_menu_item_handle(int32_t item_handle, int32_t& slot) {
    for (int32_t s = 0; s <= topmenu; ++s) {
        const int32_t index = find_menu_item_in_menu(item_handle, s);
        if (index >= 0) {
            slot = s;
            return index;
        }
    }
    slot = -1;
    return -1;
}

// Gives 0 for a bad slot, a bad index or, with visible_only, a hidden item; the counter skips 0,
// so it cannot be mistaken for an assigned handle.
int32_t menu_item_handle_at(int32_t slot, int32_t index, bool visible_only) {
    if (!valid_slot(slot) || index < 0 || size_t(index) >= menus[size_t(slot)].items.size()) return 0;
    const MenuDefItem* item = menus[size_t(slot)].items[size_t(index)];
    if (visible_only && item_hidden(item)) return 0;
    return item->handle;
}

// To find further matches, pass the last index plus one: after a hit at 2, start at 3. A negative
// start counts as 0, and the whole caption must match, letter case included.
int32_t find_menu_item_caption(int32_t slot, const std::string& caption, int32_t start, bool visible_only) {
    if (!valid_slot(slot)) return -1;
    const MenuDef& menu = menus[size_t(slot)];
    for (size_t i = size_t(std::max(start, 0)); i < menu.items.size(); ++i) {
        const MenuDefItem* item = menu.items[i];
        if (visible_only && item_hidden(item)) continue;
        if (menu_item_caption(*item, menu) == caption) return int32_t(i);
    }
    return -1;
}

// Shares its counter with assign_menu_handles, so numbers run on across whole menus and single
// items. A handle the item had before is overwritten and no longer finds it.
int32_t assign_menu_item_handle(MenuDefItem& item) {
    item.handle = next_handle(item_handle_counter);
    return item.handle;
}
