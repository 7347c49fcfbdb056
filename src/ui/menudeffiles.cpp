// menudeffiles.cpp
#include "ui/menudeffiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "ui/menudefs.h"
#include "ui/uihooks.h"

namespace {

// "menus.bin": a name (length word, 20 bytes), then from word 11 the
// fields scripts reach at offsets 12..25: a field at script offset k is
// the record's word k - 1. Word 25 is reserved.
constexpr int kNameLengthAt = 0;
constexpr int kNameAt = 2;
constexpr int kNameMax = 20;
constexpr int kFirstMenuScriptOffset = 12;
constexpr int kLastMenuScriptOffset = 25;

// "menuitem.bin": the member (menu + 1, 0 for a free record), a caption
// (length word, 38 bytes), the sort order, then at words 22..31 the fields
// scripts reach at the same offsets.
constexpr int kMemberAt = 0;
constexpr int kCaptionLengthAt = 2;
constexpr int kCaptionAt = 4;
constexpr int kCaptionMax = 38;
constexpr int kSortOrderAt = 42;
constexpr int kTypeAt = 44;       // then sub, tag1, tag2, settag, togtag
constexpr int kItemFlagsAt = 56;  // then extra 0..2
constexpr int kFirstItemWord = 22;
constexpr int kLastItemWord = 31;

constexpr int32_t kHighestRecord = 32767;  // record numbers are 16-bit words in the general data
constexpr int kMenuNameSlots = 33;
constexpr int64_t kChunkBytes = 262144;    // items are read this much at a time
constexpr int64_t kMissingItemLines = 10;  // missing sort positions logged one by one

// A record's bytes as read: the first `length` of them are the record's,
// everything after reads 0.
struct RecordView {
    const unsigned char* bytes;
    int length;
    int byte(int at) const { return at >= 0 && at < length ? bytes[at] : 0; }
    int32_t word(int at) const { return int16_t(uint16_t(byte(at) | byte(at + 1) << 8)); }
    // The length word is not trusted: at most maximum characters, and
    // those the record lacks read 0.
    void text(int length_at, int at, int maximum, std::string& out) const {
        const int n = int(limit_longint(word(length_at), 0, maximum));
        const int inside = std::clamp(length - at, 0, n);
        out.assign(reinterpret_cast<const char*>(bytes) + at, size_t(inside));
        out.resize(size_t(n), '\0');
    }
};

void put_word(unsigned char* rec, int at, int32_t value) {
    rec[at] = static_cast<unsigned char>(uint32_t(value) & 0xFF);
    rec[at + 1] = static_cast<unsigned char>((uint32_t(value) >> 8) & 0xFF);
}
void put_text(unsigned char* rec, int length_at, int at, int maximum, const std::string& text) {
    const int n = int(std::min<size_t>(text.size(), size_t(maximum)));
    put_word(rec, length_at, n);
    for (int i = 0; i < maximum; ++i) rec[at + i] = i < n ? static_cast<unsigned char>(text[size_t(i)]) : 0;
}

// n = length / size, to the nearest integer with halves to even.
int64_t records_in(int64_t length, int64_t size) {
    int64_t q = length / size;
    const int64_t r = length % size;
    if (2 * r > size || (2 * r == size && (q & 1))) ++q;
    return q;
}

int32_t to_int(int64_t v) { return static_cast<int32_t>(limit_longint(v, INT32_MIN, INT32_MAX)); }

// The stored record size, checked for reading: false (logged) when it is 0.
bool readable_size(const char* routine, const std::string& file, int size) {
    if (size > 0) return true;
    debug(std::string(routine) + ": " + file + " is stored with a record size of " + std::to_string(size) +
          " in binsize.bin; nothing is loaded");
    return false;
}

// The same for writing: records shorter than ours would overwrite the next.
bool writable_size(const char* routine, const std::string& file, int size, int ours) {
    if (size >= ours) return true;
    debug(std::string(routine) + ": " + file + " is stored with a record size of " + std::to_string(size) +
          " in binsize.bin, below the " + std::to_string(ours) + " bytes of a record; nothing is written");
    return false;
}

// Reads length bytes at offset; what lies past the end of the file reads 0.
bool read_at(File* f, int64_t offset, unsigned char* out, int64_t length) {
    std::memset(out, 0, size_t(length));
    if (!file_seek(f, offset)) return false;
    return file_read(f, out, length) >= 0;
}

MenuDefItem* item_from_record(const RecordView& rec) {
    MenuDefItem* item = new MenuDefItem();
    rec.text(kCaptionLengthAt, kCaptionAt, kCaptionMax, item->caption);
    item->type = rec.word(kTypeAt);
    item->sub = rec.word(kTypeAt + 2);
    item->tag1 = rec.word(kTypeAt + 4);
    item->tag2 = rec.word(kTypeAt + 6);
    item->settag = rec.word(kTypeAt + 8);
    item->togtag = rec.word(kTypeAt + 10);
    set_menu_item_flag_bits(*item, rec.word(kItemFlagsAt));
    for (int k = 0; k < 3; ++k) item->extra[k] = rec.word(kItemFlagsAt + 2 + 2 * k);
    return item;
}

void item_to_record(const MenuDefItem& item, int32_t member, int32_t sort_order, unsigned char* rec) {
    std::memset(rec, 0, kMenuItemRecordBytes);
    put_word(rec, kMemberAt, member);
    put_text(rec, kCaptionLengthAt, kCaptionAt, kCaptionMax, item.caption);
    put_word(rec, kSortOrderAt, sort_order);
    for (int w = kFirstItemWord; w <= kLastItemWord; ++w) put_word(rec, 2 * w, read_menu_item_int(item, w));
}

bool valid_menu_record(int32_t record) { return record >= 0 && record < kHighestRecord; }  // member = record + 1

IntStrCache menu_names;

}  // namespace

MenuDefFiles game_menu_def_files() {
    auto path = [](const char* name) {
        const std::string plain = join_path(workingdir, name);
        const std::string found = find_file_anycase(plain);
        return found.empty() ? plain : found;
    };
    return MenuDefFiles{path("menus.bin"), path("menuitem.bin")};
}

void load_menu_def(const MenuDefFiles& files, MenuDef& menu, int32_t record, bool skip_items) {
    if (record < 0 || record > gen[genMaxMenu]) {
        clear_menu_def(menu);
        return;
    }
    menu.record = record;
    unsigned char bytes[kMenusRecordBytes] = {};
    const int size = stored_record_size(kMenusSizeIndex);
    RecordView rec{bytes, std::min(size, kMenusRecordBytes)};
    if (readable_size("load_menu_def", files.menus_file, size)) {
        File* f = open_file(files.menus_file, ACCESS_READ);
        if (!f) {
            debug("load_menu_def: could not open " + files.menus_file + ": " + errno_text());
        } else {
            if (!read_at(f, int64_t(record) * size, bytes, rec.length))
                debug("load_menu_def: could not read menu " + std::to_string(record) + " from " + files.menus_file);
            close_file(f);
        }
    }
    rec.text(kNameLengthAt, kNameAt, kNameMax, menu.name);
    for (int k = kFirstMenuScriptOffset; k <= kLastMenuScriptOffset; ++k) write_menu_int(menu, k, rec.word(2 * (k - 1)));
    delete_menu_items(menu);
    if (!skip_items) load_menu_items(files, menu, record);
}

void load_menu_items(const MenuDefFiles& files, MenuDef& menu, int32_t record) {
    if (!valid_menu_record(record)) {
        debug("load_menu_items: bad menu record " + std::to_string(record));
        return;
    }
    const int size = stored_record_size(kMenuItemSizeIndex);
    if (!readable_size("load_menu_items", files.items_file, size)) return;
    File* f = open_file(files.items_file, ACCESS_READ);
    if (!f) {
        debug("load_menu_items: could not open " + files.items_file + ": " + errno_text());
        return;
    }
    const int64_t n = records_in(std::max<int64_t>(file_length(f), 0), size);
    if (n != int64_t(gen[genMaxMenuItem]) + 1) {
        debug("menuitem.bin record count sanity check failed " + std::to_string(gen[genMaxMenuItem]) + "->" +
              std::to_string(n - 1));
        gen[genMaxMenuItem] = to_int(n - 1);
    }

    // Slot k holds the item at sort order k; slot 0 is there from the start.
    std::vector<MenuDefItem*> slots(1, nullptr);
    const int32_t member = record + 1;
    const int64_t count = int64_t(gen[genMaxMenuItem]) + 1;
    const int64_t per_chunk = std::max<int64_t>(1, kChunkBytes / size);
    // Kept between loads: a menu is loaded at every open, and its items file
    // is read whole each time.
    static std::vector<unsigned char> chunk;
    const size_t chunk_bytes = size_t(std::min(per_chunk, std::max<int64_t>(count, 1)) * size);
    if (chunk.size() < chunk_bytes) chunk.resize(chunk_bytes);
    bool at_end = false;  // the file was just opened: it is read from its start
    for (int64_t first = 0; first < count && !at_end; first += per_chunk) {
        const int64_t k = std::min(per_chunk, count - first);
        const int64_t want = k * size;
        const int64_t got = file_read(f, chunk.data(), want);
        if (got < 0) debug("load_menu_items: could not read " + files.items_file + ": " + errno_text());
        if (got < want) {
            // A cut last record: what it lacks reads 0. Records after it are free.
            std::memset(chunk.data() + std::max<int64_t>(got, 0), 0, size_t(want - std::max<int64_t>(got, 0)));
            at_end = true;
        }
        for (int64_t j = 0; j < k; ++j) {
            const RecordView rec{chunk.data() + j * size, std::min(size, kMenuItemRecordBytes)};
            if (rec.word(kMemberAt) != member) continue;
            const int32_t order = rec.word(kSortOrderAt);
            if (order < 0) {
                debug("menu " + std::to_string(record) + " item record " + std::to_string(first + j) + " of " +
                      files.items_file + " has the sort order " + std::to_string(order) + "; it is skipped");
                continue;
            }
            if (size_t(order) >= slots.size()) slots.resize(size_t(order) + 1, nullptr);
            delete slots[size_t(order)];  // a later item at the same place wins
            slots[size_t(order)] = item_from_record(rec);
        }
    }
    close_file(f);

    int64_t missing = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]) {
            dlist_insert_before(menu.itemlist, nullptr, slots[i]);
        } else if (slots.size() > 1 && ++missing <= kMissingItemLines) {
            debug("menu " + std::to_string(record) + " item " + std::to_string(i) + " could not be found in " +
                  files.items_file);
        }
    }
    // A wild sort order leaves thousands of gaps: their lines would fill the log.
    if (missing > kMissingItemLines)
        debug("menu " + std::to_string(record) + ": " + std::to_string(missing - kMissingItemLines) +
              " more items could not be found in " + files.items_file);
    sort_menu_items(menu);
}

void save_menu_def(const MenuDefFiles& files, const MenuDef& menu, int32_t record) {
    if (!valid_menu_record(record)) {
        debug("save_menu_def: bad menu record " + std::to_string(record));
        return;
    }
    const int size = stored_record_size(kMenusSizeIndex);
    if (writable_size("save_menu_def", files.menus_file, size, kMenusRecordBytes)) {
        unsigned char rec[kMenusRecordBytes] = {};
        put_text(rec, kNameLengthAt, kNameAt, kNameMax, menu.name);
        for (int k = kFirstMenuScriptOffset; k <= kLastMenuScriptOffset; ++k)
            put_word(rec, 2 * (k - 1), read_menu_int(menu, k));
        // In place: the tail of a longer stored record keeps its bytes.
        File* f = open_file(files.menus_file, ACCESS_READ_WRITE, FILE_CREATE);
        bool ok = f != nullptr;
        if (ok) {
            const int64_t at = int64_t(record) * size;
            ok = file_seek(f, at) && file_write(f, rec, kMenusRecordBytes) == kMenusRecordBytes;
            if (ok) extend_file(f, at + size);  // a new record is whole
            ok = close_file(f) == 0 && ok;
        }
        if (!ok) debug("save_menu_def: could not write menu " + std::to_string(record) + " to " + files.menus_file +
                       ": " + errno_text());
    }
    save_menu_items(files, menu, record);
}

void save_menu_items(const MenuDefFiles& files, const MenuDef& menu, int32_t record) {
    if (!valid_menu_record(record)) {
        debug("save_menu_items: bad menu record " + std::to_string(record));
        return;
    }
    const int size = stored_record_size(kMenuItemSizeIndex);
    if (!writable_size("save_menu_items", files.items_file, size, kMenuItemRecordBytes)) return;
    std::string data;
    const bool existed = file_exists(files.items_file);
    if (existed && !read_file_bytes(files.items_file, data)) {
        debug("save_menu_items: could not read " + files.items_file + ": " + errno_text());
        return;  // writing now would lose the other menus' items
    }
    auto rec_at = [&](int64_t i) {
        const size_t end = size_t((i + 1) * size);
        if (data.size() < end) data.resize(end, '\0');  // a new or cut record is made whole
        return reinterpret_cast<unsigned char*>(data.data()) + i * size;
    };
    auto member_of = [&](int64_t i) {
        if (int64_t(data.size()) < i * size + 2) return int32_t(0);  // past the end: free
        return RecordView{reinterpret_cast<const unsigned char*>(data.data()) + i * size, 2}.word(kMemberAt);
    };
    const int32_t member = record + 1;
    int64_t last = std::max<int64_t>(gen[genMaxMenuItem], -1);
    static const MenuDefItem blank;
    for (int64_t i = 0; i <= last; ++i)
        if (member_of(i) == member) item_to_record(blank, 0, 0, rec_at(i));

    int64_t next = 0;  // the free-record scan goes on from here
    int32_t order = 0;
    for (void* p = menu.itemlist.first; p; p = dlist_walk(menu.itemlist, p, 1), ++order) {
        const MenuDefItem& item = *static_cast<const MenuDefItem*>(p);
        while (next <= last && member_of(next) != 0) ++next;
        int64_t at = next;
        if (next > last) {
            if (last >= kHighestRecord) {
                debug("save_menu_items: " + files.items_file + " has no room for item " + std::to_string(order) +
                      " of menu " + std::to_string(record));
                break;
            }
            at = ++last;
        }
        item_to_record(item, member, order, rec_at(at));
        next = at + 1;
    }
    gen[genMaxMenuItem] = to_int(std::max<int64_t>(last, gen[genMaxMenuItem]));
    if (existed || !data.empty()) replace_file_bytes(files.items_file, data, "save_menu_items");
}

std::string menu_name_of(int32_t record) {
    if (menu_names.lbound() != 0) intstr_cache_init(menu_names, kMenuNameSlots);
    std::string name = intstr_cache_find(menu_names, record, lumpbase);
    if (!name.empty()) return name;
    MenuDef menu;
    load_menu_def(game_menu_def_files(), menu, record, true);
    // An empty name is not kept: it would only push named ones out.
    if (!menu.name.empty()) intstr_cache_add(menu_names, record, menu.name);
    return menu.name;
}

void forget_menu_names() { intstr_cache_init(menu_names, kMenuNameSlots); }
