// menudeffiles.h - menu definitions on file: "menus.bin", one record per
// menu, and "menuitem.bin", one record per item naming the menu it belongs to
//
// Records are 16-bit little-endian words at the record size the game stores
// each lump with (binsize.bin, through the UI hooks). A larger stored size
// leaves each record's tail unread and untouched; a smaller one reads what
// the record holds (the rest as 0) and is never written, so that a record
// cannot spill into its neighbour; a size of 0 reads and writes nothing.
// The highest menu record is gen(genMaxMenu), the highest item record
// gen(genMaxMenuItem).
#pragma once
#include <cstdint>
#include <string>

#include "foundation/intstrcache.h"

struct MenuDef;

// The pair of files every load and save goes through.
struct MenuDefFiles {
    std::string menus_file;  // "menus.bin"
    std::string items_file;  // "menuitem.bin"
};

// The game's pair, in the working folder (found in any letter case).
MenuDefFiles game_menu_def_files();

// Menu record `record` into menu: a record outside 0..gen(genMaxMenu) gives
// a cleared menu and nothing else. Otherwise the name, settings and flags
// come from the record, the old items are freed and, unless skip_items,
// the record's items are loaded. Other fields keep their values. Both
// files are only read.
void load_menu_def(const MenuDefFiles& files, MenuDef& menu, int32_t record, bool skip_items = false);
// Appends the items of menu record `record` in their sort order, each
// missing position logged; a record count that disagrees with the file's
// length is logged and gen(genMaxMenuItem) corrected.
void load_menu_items(const MenuDefFiles& files, MenuDef& menu, int32_t record);
// Writes the menu's record (its name cut to 20 characters), then its items.
// gen(genMaxMenu) is left alone.
void save_menu_def(const MenuDefFiles& files, const MenuDef& menu, int32_t record);
// Frees the records of menu `record` and writes its items, in list order,
// into free records from the first on, then at new records after the last
// (gen(genMaxMenuItem) counts them). The items file is replaced whole, so it
// holds either the old items or the new.
void save_menu_items(const MenuDefFiles& files, const MenuDef& menu, int32_t record);

// The name of menu record `record` of the game, cached (33 names, for the
// lump prefix in use); "" for a record out of range.
std::string menu_name_of(int32_t record);
// Empties the name cache (after the menus are edited).
void forget_menu_names();
