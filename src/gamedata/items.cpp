// items.cpp
#include "gamedata/items.h"

#include <algorithm>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/elementals.h"
#include "gamedata/herodefs.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordfloats.h"

namespace {

// Set once the upgrade has stored the items' elementals as floats.
constexpr int fixItemElementals = 19;

// Built anew on each call, so it follows lumpbase when that changes.
std::string itm_lump() { return lump_path_anycase(lumpbase + ".itm"); }

}  // namespace

bool loaditemdata(ItemRecord& item, int n) {
    // Comes before the range test so that a failed call still leaves a full-sized record, and
    // callers can index its words without looking at the result.
    item = ItemRecord(0, binsize_ubound(binITM));
    if (n < 0 || n > gen[genMaxItem]) {
        debug("loaditemdata:" + std::to_string(n) + " out of range");
        return false;
    }
    // The record size is halved because the record is counted in words of two bytes.
    if (!loadrecord_file(item, itm_lump(), getbinsize(binITM) / 2, n, true)) {
        debug("loaditemdata:" + std::to_string(n) + " loadrecord failed");
        return false;
    }
    return true;
}

void save_item_data(const ItemRecord& item, int n) {
    if (n < 0) {
        debug("save_item_data: invalid item " + std::to_string(n));
        return;
    }
    storerecord_file(item, itm_lump(), getbinsize(binITM) / 2, n);
}

// Always gives one entry per element, with the count held within 0..kMaxElements.
void get_item_elementals(int n, std::vector<float>& elementals) {
    ItemRecord item;
    loaditemdata(item, n);
    const int count = std::clamp(gen[genNumElements], 0, kMaxElements);
    elementals.assign(size_t(count), 1.0f);
    // Chooses the source for all elements at once. With floats stored, element 3 is read from
    // words 88 and 89 (82 + 2 * 3).
    const bool stored = get_fixbit(fixItemElementals);
    for (int i = 0; i < count; ++i)
        elementals[size_t(i)] =
            stored ? read_float_from_words(item, kItemElementalsWord + 2 * i) : item_elemental_from_bits(item, i);
}
