// palettetweaks.cpp
#include "scripts/palettetweaks.h"

#include <algorithm>
#include <cstddef>

#include "presentation/masterpalettes.h"
#include "scripts/scriptstate.h"

namespace {

// A script's amount counts four steps of the 8-bit channel; the amount is
// the script's own, so the sum is taken wide.
uint8_t tweaked(uint8_t channel, int32_t amount) {
    return uint8_t(std::clamp<int64_t>(int64_t(channel) + 4 * int64_t(amount), 0, 255));
}

}  // namespace

void greyscale_palette() {
    const int32_t first = std::clamp(script_args[0], 0, 255);
    const int32_t last = std::clamp(script_args[1], 0, 255);
    for (int32_t i = first; i <= last; ++i) {
        RGBcolor& c = masterpal[size_t(i)];
        // A third of an integer is never exactly half way: (sum + 1) / 3 is
        // the nearest.
        const uint8_t grey = uint8_t((c.r + c.g + c.b + 1) / 3);
        c.r = c.g = c.b = grey;
    }
}

void tweak_palette(int32_t red, int32_t green, int32_t blue, int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, 255);
    for (int32_t i = first; i <= last; ++i) {
        RGBcolor& c = masterpal[size_t(i)];
        c.r = tweaked(c.r, red);
        c.g = tweaked(c.g, green);
        c.b = tweaked(c.b, blue);
    }
}
