// scriptkeys.cpp
#include "scripts/scriptkeys.h"

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "presentation/keyboard.h"

namespace {

// The twin of a scancode, or -1.
int32_t keypad_twin(int32_t k) {
    // This range also reaches 107 and 111, which the next test leaves out: 74 reads 107 too, but
    // 107 reads only itself.
    if (k >= 71 && k <= 83) return k + 33;
    if ((k >= 104 && k <= 106) || (k >= 108 && k <= 110) || (k >= 112 && k <= 116)) return k - 33;
    switch (k) {
    case 53: return 102;
    case 102: return 53;
    case 28: return 103;
    case 103: return 28;
    case 69: return 118;
    case 118: return 69;
    default: return -1;
    }
}

}  // namespace

int32_t script_keyval(int32_t scancode) {
    if (scancode < 0 || scancode >= kScancodes) return 0;
    int32_t v = keyval(scancode);
    if (!readbit(gen, genBits2, genbit2NoKeypadFolding)) {
        const int32_t twin = keypad_twin(scancode);
        // Or-ing keeps a bit that either key has set; -1 must not reach keyval as a scancode.
        if (twin >= 0) v |= keyval(twin);
    }
    return v;
}
