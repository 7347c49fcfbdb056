// items.h - item definitions: records of the ".itm" lump, kept raw in
// memory; each user reads the words it needs
#pragma once
#include <vector>

#include "foundation/boundedarray.h"

// One element per word of the record, 0..binsize_ubound(binITM).
using ItemRecord = IntArray;

// Words of the item record this module reads.
constexpr int kItemNameWord = 0;          // length, then at most 8 characters
constexpr int kItemNameChars = 8;
constexpr int kItemDescriptionWord = 9;   // length, then at most 36 characters
constexpr int kItemDescriptionChars = 36;
constexpr int kItemBattleAttackWord = 47;  // attack + 1 used in battle, 0 none
constexpr int kItemEquipSlotWord = 49;    // 0 none, 1 weapon, 2..5 armour
constexpr int kItemTeachAttackWord = 50;  // attack + 1 the item teaches, 0 none
constexpr int kItemOutsideUseWord = 51;   // use outside battle: attack + 1 when positive, -(text box + 1) when negative
constexpr int kItemWeaponPictureWord = 52;  // then its palette
constexpr int kItemStatBonusWord = 54;    // 54..65: bonuses to the twelve stats while equipped
constexpr int kItemEquipBitsWord = 66;    // a bit set from here: bit h set when hero h can equip it
constexpr int kItemConsumabilityWord = 73;  // 0 used without limit, 1 used up when used, 2 kept for good (no selling, no trash)
constexpr int kItemElementalsWord = 82;   // element i: a float in words 82 + 2i, 83 + 2i

// Sized and zero-filled, then record n read with the stored record size. A
// number outside 0..gen(genMaxItem) logs "loaditemdata:" + n + " out of
// range" and leaves the zeros. True when the record was read.
bool loaditemdata(ItemRecord& item, int n);
// Writes record n with the stored record size; a negative n is logged and
// nothing is written.
void save_item_data(const ItemRecord& item, int n);
// One multiplier per element of the game: the stored floats once the
// upgrade has stored them, else from the record's old bits.
void get_item_elementals(int n, std::vector<float>& elementals);
