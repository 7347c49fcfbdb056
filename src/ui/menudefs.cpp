// menudefs.cpp
#include "ui/menudefs.h"

#include <algorithm>
#include <iterator>

#include "foundation/debuglog.h"
#include "foundation/numbers.h"
#include "ui/menustate.h"

namespace {

// Keeps a menu's two views of its items in step: the linked list, which owns the items and holds
// their lasting order, and the display vector, which points at the same items with the hidden ones
// last. Operations that change the list then rebuild or patch the vector, so display indexes held
// by a caller go stale after them. Scripts reach the fields by number, through tables that turn an
// offset into a field pointer, with the flags packed into one integer. An opened menu gets its
// cursor and scroll state from the display order, so that order has to be current first.
constexpr int32_t kDefaultStateSize = 17;  // rows less one of a menu without a row limit

// Script offsets: a menu's fields at 12..25, an item's at 22..31.
constexpr int32_t kFirstMenuOffset = 12;
constexpr int32_t kMenuFlagsOffset = 15;
constexpr int32_t kFirstItemOffset = 22;
constexpr int32_t kItemFlagsOffset = 28;

// The plain integer fields by script offset; null at the flags' offset.
int32_t* menu_int_field(MenuDef& m, int32_t offset) {
    // The position in the table is the offset less 12, so the order here is the script numbering:
    // offset 16 gives index 4, offset.x. A field inserted in the middle would renumber those after
    // it.
    int32_t* const fields[] = {&m.boxstyle,  &m.textcolor, &m.maxrows,   nullptr,    &m.offset.x,
                               &m.offset.y,  &m.anchor.x,  &m.anchor.y,  &m.textalign, &m.min_chars,
                               &m.max_chars, &m.bordersize, &m.on_close, &m.esc_menu};
    // Widened first, so that a very negative offset from a script cannot overflow in the
    // subtraction.
    const int64_t i = int64_t(offset) - kFirstMenuOffset;
    return i >= 0 && i < int64_t(std::size(fields)) ? fields[i] : nullptr;
}
bool valid_menu_offset(int32_t offset) { return offset >= kFirstMenuOffset && offset <= 25; }

int32_t* item_int_field(MenuDefItem& item, int32_t offset) {
    // Same scheme with base 22: offset 29 gives index 7, extra[0]. The null at index 6 is the
    // flags' place, which callers must handle before they dereference the result.
    int32_t* const fields[] = {&item.type,    &item.sub,    &item.tag1,     &item.tag2,     &item.settag,
                               &item.togtag,  nullptr,      &item.extra[0], &item.extra[1], &item.extra[2]};
    const int64_t i = int64_t(offset) - kFirstItemOffset;
    return i >= 0 && i < int64_t(std::size(fields)) ? fields[i] : nullptr;
}
bool valid_item_offset(int32_t offset) { return offset >= kFirstItemOffset && offset <= 31; }

void invalid_offset(const char* routine, int32_t offset) {
    debug(std::string(routine) + ": " + std::to_string(offset) + " is an invalid integer offset");
}

MenuDefItem* next_item(const MenuDef& menu, MenuDefItem* item) {
    return static_cast<MenuDefItem*>(dlist_walk(menu.itemlist, item, 1));
}

// Compares addresses only and never reads through item, so a stale pointer can be tested too. It
// searches the display order, not the list.
bool owns_item(const MenuDef& menu, const MenuDefItem* item) {
    return item && std::find(menu.items.begin(), menu.items.end(), item) != menu.items.end();
}

int32_t to_int(int64_t v) { return static_cast<int32_t>(limit_longint(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t menu_item_link_offset() {
    // offsetof is not defined for a record with a base class; the distance
    // inside one item is the same for all.
    static const int32_t offset = [] {
        // Computed once from a throwaway item. Being a function-local static, it is ready even
        // when a MenuDef with static storage is constructed before this file's own globals.
        const MenuDefItem probe;
        return static_cast<int32_t>(reinterpret_cast<const char*>(&probe.trueorder) -
                                    reinterpret_cast<const char*>(&probe));
    }();
    return offset;
}

// The position in this array is the bit number used by the pack and unpack functions, so
// reordering entries changes what stored or scripted flag values mean.
int32_t MenuDef::* const menu_flag_fields[kMenuFlagCount] = {
    &MenuDef::translucent, &MenuDef::no_scrollbar, &MenuDef::allow_gameplay,
    &MenuDef::suspend_player, &MenuDef::no_box, &MenuDef::no_close,
    &MenuDef::no_controls, &MenuDef::prevent_main_menu, &MenuDef::advance_textbox,
};
int32_t MenuDefItem::* const menu_item_flag_fields[kMenuItemFlagCount] = {
    &MenuDefItem::hide_if_disabled, &MenuDefItem::close_when_used, &MenuDefItem::skip_close_script,
};

int32_t menu_flag_bits(const MenuDef& menu) {
    int32_t bits = 0;
    // Any nonzero field counts as set, not just -1. With only translucent and allow_gameplay set
    // the result is 1 + 4 = 5.
    for (int b = 0; b < kMenuFlagCount; ++b)
        if (menu.*menu_flag_fields[b]) bits |= 1 << b;
    return bits;
}

void set_menu_flag_bits(MenuDef& menu, int32_t bits) {
    // Writes every flag, so bits missing from the value clear their fields: 5 sets translucent and
    // allow_gameplay to -1 and the other seven to 0. Bits above 8 are dropped.
    for (int b = 0; b < kMenuFlagCount; ++b) menu.*menu_flag_fields[b] = (bits >> b) & 1 ? -1 : 0;
}

int32_t menu_item_flag_bits(const MenuDefItem& item) {
    int32_t bits = 0;
    for (int b = 0; b < kMenuItemFlagCount; ++b)
        if (item.*menu_item_flag_fields[b]) bits |= 1 << b;
    return bits;
}

void set_menu_item_flag_bits(MenuDefItem& item, int32_t bits) {
    // This can change hide_if_disabled, and so whether the item is hidden, but an item does not
    // know its menu: the caller has to run sort_menu_items afterwards.
    for (int b = 0; b < kMenuItemFlagCount; ++b) item.*menu_item_flag_fields[b] = (bits >> b) & 1 ? -1 : 0;
}

bool menu_item_is_hidden(const MenuDefItem& item) { return item.hide_if_disabled && item.disabled; }

void clear_menu_def(MenuDef& menu) {
    // Must come before the assignment below, which overwrites the list head and would leave the
    // items unreachable.
    delete_menu_items(menu);
    const RectType rect = menu.rect;
    const int32_t edit_mode = menu.edit_mode;
    menu = MenuDef{};
    menu.rect = rect;
    menu.edit_mode = edit_mode;
}

void delete_menu_items(MenuDef& menu) {
    // The list holds every item the menu owns, sorted or not.
    while (MenuDefItem* item = static_cast<MenuDefItem*>(menu.itemlist.first)) {
        // Unlinked before it is freed, so the list's first pointer has moved on to the next item
        // when the loop tests it again.
        dlist_remove(menu.itemlist, item);
        delete item;
    }
    dlist_construct(menu.itemlist, menu_item_link_offset());
    // The pointers in here dangle once the loop has run; nothing may read the vector between the
    // two.
    menu.items.clear();
    menu.items.shrink_to_fit();
}

void sort_menu_items(MenuDef& menu) {
    menu.items.clear();
    if (menu.itemlist.count <= 0) {
        menu.items.shrink_to_fit();
        return;
    }
    menu.items.reserve(size_t(menu.itemlist.count));
    // Pass 0 takes the items that are not hidden, pass 1 the hidden ones. A list A, B, C with B
    // hidden gives A, C, B.
    for (int pass = 0; pass < 2; ++pass)
        for (MenuDefItem* it = static_cast<MenuDefItem*>(menu.itemlist.first); it; it = next_item(menu, it))
            if (menu_item_is_hidden(*it) == (pass == 1)) menu.items.push_back(it);
}

int32_t append_menu_item(MenuDef& menu, const std::string& caption, int32_t type, int32_t sub) {
    MenuDefItem* item = new MenuDefItem();
    item->caption = caption;
    item->type = type;
    item->sub = sub;
    dlist_insert_before(menu.itemlist, nullptr, item);
    // A new item is not hidden: it goes in front of the first hidden one.
    auto at = std::find_if(menu.items.begin(), menu.items.end(),
                           [](const MenuDefItem* it) { return menu_item_is_hidden(*it); });
    // Patches the display order instead of rebuilding it, which relies on it being sorted already.
    // With A, C, B on display and B hidden, a new D gives A, C, D, B, while the returned list
    // index is 3.
    menu.items.insert(at, item);
    return menu.itemlist.count - 1;
}

void remove_menu_item(MenuDef& menu, MenuDefItem* item) {
    if (!owns_item(menu, item)) {
        debug("remove_menu_item: the item is not in this menu");
        return;
    }
    dlist_remove(menu.itemlist, item);
    delete item;
    // The display order still holds the freed pointer here. Sorting clears it and refills from the
    // list, which no longer has the item.
    sort_menu_items(menu);
}

void remove_menu_item_at(MenuDef& menu, int32_t index) {
    if (index < 0 || size_t(index) >= menu.items.size()) {
        debug("remove_menu_item_at: no item " + std::to_string(index));
        return;
    }
    remove_menu_item(menu, menu.items[size_t(index)]);
}

void swap_menu_items(MenuDef& menu_a, int32_t a, MenuDef& menu_b, int32_t b) {
    if (a < 0 || size_t(a) >= menu_a.items.size() || b < 0 || size_t(b) >= menu_b.items.size()) {
        debug("swap_menu_items: no items " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    // Between two menus this also hands over ownership, as each item is freed by the menu whose
    // list holds it.
    dlist_swap(menu_a.itemlist, menu_a.items[size_t(a)], menu_b.itemlist, menu_b.items[size_t(b)]);
    sort_menu_items(menu_a);
    // Skipped for a swap inside one menu, which the line above has already sorted.
    if (&menu_b != &menu_a) sort_menu_items(menu_b);
}

int32_t count_visible_menu_items(const MenuDef& menu) {
    int32_t n = 0;
    for (const MenuDefItem* it : menu.items)
        if (!menu_item_is_hidden(*it)) ++n;
    return n;
}

void init_menu_state_for_def(MenuState& state, const MenuDef& menu) {
    state.first = 0;
    state.last = count_visible_menu_items(menu) - 1;
    // The state's size is the last row's number, not a count: maxrows 4 gives 3, for rows 0 to 3.
    state.size = menu.maxrows == 0 ? kDefaultStateSize : to_int(int64_t(menu.maxrows) - 1);
    // Clamping tests the upper bound first: with no visible item pt is -1.
    const int64_t pt = std::min<int64_t>(std::max<int64_t>(state.pt, state.first), state.last);
    int64_t top = state.top;
    // Scrolls just far enough to show the cursor. With ten visible items, size 3 and pt 12, pt
    // becomes 9 and a top of 0 is raised to 6.
    if (pt != -1) top = limit_longint(top, pt - state.size, pt);
    // Keeps the last page full where possible, and top at 0 when all the items fit or there are
    // none.
    top = limit_longint(top, 0, std::max<int64_t>(int64_t(state.last) - state.size, 0));
    state.pt = to_int(pt);
    state.top = to_int(top);
}

void clear_menu_item(MenuDefItem& item) {
    // The list links are left alone, so an item can be cleared while it stays in its menu.
    item.caption.clear();
    item.type = item.sub = item.tag1 = item.tag2 = item.settag = item.togtag = 0;
    for (int32_t& e : item.extra) e = 0;
    set_menu_item_flag_bits(item, 0);
}

int32_t read_menu_int(const MenuDef& menu, int32_t offset) {
    if (!valid_menu_offset(offset)) {
        invalid_offset("read_menu_int", offset);
        return 0;
    }
    if (offset == kMenuFlagsOffset) return menu_flag_bits(menu);
    // The cast only lets the shared lookup be used; the field is read, not written. The flags'
    // offset has to be handled above because the table holds null there.
    return *menu_int_field(const_cast<MenuDef&>(menu), offset);
}

void write_menu_int(MenuDef& menu, int32_t offset, int32_t value) {
    if (!valid_menu_offset(offset)) {
        invalid_offset("write_menu_int", offset);
        return;
    }
    if (offset == kMenuFlagsOffset)
        set_menu_flag_bits(menu, value);
    else
        *menu_int_field(menu, offset) = value;
}

int32_t read_menu_item_int(const MenuDefItem& item, int32_t offset) {
    if (!valid_item_offset(offset)) {
        invalid_offset("read_menu_item_int", offset);
        return 0;
    }
    if (offset == kItemFlagsOffset) return menu_item_flag_bits(item);
    return *item_int_field(const_cast<MenuDefItem&>(item), offset);
}

void write_menu_item_int(MenuDefItem& item, int32_t offset, int32_t value) {
    if (!valid_item_offset(offset)) {
        invalid_offset("write_menu_item_int", offset);
        return;
    }
    if (offset == kItemFlagsOffset)
        set_menu_item_flag_bits(item, value);
    else
        *item_int_field(item, offset) = value;
}

void create_default_menu(MenuDef& menu) {
    clear_menu_def(menu);
    struct Entry {
        int32_t screen;
        bool hide_if_disabled;
    };
    constexpr Entry kEntries[] = {
        {kSpecialItems, false}, {kSpecialSpells, false}, {kSpecialStatus, false},
        {kSpecialEquip, false}, {kSpecialOrderOrTeam, false}, {kSpecialMap, true},
        {kSpecialSave, true},   {kSpecialQuit, false},   {kSpecialVolume, false},
    };
    for (const Entry& e : kEntries) {
        append_menu_item(menu, "", kMenuItemSpecial, e.screen);
        // The item just appended is the list's last. Setting the flag needs no new sort, as the
        // item is not disabled and so not hidden yet.
        if (e.hide_if_disabled) static_cast<MenuDefItem*>(menu.itemlist.last)->hide_if_disabled = -1;
    }
    menu.translucent = -1;
    menu.min_chars = 14;
}
