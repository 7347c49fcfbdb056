// fonts.h - fonts of one or two glyph layers, the four font slots, the
// game's 8 x 8 font data and the two built-in 8 x 8 tables
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

struct Frame;
struct Palette16;

// A glyph: a packed block of w x h pixel bytes at offset in its layer's
// sheet (row-major, stride w). Pixel 0 is transparent.
struct FontChar {
    int32_t offset;
    int8_t offx;
    int8_t offy;
    int8_t w;
    int8_t h;
};

// The sheet's own size only bounds the pixel buffer. A layer may be shared
// by two fonts (refcount).
struct FontLayer {
    Frame* sheet;
    int32_t refcount;
    std::array<FontChar, 256> chr;
};

struct Font {
    int32_t initialised;           // -1 once built; 0 for an empty slot
    std::array<FontLayer*, 2> layers;  // 0 outline or shadow (may be null), 1 the glyphs
    std::array<int32_t, 256> w;    // advance widths
    int32_t h;                     // line height
    int32_t offset_x;              // added to the pen when printing starts
    int32_t offset_y;
    int32_t cols;                  // highest glyph pixel value used
    Palette16* pal;                // printing palette when none is given, or null
    int32_t pal_id;                // -1: none
    int32_t outline_col;           // glyph pixel value taking the outline colour, -1: none
};

constexpr int kFontSlots = 4;
// 0 the plain game font, 1 its outlined copy, 2 and 3 spare.
extern std::array<Font, kFontSlots> fonts;

// The game's 8 x 8 font: 1024 elements of one 16-bit word each; byte 2i is
// the low byte of element i. Glyph g is bytes 8g..8g+7, one per column, bit
// k of a column the pixel of row k.
constexpr int kFont8x8Words = 1024;
extern IntArray gamefont;

void get_default_font(IntArray& data);      // the table games without a font get
void get_default_font_alt(IntArray& data);  // the file browser's: five symbols differ

void font_from_8x8_data(Font* f, const IntArray& data);
void setfonts_from_legacy(const IntArray& data);  // fonts 0 and 1
// dest may be src itself; a refused build leaves dest as it was.
void createedgefont(Font* dest, const Font* src);
void createshadowfont(Font* dest, const Font* src, int32_t xdrop, int32_t ydrop);
// From one bitmap of 16 x 16 equal cells, character c in column c % 16 and
// row c / 16.
void font_loadbmp_16x16(Font* f, const std::string& path);
// From folder + "/" + code + ".bmp" for each code; a missing file takes the
// fallback's glyph. fallback may be f itself; without one f is left as it was.
void font_loadbmps(Font* f, const std::string& folder, const Font* fallback);
void font_unload(Font* f);
void release_font_slots();  // unloads fonts 0..3

FontLayer* font_layer_new();
FontLayer* font_layer_duplicate(const FontLayer* layer);
// A Frame record for drawing one glyph of the layer (no pixels of its own).
Frame font_glyph_frame(const FontLayer* layer, int ch);
