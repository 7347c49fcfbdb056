// item.cpp - item records with the stored record size, their names and
// their elemental multipliers in both stored forms. Input: the item number
// (a word), gen's words, binsize.bin, fixbits.bin, then the lump.
#include <vector>

#include "foundation/gamestate.h"
#include "gamedata/items.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 5);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    if (!parts[3].empty()) fuzz_write_file(workingdir + "/fixbits.bin", parts[3]);
    fuzz_write_file(lumpbase + ".itm", parts[4]);
    ItemRecord item;
    loaditemdata(item, n);
    std::vector<float> elementals;
    get_item_elementals(n, elementals);
    read_item_name(n);
    read_item_description(n);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxItem, 2}});
    ItemRecord item;
    loaditemdata(item, 1);
    const std::string name = "Potion";
    item[kItemNameWord] = int(name.size());
    for (size_t i = 0; i < name.size(); ++i) item[kItemNameWord + 1 + int(i)] = name[i];
    item[kItemEquipSlotWord] = 1;
    save_item_data(item, 1);
    save_item_data(item, 2);
    seeds.add("items", fuzz_join_parts({fuzz_words({1}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                        fuzz_read_file(workingdir + "/fixbits.bin"), fuzz_read_file(lumpbase + ".itm")}));
    seeds.add("no_fixbits", fuzz_join_parts({fuzz_words({2}), fuzz_gen_words(), fuzz_binsize_bytes(), "",
                                             fuzz_read_file(lumpbase + ".itm")}));
    fuzz_reset();
}
