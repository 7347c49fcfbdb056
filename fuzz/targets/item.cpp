// item.cpp - item records with the stored record size, their names and
// their elemental multipliers in both stored forms. Input: the item number
// (a word), gen's words, binsize.bin, fixbits.bin, then the lump.
#include <vector>

#include "foundation/gamestate.h"
#include "gamedata/items.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const FuzzRecordInput in = fuzz_record_input(data, size, 2);
    const int n = in.record;
    if (!in.lumps[0].empty()) fuzz_write_file(workingdir + "/fixbits.bin", in.lumps[0]);
    fuzz_write_file(lumpbase + ".itm", in.lumps[1]);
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
    seeds.add("items",
              fuzz_record_seed(1, {fuzz_read_file(workingdir + "/fixbits.bin"), fuzz_read_file(lumpbase + ".itm")}));
    seeds.add("no_fixbits", fuzz_record_seed(2, {"", fuzz_read_file(lumpbase + ".itm")}));
    fuzz_reset();
}
