// inventory.cpp - the bag read from a save buffer in both packed forms, then
// captioned, sorted, changed and packed again. Input: the parameters
// (words: the bag size setting, the highest item, the sort mode, the first
// and last slot of the pair form, its buffer position, the legacy block's
// position, an item id + 1 and a count), the buffer's words, then the item
// lump.
#include <cstdint>
#include <vector>

#include "foundation/gamestate.h"
#include "menus/inventory.h"
#include "support/fuzzharness.h"
#include "support/recordlumps.h"

namespace {

IntArray words_of(std::string_view bytes) {
    IntArray buf(0, int(bytes.size() / 2));
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        buf[int(i / 2)] = int16_t(uint16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return buf;
}

}  // namespace

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 3);
    FuzzReader params{parts[0]};
    fuzz_set_gen({});
    gen[genMaxInventory] = params.take_word();
    gen[genMaxItem] = params.take_word();
    gen[genItemSortMode] = params.take_word();
    const int first = params.take_word(), last = params.take_word();
    int z = params.take_word(), legacy_z = params.take_word();
    const int32_t item = params.take_word(), count = params.take_word();
    fuzz_write_file(lumpbase + ".itm", parts[2]);

    IntArray buf = words_of(parts[1]);
    IntArray usable(0, 40), permanent(0, 40);
    for (InventorySlot& s : inventory) s = InventorySlot{};
    unpack_inventory(inventory, z, buf, first, last);
    unpack_inventory_legacy(inventory, legacy_z, buf);
    refresh_inventory_captions();
    autosort_inventory(usable, permanent);
    count_item(item);
    inventory_room(item);
    add_inventory_items(item, count);
    delete_item(item, count / 2);
    use_up_item_in_slot(first);
    z = legacy_z = 0;
    pack_inventory(inventory, z, buf, first, last);
    pack_inventory_legacy(inventory, legacy_z, buf);
    for (InventorySlot& s : inventory) s = InventorySlot{};
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxItem, 3}});
    RecordBytes records = item_records(4);
    word_string(records, 2, 0, "Potion");
    records.word(3, 47, 5);  // a battle item, for the sort by kind
    records.write(lumpbase + ".itm");
    const std::string items = fuzz_read_file(lumpbase + ".itm");
    for (InventorySlot& s : inventory) s = InventorySlot{};
    inventory[0] = {true, 2, 7, "", 0};
    inventory[2] = {true, 300, 200, "", 0};
    IntArray pairs(0, 2 * kInventorySlots - 1);
    int z = 0;
    pack_inventory(inventory, z, pairs, 0, -1);
    IntArray legacy(0, kLegacyInventoryWords - 1);
    z = 0;
    pack_inventory_legacy(inventory, z, legacy);
    auto bytes_of = [](const IntArray& a) {
        std::vector<int> w;
        for (int i = a.lbound(); i <= a.ubound(); ++i) w.push_back(a[i]);
        return fuzz_words(w);
    };
    seeds.add("pairs", fuzz_join_parts({fuzz_words({0, 3, 3, 0, -1, 0, 0, 3, 150}), bytes_of(pairs), items}));
    seeds.add("legacy", fuzz_join_parts({fuzz_words({10, 3, 0, 0, 0, 0, 0, 1, 5}), bytes_of(legacy), items}));
    seeds.add("large_setting", fuzz_join_parts({fuzz_words({5000, 3, 2, -5, 700, 1, 0, 2, 99}), bytes_of(legacy), items}));
    for (InventorySlot& s : inventory) s = InventorySlot{};
    fuzz_reset();
}
