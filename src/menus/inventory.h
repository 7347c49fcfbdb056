// inventory.h - every change of the party's bag (field/inventorytable.h):
// adding, counting, removing and using up items, swapping and sorting
// slots, the slots' captions, and the two packed forms of the bag in save
// buffers
//
// Item ids are passed as id + 1, so that 0 means no item. Only slots
// 0..last_inventory_slot() are in play; the routines never look beyond it.
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"
#include "field/inventorytable.h"

constexpr int kInventoryMenuBits = 3;  // the bit sets hold the items menu's commands in bits 0..2, slot s in s + 3
constexpr int kLegacyInventorySlots = 198;
constexpr int kLegacyInventoryWords = 2639;  // the whole legacy block

// Fills stacks of the item that have room, in slot order, then empty slots.
// What does not fit is dropped without a word; a count below 1 adds nothing.
void add_inventory_items(int32_t item_plus_one, int32_t count);
// How many more of the item would fit: the room left on its stacks plus 99
// per empty slot. Screens that take an item out of somewhere else check it,
// so that nothing is lost to a full bag.
int32_t inventory_room(int32_t item_plus_one);
// One item less in the slot; true when that emptied it.
bool use_up_item_in_slot(int32_t slot);
int32_t count_item(int32_t item_plus_one);  // over every used slot
// Takes up to count of the item, earliest slots first; holding fewer is no error.
void delete_item(int32_t item_plus_one, int32_t count);
// Exchanges two slots whole, and bits a + 3 and b + 3 of both bit sets.
void swap_inventory_slots(InventoryTable& table, IntArray& usable, IntArray& permanent, int32_t a, int32_t b);
// The caption: 11 blanks for an empty slot, else the name cut or padded to
// 8, character 1 (the font's count mark) and the last two characters of
// the count with a leading blank (" 7", "42").
void update_inventory_caption(int32_t slot);
// Every slot's caption, as after a load or a change of the item lump.
void refresh_inventory_captions();
// Used slots to the front, then sorted by gen(genItemSortMode); plays the
// accept sound when a slot moved, else the cancel sound.
void autosort_inventory(IntArray& usable, IntArray& permanent);
// All 600 slots empty with a blank caption (item and count stay).
void clear_inventory(InventoryTable& table);

// The pair form: slots first..last (last -1: 599) as id, count; -1, 0 for
// an empty slot. z is the buffer position, advanced past what was written
// or read; the buffer's end stops either with a message.
void pack_inventory(const InventoryTable& table, int& z, IntArray& buf, int first, int last);
// Captions are not rebuilt here.
void unpack_inventory(InventoryTable& table, int& z, const IntArray& buf, int first, int last);
// The legacy form of slots 0..197: a marker word of 1, two words kept, one
// word per slot (count * 256 + id + 1, both bytes), 38 words kept, 12
// caption characters per slot, 24 words kept; kLegacyInventoryWords in all.
void pack_inventory_legacy(InventoryTable& table, int& z, IntArray& buf);
// Slots 198 and above are left alone; a buffer too short for the block
// reads nothing.
void unpack_inventory_legacy(InventoryTable& table, int& z, const IntArray& buf);
