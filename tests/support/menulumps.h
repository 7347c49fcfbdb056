// menulumps.h - menu definitions on file built byte by byte, apart from the
// program's writers: "menus.bin", "menuitem.bin" and the "binsize.bin"
// entries that give their record sizes
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "support/recordbytes.h"

// binsize.bin with the given sizes of "menus.bin" (entry 5) and
// "menuitem.bin" (entry 6), the other entries at this program's sizes.
// bytes < 26 cuts the file short.
void write_menu_binsize(const std::string& folder, int menus_bytes = 52, int items_bytes = 64, int bytes = 26);

// One "menuitem.bin" record.
struct MenuItemBytes {
    int member = 0;  // menu + 1; 0 free
    std::string caption;
    int sort_order = 0;
    int type = 0, sub = 0, tag1 = 0, tag2 = 0, settag = 0, togtag = 0;
    int flags = 0;
    int extra[3] = {0, 0, 0};
    std::optional<int> caption_length;  // stored length word; none: the caption's
};
RecordBytes menu_item_records(const std::vector<MenuItemBytes>& items, int record_bytes = 64);

// One "menus.bin" record, fields by record word (11 boxstyle ... 24 esc_menu).
void menu_record(RecordBytes& r, int record, const std::string& name, int name_length = -1);
