// uicolors.h - the UI colour table of each master palette ("uicolors.bin"),
// the table of the palette in use, and the built-in tables
//
// Entries 0..17 are the interface colours (0 background, 13 text, 14 text
// outline, ...); 18 + 2s and 19 + 2s the fill and edge of box style s
// (0..14); 48 + s the border sprite set of box style s plus 1, 0 none.
#pragma once
#include <array>
#include <cstdint>

#include "presentation/masterpalettes.h"

constexpr int kUIColorCount = 63;
constexpr int kBoxStyles = 15;

using UIColorTable = std::array<int32_t, kUIColorCount>;

// The table of the master palette in use; the built-in default until a
// game's is loaded. The presentation layer's UI colours come from it.
extern UIColorTable uicolors;

// Record p of "uicolors.bin"; the default table when the file or the record
// is missing or p is outside 0..gen(genMaxMasterPal).
void LoadUIColors(UIColorTable& colors, int p);
// Writes record p (the file is created when missing); p outside the game's
// master palettes is logged and nothing is written.
void SaveUIColors(const UIColorTable& colors, int p);

// The table for the built-in default master palette.
void DefaultUIColors(UIColorTable& colors);
// What games made before "uicolors.bin" had.
void OldDefaultUIColors(UIColorTable& colors);
// The default table's colours matched to the nearest colours of pal.
void MatchDefaultUIColors(const MasterPalette& pal, UIColorTable& colors);

// uicolors entry index; an index outside the table answers itself.
int uicolor_of(int index);

// The error screen's look and back: the built-in table in uicolors, then
// the game's master palette (current_palette) with its table, shown.
void use_default_uicolors();
void restore_game_look();
