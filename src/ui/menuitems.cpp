// menuitems.cpp
#include "ui/menuitems.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <new>
#include <utility>

#include "foundation/debuglog.h"
#include "presentation/presentationhooks.h"
#include "ui/menustate.h"

namespace {

// Teaches the generic typed arrays how to handle three kinds of menu item, and lets menu code read
// any of them through their common BasicMenuItem part. Each kind has a descriptor with its size
// and its construct, copy, destroy, compare and move functions, and a new vector is tied to one of
// them. The accessors later compare the descriptor's address to find out which kind a vector
// holds. The helpers at the end fill such vectors from captions or one item at a time.
constexpr int kUiMenuItem = 1;

// Builds the item in raw storage: nothing may be alive at elem, as its destructor would not run.
template <typename T>
void construct_item(void* elem) { new (elem) T(); }
// Constructs rather than assigns, so dest has to be raw storage too.
template <typename T>
void copy_item(void* dest, const void* src) { new (dest) T(*static_cast<const T*>(src)); }
template <typename T>
void destroy_item(void* elem) { static_cast<T*>(elem)->~T(); }
// Leaves src as raw storage: its destructor has run here and must not run again.
template <typename T>
void move_item(void* dest, void* src) {
    T* from = static_cast<T*>(src);
    new (dest) T(std::move(*from));
    from->~T();
}

void copy_menu_def_item(void* dest, const void* src) {
    MenuDefItem* copy = new (dest) MenuDefItem(*static_cast<const MenuDefItem*>(src));
    // The copied links would point into the original's list, whose neighbours know nothing of the
    // copy, so a copy starts out unlinked.
    copy->trueorder = DListItem{};
}

// Orders two values; 0 when equal.
template <typename T>
int order(const T& a, const T& b) { return a < b ? -1 : b < a ? 1 : 0; }
// A caption compares by where its characters are stored, so only an item
// compared with itself has an equal caption.
int order_storage(const std::string& a, const std::string& b) {
    const char* pa = a.data();
    const char* pb = b.data();
    // std::less gives a consistent order even for pointers into unrelated blocks, which the plain
    // operator does not promise.
    return std::less<const char*>()(pa, pb) ? -1 : std::less<const char*>()(pb, pa) ? 1 : 0;
}

// The first field that differs decides. The derived kinds call this first and look at their own
// fields only on a tie.
int compare_basic_fields(const BasicMenuItem& a, const BasicMenuItem& b) {
    if (int c = order_storage(a.text, b.text)) return c;
    if (int c = order(a.col, b.col)) return c;
    if (int c = order(a.bgcol, b.bgcol)) return c;
    if (int c = order(a.unselectable, b.unselectable)) return c;
    return order(a.disabled, b.disabled);
}

int compare_basic(const void* a, const void* b) {
    return compare_basic_fields(*static_cast<const BasicMenuItem*>(a), *static_cast<const BasicMenuItem*>(b));
}

int compare_simple(const void* a, const void* b) {
    const auto& x = *static_cast<const SimpleMenuItem*>(a);
    const auto& y = *static_cast<const SimpleMenuItem*>(b);
    if (int c = compare_basic_fields(x, y)) return c;
    return order(x.dat, y.dat);
}

int compare_menu_def(const void* a, const void* b) {
    const auto& x = *static_cast<const MenuDefItem*>(a);
    const auto& y = *static_cast<const MenuDefItem*>(b);
    if (int c = compare_basic_fields(x, y)) return c;
    if (int c = order(x.handle, y.handle)) return c;
    if (int c = order_storage(x.caption, y.caption)) return c;
    if (int c = order(x.trueorder.next, y.trueorder.next)) return c;
    if (int c = order(x.trueorder.prev, y.trueorder.prev)) return c;
    // Collected in a fixed order so that one loop can compare them; both arrays must list the same
    // fields in the same places.
    const int32_t xs[] = {x.type, x.sub, x.tag1, x.tag2, x.settag, x.togtag, x.extra[0], x.extra[1], x.extra[2],
                          x.hide_if_disabled, x.close_when_used, x.skip_close_script};
    const int32_t ys[] = {y.type, y.sub, y.tag1, y.tag2, y.settag, y.togtag, y.extra[0], y.extra[1], y.extra[2],
                          y.hide_if_disabled, y.close_when_used, y.skip_close_script};
    for (size_t i = 0; i < std::size(xs); ++i)
        if (int c = order(xs[i], ys[i])) return c;
    return 0;
}

}  // namespace

// The address of this object serves as the type's identity in menu_item_mut and menu_item_count,
// so a descriptor with equal contents elsewhere would not be recognised.
const ArrayElementType basic_menu_item_type = {
    sizeof(BasicMenuItem), construct_item<BasicMenuItem>, copy_item<BasicMenuItem>, destroy_item<BasicMenuItem>,
    compare_basic, nullptr, nullptr, "BasicMenuItem", move_item<BasicMenuItem>};
const ArrayElementType simple_menu_item_type = {
    sizeof(SimpleMenuItem), construct_item<SimpleMenuItem>, copy_item<SimpleMenuItem>,
    destroy_item<SimpleMenuItem>, compare_simple, nullptr, nullptr, "SimpleMenuItem", move_item<SimpleMenuItem>};
const ArrayElementType menu_def_item_type = {
    sizeof(MenuDefItem), construct_item<MenuDefItem>, copy_menu_def_item, destroy_item<MenuDefItem>,
    compare_menu_def, nullptr, nullptr, "MenuDefItem", move_item<MenuDefItem>};

void new_basic_menu_item_vector(BasicMenuItem** vecp, int32_t n) { array_new(vecp, n, &basic_menu_item_type); }
void new_simple_menu_item_vector(SimpleMenuItem** vecp, int32_t n) { array_new(vecp, n, &simple_menu_item_type); }
void new_menu_def_item_vector(MenuDefItem** vecp, int32_t n) { array_new(vecp, n, &menu_def_item_type); }

BasicMenuItem* menu_item_mut(void* vec, int32_t i) {
    // Asking past the end is an answer here (a state wider than its items),
    // not a misuse for array_index to report.
    if (i < 0 || i >= array_length(vec)) return nullptr;
    // Steps by the element size of the vector's real type. Indexing a BasicMenuItem pointer would
    // land inside an element when the items are of a larger derived kind.
    void* elem = array_index(vec, i);
    const ArrayElementType* type = array_type(vec);
    // Each cast names the real type first and then converts to the base, so the result is right
    // wherever the base part lies in the item.
    if (type == &basic_menu_item_type) return static_cast<BasicMenuItem*>(elem);
    if (type == &simple_menu_item_type) return static_cast<SimpleMenuItem*>(elem);
    if (type == &menu_def_item_type) return static_cast<MenuDefItem*>(elem);
    return nullptr;
}

// The cast only shares the lookup; the const result keeps callers from changing the item.
const BasicMenuItem* menu_item(const void* vec, int32_t i) { return menu_item_mut(const_cast<void*>(vec), i); }

int32_t menu_item_count(const void* vec) {
    const ArrayElementType* type = array_type(vec);
    // Agrees with menu_item_mut, which returns null for every element of a vector of another type.
    if (type != &basic_menu_item_type && type != &simple_menu_item_type && type != &menu_def_item_type) return 0;
    return array_length(vec);
}

void basic_menu_items_from_strings(const StrArray& captions, const MenuState& state, BasicMenuItem** vecp,
                                   const IntArray* shaded) {
    // Items past the end of the captions would all be empty: they are left out.
    const int64_t last = std::min<int64_t>(state.last, captions.ubound());
    // For first 2, last 10 and captions ending at 5 this is 5 - 2 + 1 = 4 items. It is zero or
    // negative when first lies past the end, which gives an empty vector.
    const int64_t count = last - state.first + 1;
    new_basic_menu_item_vector(vecp, static_cast<int32_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < array_length(*vecp); ++i) {
        // Element i stands for caption first + i, so element 0 is the state's first item and not
        // caption 0.
        const int64_t index = int64_t(state.first) + i;
        BasicMenuItem& item = (*vecp)[i];
        // An index before the captions leaves the text empty but keeps the element, so that later
        // items do not shift.
        if (index >= captions.lbound()) item.text = captions[static_cast<int>(index)];
        item.col = ui_colour(kUiMenuItem);
        // The shading array may have other bounds than the captions; items outside it are left as
        // constructed.
        if (shaded && index >= shaded->lbound() && index <= shaded->ubound())
            item.disabled = (*shaded)[static_cast<int>(index)] ? -1 : 0;
    }
}

void append_simple_menu_item(SimpleMenuItem** vecp, const std::string& caption, bool unselectable, int32_t col,
                             int32_t dat, int32_t where) {
    SimpleMenuItem item;
    item.text = caption;
    item.unselectable = unselectable ? -1 : 0;
    item.col = col;
    item.dat = dat;
    if (where == -1) {
        // A vector has to carry its element type before anything can be appended, so a null one is
        // created empty first.
        if (!*vecp) new_simple_menu_item_vector(vecp, 0);
        array_append(vecp, &item);
        return;
    }
    // Replaces an existing item only: with three items, where 3 is refused and logged, not treated
    // as an append. The range test here keeps array_index from being asked for a bad index.
    SimpleMenuItem* slot = where >= 0 && where < array_length(*vecp) ? array_index(*vecp, where) : nullptr;
    if (!slot) {
        debug("append_simple_menu_item: no item " + std::to_string(where) + " to replace");
        return;
    }
    *slot = std::move(item);
}
