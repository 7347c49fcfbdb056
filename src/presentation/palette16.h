// palette16.h - the 16-colour palette record through which 4-bit sprites are drawn
#pragma once
#include <cstdint>

// col[i] is the master-palette colour of pixel value i.
struct Palette16 {
    uint8_t col[16];
    int32_t refcount;  // NOREFC for scratch palettes, FREEDREFC once freed
};
