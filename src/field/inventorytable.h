// inventorytable.h - the party's bag: 600 slots, each a stack of one item
//
// The table is declared here, below the menus that own its routines
// (menus/inventory.h), because the field reads it as plain data: the
// automatic item tags look at every used slot. Everything that changes the
// bag goes through those routines.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int kInventorySlots = 600;      // slots 0..599; gen(genMaxInventory) says how many are in play
constexpr int kInventoryStackLimit = 99;  // items per slot
constexpr int kInventoryCaptionChars = 11;

struct InventorySlot {
    bool used = false;  // the slot holds a stack; the rest means something only then
    int32_t id = 0;     // item id (record number in ".itm")
    int32_t num = 0;    // items in the stack, 1..99
    std::string text;   // the caption: 8 name characters, the count mark, the count
    int32_t sortorder = 0;  // scratch key of the by-kind sort; not saved
};

using InventoryTable = std::array<InventorySlot, kInventorySlots>;

extern InventoryTable inventory;
