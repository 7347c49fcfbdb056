// curves.cpp
#include "gamedata/curves.h"

#include <algorithm>
#include <cmath>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/generaldata.h"

namespace {

constexpr int32_t kMaxExpStep = 1000000;
constexpr int32_t kLastInventorySlot = 599;  // the inventory has 600 slots

// Nearest integer, halves to even (the default rounding mode), kept in range.
int32_t round_to_int(double x) {
    double r = std::nearbyint(x);
    if (!(r > INT32_MIN)) return INT32_MIN;  // also not-a-number
    if (r > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(r);
}

}  // namespace

int32_t exp_to_next_level(int level) {
    if (level <= 0) return 0;
    int32_t v = 30;
    // Once capped, every further step caps again.
    for (int l = 2; l <= level && v < kMaxExpStep; ++l) v = std::min(round_to_int(v * 1.2 + 5), kMaxExpStep);
    return v;
}

int32_t total_exp_to_level(int level) {
    int64_t total = 0;
    int32_t v = 0;
    int l = 1;
    for (; l <= level && v < kMaxExpStep; ++l) {
        v = l == 1 ? 30 : std::min(round_to_int(v * 1.2 + 5), kMaxExpStep);
        total += v;
    }
    // From the first capped step on every level costs the cap: the rest in
    // one product, so a huge level costs no time.
    if (l <= level) total += int64_t(level - l + 1) * kMaxExpStep;
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t stat_at_level(int level, int32_t level0_value, int32_t top_value) {
    if (level < 0) return 0;
    double l = level;
    return round_to_int(l * (l / 50 + 0.8) * ((double(top_value) - level0_value) / 275.222) + level0_value + 0.1);
}

double stat_curve_at_level(double level, double low, double high, double curve) {
    if (level < 0) return 0.0;
    if (gen[genMaxLevel] <= 0) return high;
    double t = level / gen[genMaxLevel];
    double a = 4 * curve - 1;
    return low + (t * t * (1 - a) + t * a) * (high - low) + 0.1;
}

int32_t current_level_cap() { return std::min(gen[genLevelCap], gen[genMaxLevel]); }

int32_t max_tag() { return readbit(gen, genBits2, genbit2ManyTags) ? 15999 : 999; }

int32_t last_inventory_slot() {
    int32_t setting = gen[genMaxInventory];
    if (setting == 0) return kLastInventorySlot;
    // A stored setting outside the inventory would address slots it does not have.
    int32_t last = (std::clamp(setting, 1, kLastInventorySlot) + 3) / 3 * 3 - 1;
    return std::min(last, kLastInventorySlot);
}
