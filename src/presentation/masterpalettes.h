// masterpalettes.h - the 256-colour master palettes: "palettes.bin" in the
// working folder (any number of 8-bit palettes behind a small header), the
// old single 6-bit palette lump ".mas", and the built-in default palette.
#pragma once
#include <array>

#include "presentation/gfxbackend.h"

using MasterPalette = std::array<RGBcolor, 256>;

extern MasterPalette masterpal;  // the palette in use

// Master palette n from palettes.bin, or from the old lump when there is no
// palettes.bin (a missing old lump is fatal). A bad header or a palette
// past the end of the file is logged and leaves pal unchanged.
void loadpalette(MasterPalette& pal, int n);
// Writes pal as master palette n into palettes.bin (created when missing).
// n < 0 or a bad stored header is logged and nothing is written.
void savepalette(const MasterPalette& pal, int n);
// 768 values of 0-63 (red, green, blue per colour): 0 stays 0, v becomes v * 4 + 3.
void palette_6bit_to_8bit(const int* six_bit, MasterPalette& pal);
// Rewrites the old lump from the game's default master palette (gen word 78).
void convert_mas_palettes();
void load_default_master_palette(MasterPalette& pal);

// Where palettes.bin is: workingdir + "/palettes.bin".
std::string palettes_bin_path();
