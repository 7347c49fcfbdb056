// menulumps.cpp
#include "support/menulumps.h"

#include "support/testfiles.h"

// Writes menu lump bytes for tests without going through the program's own writers. The
// binsize.bin table goes straight to the folder, while item and menu records are filled in a
// RecordBytes that the caller then writes. Words are stored low byte first, so a size of 560
// becomes the bytes 0x30, 0x02.
void write_menu_binsize(const std::string& folder, int menus_bytes, int items_bytes, int bytes) {
    const int sizes[13] = {560, 84, 32, 34, 68, menus_bytes, items_bytes, 126, 412, 34, 858, 736, 420};
    std::string b;
    for (int s : sizes) {
        b += static_cast<char>(s & 0xFF);
        b += static_cast<char>((s >> 8) & 0xFF);
    }
    write_test_file(folder + "binsize.bin", b.substr(0, size_t(bytes)));
}

RecordBytes menu_item_records(const std::vector<MenuItemBytes>& items, int record_bytes) {
    RecordBytes r(record_bytes, int(items.size()));
    for (int i = 0; i < int(items.size()); ++i) {
        const MenuItemBytes& it = items[size_t(i)];
        // Bytes past a short record are left out.
        auto word = [&](int at, int value) {
            if (at < record_bytes) r.byte(i, at, value);
            if (at + 1 < record_bytes) r.byte(i, at + 1, value >> 8);
        };
        word(0, it.member);
        word(2, it.caption_length.value_or(int(it.caption.size())));
        // The caption may fill bytes 4 to 41 only, which keeps it clear of the words from byte 42.
        // The length word is not cut to match: a 50-character caption still stores 50.
        for (size_t k = 0; k < it.caption.size() && 4 + int(k) < record_bytes && k < 38; ++k)
            r.byte(i, 4 + int(k), static_cast<unsigned char>(it.caption[k]));
        const int words[] = {it.sort_order, it.type, it.sub,   it.tag1,     it.tag2,     it.settag,
                             it.togtag,     it.flags, it.extra[0], it.extra[1], it.extra[2]};
        // Eleven words from byte 42 end at byte 63, the last byte of a 64-byte record.
        for (int k = 0; k < 11; ++k) word(42 + 2 * k, words[k]);
    }
    return r;
}

void menu_record(RecordBytes& r, int record, const std::string& name, int name_length) {
    r.word_at(record, 0, name_length < 0 ? int(name.size()) : name_length);
    for (size_t k = 0; k < name.size() && k < 20; ++k) r.byte(record, 2 + int(k), static_cast<unsigned char>(name[k]));
}
