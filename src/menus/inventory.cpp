// inventory.cpp
#include "menus/inventory.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/bitsets.h"
#include "foundation/boundedarrayroutines.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/textutil.h"
#include "gamedata/commandline.h"
#include "gamedata/curves.h"
#include "gamedata/items.h"
#include "gamedata/recordnames.h"
#include "ui/menusounds.h"

namespace {

// Keeps the bag's slot table consistent through each change to it: items are added, taken, swapped
// and sorted here, and the table is written to and read from save buffers. Adding, counting,
// removing and sorting work on the shared inventory table up to last_inventory_slot(), while
// swapping, clearing and packing take the table as an argument. A slot's used flag decides whether
// its other fields mean anything, so a freed slot may still hold an old id and count. Routines
// that change an item or count in the shared table rebuild that slot's caption at once; the unpack
// routines leave this to a later refresh_inventory_captions.
constexpr int kLastSlot = kInventorySlots - 1;
constexpr int kCaptionNameChars = 8;
constexpr char kCountMark = '\x01';  // the font draws it before a count

// Legacy block: its parts in order, in words.
constexpr int kLegacyHeadWords = 3;      // the marker, then two words kept
// Packing steps over the gap and tail words without writing them, so whatever the buffer held
// there survives.
constexpr int kLegacyGapWords = 38;
constexpr int kLegacyCaptionWords = 12;  // per slot
constexpr int kLegacyTailWords = 24;
// 3 + 198 * 13 + 38 + 24 = 2639, so a changed part size that would shift the block stops the
// build.
static_assert(kLegacyHeadWords + kLegacyInventorySlots * (1 + kLegacyCaptionWords) + kLegacyGapWords +
                  kLegacyTailWords ==
              kLegacyInventoryWords);

const std::string kBlankCaption(size_t(kInventoryCaptionChars), ' ');

// Autosort mode 0's key groups, in the order they sort.
constexpr int kSortBattleItem = 0;
// Groups lie ten apart because kind_sort_key adds 0 to 2 within a group, and for equipment the
// slot number as well.
constexpr int kSortAttackItem = 10;
constexpr int kSortTextBoxItem = 20;
constexpr int kSortTeacher = 30;
constexpr int kSortEquipment = 40;  // plus the equipment slot
constexpr int kSortOther = 50;

// The values are those stored in gen[genItemSortMode], so they must not be renumbered.
enum SortMode { sortByKind = 0, sortUsableFirst = 1, sortByName = 2, sortById = 3 };

bool in_table(int32_t slot) { return slot >= 0 && slot <= kLastSlot; }

// The value as one word of a save buffer holds it.
int32_t as_word(int32_t v) { return int16_t(uint16_t(uint32_t(v) & 0xFFFF)); }

// The used test is needed because a freed slot can keep the id of its last item.
bool holds(const InventorySlot& s, int32_t id) { return s.used && s.id == id; }

// Both bits are read before either is written; otherwise the second write would copy the first
// one's result.
void swap_bits(IntArray& bits, int32_t a, int32_t b) {
    const int bit_a = readbit(bits, 0, a + kInventoryMenuBits);
    const int bit_b = readbit(bits, 0, b + kInventoryMenuBits);
    setbit(bits, 0, a + kInventoryMenuBits, bit_b);
    setbit(bits, 0, b + kInventoryMenuBits, bit_a);
}

// The first matching test wins, so an item with both a battle attack and an equipment slot sorts
// as a battle item. Consumability then orders items within the group: 2 adds 0, 1 adds 1, anything
// else adds 2. A teaching item with consumability 1 gets 30 + 1 = 31.
int32_t kind_sort_key(int32_t id) {
    ItemRecord item;
    loaditemdata(item, id);
    int32_t key = kSortOther;
    if (item[kItemBattleAttackWord] != 0) key = kSortBattleItem;
    else if (item[kItemOutsideUseWord] > 0) key = kSortAttackItem;
    else if (item[kItemOutsideUseWord] < 0) key = kSortTextBoxItem;
    else if (item[kItemTeachAttackWord] != 0) key = kSortTeacher;
    else if (item[kItemEquipSlotWord] != 0) key = kSortEquipment + item[kItemEquipSlotWord];
    const int32_t use = item[kItemConsumabilityWord];
    return key + (use == 2 ? 0 : use == 1 ? 1 : 2);
}

// Whether slot j should come before the best slot found so far.
bool sorts_before(int mode, const IntArray& usable, int32_t best, int32_t j) {
    const InventorySlot& b = inventory[size_t(best)];
    const InventorySlot& c = inventory[size_t(j)];
    // Each comparison is strict, so a tie keeps the earlier slot. A mode outside 0..3 never
    // prefers a slot, which leaves the bag closed up but unsorted.
    switch (mode) {
        case sortByKind: return b.sortorder > c.sortorder;
        case sortUsableFirst:
            return !readbit(usable, 0, best + kInventoryMenuBits) && readbit(usable, 0, j + kInventoryMenuBits);
        case sortByName: return compare_zstrings(&b.text, &c.text) > 0;
        case sortById: return b.id > c.id;
        default: return false;
    }
}

// Checks that words z..z + words - 1 lie in the buffer.
bool buffer_holds(const char* who, const IntArray& buf, int z, int64_t words) {
    // The sum is made in 64 bits so that a large z cannot overflow. ubound() is itself a valid
    // index, hence the - 1.
    if (z >= buf.lbound() && int64_t(z) + words - 1 <= buf.ubound()) return true;
    debug(std::string(who) + ": the buffer ends before word " + std::to_string(int64_t(z) + words - 1));
    return false;
}

// Slots first..last of the table that a packed form covers.
std::pair<int, int> packed_range(int first, int last) {
    // A first slot beyond last gives an empty range, and the callers' loops then do nothing.
    if (last == -1 || last > kLastSlot) last = kLastSlot;
    return {std::max(first, 0), last};
}

}  // namespace

void add_inventory_items(int32_t item_plus_one, int32_t count) {
    const int32_t id = item_plus_one - 1;
    if (id < 0 || count < 1) return;
    const int last = last_inventory_slot();
    // Existing stacks are topped up before an empty slot is opened. With a limit of 99, adding 10
    // to a bag with one stack of 95 moves 4 there and leaves 6 for the second loop.
    for (int i = 0; i <= last && count > 0; ++i) {
        InventorySlot& s = inventory[size_t(i)];
        if (!holds(s, id) || s.num >= kInventoryStackLimit) continue;
        const int32_t room = kInventoryStackLimit - s.num;
        const int32_t moved = std::min(room, count);
        s.num += moved;
        count -= moved;
        update_inventory_caption(i);
    }
    for (int i = 0; i <= last && count > 0; ++i) {
        InventorySlot& s = inventory[size_t(i)];
        if (s.used) continue;
        s.used = true;
        s.id = id;
        s.num = std::min(count, kInventoryStackLimit);
        count -= s.num;
        update_inventory_caption(i);
    }
}

int32_t inventory_room(int32_t item_plus_one) {
    const int32_t id = item_plus_one - 1;
    if (id < 0) return 0;
    int32_t room = 0;
    for (int i = 0; i <= last_inventory_slot(); ++i) {
        const InventorySlot& s = inventory[size_t(i)];
        if (!s.used) room += kInventoryStackLimit;
        else if (s.id == id) room += std::max(kInventoryStackLimit - s.num, 0);
    }
    return room;
}

bool use_up_item_in_slot(int32_t slot) {
    if (!in_table(slot)) {
        debug("use_up_item_in_slot: invalid slot " + std::to_string(slot));
        return false;
    }
    InventorySlot& s = inventory[size_t(slot)];
    // The test keeps the subtraction from overflowing at the lowest 32-bit value.
    s.num = s.num > INT32_MIN ? s.num - 1 : s.num;
    const bool emptied = s.num <= 0;
    if (emptied) s.used = false;
    update_inventory_caption(slot);
    return emptied;
}

int32_t count_item(int32_t item_plus_one) {
    const int32_t id = item_plus_one - 1;
    // Summed in 64 bits and clamped on return, so that extreme counts in the slots cannot overflow
    // the result.
    int64_t total = 0;
    for (int i = 0; i <= last_inventory_slot(); ++i)
        if (holds(inventory[size_t(i)], id)) total += inventory[size_t(i)].num;
    return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void delete_item(int32_t item_plus_one, int32_t count) {
    const int32_t id = item_plus_one - 1;
    if (count < 1) return;
    int64_t left = count;
    for (int i = 0; i <= last_inventory_slot() && left > 0; ++i) {
        InventorySlot& s = inventory[size_t(i)];
        if (!holds(s, id)) continue;
        // Deleting 120 from stacks of 99 and 50 frees the first slot, leaving 21 to take, and the
        // second stack drops to 29.
        if (s.num <= left) {
            left -= std::max(s.num, 0);  // a stack of no items (a damaged save) takes nothing
            s.used = false;
        } else {
            s.num = int32_t(s.num - left);
            left = 0;
        }
        update_inventory_caption(i);
    }
}

void swap_inventory_slots(InventoryTable& table, IntArray& usable, IntArray& permanent, int32_t a, int32_t b) {
    if (!in_table(a) || !in_table(b)) {
        debug("swap_inventory_slots: invalid slot " + std::to_string(in_table(a) ? b : a));
        return;
    }
    // The caption and sort key travel with the slot, so neither needs rebuilding after a swap. The
    // bits must follow too, or they would describe the wrong item.
    std::swap(table[size_t(a)], table[size_t(b)]);
    swap_bits(usable, a, b);
    swap_bits(permanent, a, b);
}

void update_inventory_caption(int32_t slot) {
    if (!in_table(slot)) {
        debug("update_inventory_caption: invalid slot " + std::to_string(slot));
        return;
    }
    InventorySlot& s = inventory[size_t(slot)];
    if (!s.used) {
        s.text = kBlankCaption;
        return;
    }
    const std::string count = signed_number_text(s.num);
    // The substr call needs at least two characters, which the leading blank provides for a single
    // digit: 7 gives " 7". Name, mark and count make 8 + 1 + 2 = 11 characters.
    s.text = pad_right(read_item_name(s.id), " ", kCaptionNameChars) + kCountMark + count.substr(count.size() - 2);
}

void refresh_inventory_captions() {
    for (int i = 0; i < kInventorySlots; ++i) update_inventory_caption(i);
}

void autosort_inventory(IntArray& usable, IntArray& permanent) {
    const int last = last_inventory_slot();
    const int mode = gen[genItemSortMode];
    bool moved = false;

    // Each gap takes the next used slot after it, so the items keep their relative order while
    // closing up. The sort below depends on this, since it stops at the first unused slot.
    for (int i = 0; i < last; ++i) {
        if (inventory[size_t(i)].used) continue;
        int j = i + 1;
        while (j <= last && !inventory[size_t(j)].used) ++j;
        if (j > last) break;  // nothing used after the gap
        swap_inventory_slots(inventory, usable, permanent, i, j);
        moved = true;
    }

    // Keys are worked out once per item here, so the comparisons need not load item records again.
    if (mode == sortByKind)
        for (int i = 0; i <= last; ++i)
            if (inventory[size_t(i)].used) inventory[size_t(i)].sortorder = kind_sort_key(inventory[size_t(i)].id);

    // A selection sort: the best remaining slot is swapped into place i. Equal items can still
    // change order, because the displaced one jumps to the best slot's old place: B1, B2, A
    // becomes A, B2, B1.
    for (int i = 0; i < last && inventory[size_t(i)].used; ++i) {
        int best = i;
        for (int j = i; j <= last && inventory[size_t(j)].used; ++j)
            if (sorts_before(mode, usable, best, j)) best = j;
        if (best == i) continue;
        swap_inventory_slots(inventory, usable, permanent, i, best);
        moved = true;
    }

    // Closing a gap counts as a move even if the sort then changes nothing.
    play_menu_sound(gen[moved ? genAcceptSFX : genCancelSFX]);
}

void clear_inventory(InventoryTable& table) {
    for (InventorySlot& s : table) {
        s.used = false;
        // Set directly, because update_inventory_caption works on the shared inventory and not on
        // the table passed in.
        s.text = kBlankCaption;
    }
}

void pack_inventory(const InventoryTable& table, int& z, IntArray& buf, int first, int last) {
    const auto [from, to] = packed_range(first, last);
    for (int i = from; i <= to; ++i) {
        // Checked per pair, so a short buffer keeps the slots already written and z stays at the
        // first pair that did not fit.
        if (!buffer_holds("pack_inventory", buf, z, 2)) return;
        const InventorySlot& s = table[size_t(i)];
        buf[z] = s.used ? as_word(s.id) : -1;
        buf[z + 1] = s.used ? as_word(s.num) : 0;
        z += 2;
    }
}

void unpack_inventory(InventoryTable& table, int& z, const IntArray& buf, int first, int last) {
    const auto [from, to] = packed_range(first, last);
    for (int i = from; i <= to; ++i) {
        if (!buffer_holds("unpack_inventory", buf, z, 2)) return;
        InventorySlot& s = table[size_t(i)];
        s.num = buf[z + 1];
        // The count alone decides whether the slot is used; with a count of 0 or less the id word
        // is ignored and the slot keeps its old id.
        s.used = s.num > 0;
        if (s.used) s.id = buf[z];
        else s.num = 0;
        z += 2;
    }
}

void pack_inventory_legacy(InventoryTable& table, int& z, IntArray& buf) {
    if (!buffer_holds("pack_inventory_legacy", buf, z, kLegacyInventoryWords)) return;
    // Only the marker is written; the two words after it are passed over with the rest of the
    // head.
    buf[z] = 1;
    z += kLegacyHeadWords;
    for (int i = 0; i < kLegacyInventorySlots; ++i) {
        const InventorySlot& s = table[size_t(i)];
        // Five of item 9 are stored as 5 * 256 + 10 = 1290. An empty slot is 0, which no low byte
        // of id + 1 = 10 could be confused with.
        buf[z++] = s.used ? as_word((s.num & 0xFF) * 256 + int32_t((uint32_t(s.id) + 1) & 0xFF)) : 0;
    }
    z += kLegacyGapWords;
    for (int i = 0; i < kLegacyInventorySlots; ++i) {
        InventorySlot& s = table[size_t(i)];
        if (!s.used) s.text = kBlankCaption;
        // An 11-character caption leaves the twelfth word 0. The cast through uint8_t keeps
        // characters above 127 from becoming negative words.
        for (int k = 0; k < kLegacyCaptionWords; ++k)
            buf[z++] = size_t(k) < s.text.size() ? int32_t(uint8_t(s.text[size_t(k)])) : 0;
    }
    z += kLegacyTailWords;
}

void unpack_inventory_legacy(InventoryTable& table, int& z, const IntArray& buf) {
    if (!buffer_holds("unpack_inventory_legacy", buf, z, kLegacyInventoryWords)) return;
    z += kLegacyHeadWords;
    for (int i = 0; i < kLegacyInventorySlots; ++i) {
        // The words of an old save arrive sign-extended; the count is the
        // high byte of the word as stored.
        const uint32_t word = uint32_t(buf[z++]) & 0xFFFF;
        InventorySlot& s = table[size_t(i)];
        // 1290 has low byte 10 and high byte 5, giving item 9 and count 5. A low byte of 0 gives
        // id -1, which marks the slot empty; unlike in the pair form, the count plays no part.
        s.id = int32_t(word & 0xFF) - 1;
        s.num = int32_t(word >> 8);
        s.used = s.id >= 0;
    }
    // The stored captions are skipped, not read, so the slots' text stays as it was.
    z += kLegacyGapWords + kLegacyInventorySlots * kLegacyCaptionWords + kLegacyTailWords;
}
