// fonts.cpp
#include "presentation/fonts.h"

#include <algorithm>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/tempfolder.h"
#include "presentation/bmpfiles.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"

namespace {

// Builds fonts from 8 x 8 table data, from bitmap files or from another font, and manages who owns
// their layers. Each builder assembles the result in a local record and only then unloads the
// destination and stores it, so a refused build changes nothing. Layers are counted: outlined and
// shadowed copies share the source's glyph layer and make only layer 0 their own, and font_unload
// gives up one hold on each layer. glyph_pixels finds a glyph's packed pixels and checks their
// bounds for font_glyph_frame, createedgefont and font_loadbmps.
Font empty_font() {
    Font f{};
    f.pal_id = -1;
    f.outline_col = -1;
    return f;
}

// A zeroed Font would claim palette 0 and outline value 0, so empty slots are filled with the -1
// markers of empty_font instead.
std::array<Font, kFontSlots> empty_slots() {
    std::array<Font, kFontSlots> slots;
    slots.fill(empty_font());
    return slots;
}

// Saturates rather than wraps: 130 becomes 127, not -126.
int8_t to_int8(int32_t v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); }

// The pixel bytes of glyph ch, or null when they do not lie inside the sheet.
const uint8_t* glyph_pixels(const FontLayer* layer, int ch) {
    // ch must already be in 0..255; there is no check here.
    const FontChar& c = layer->chr[static_cast<size_t>(ch)];
    if (!layer->sheet || c.w <= 0 || c.h <= 0 || c.offset < 0) return nullptr;
    const int64_t size = int64_t(layer->sheet->pitch) * layer->sheet->h;
    // The sum is made in 64 bits so that a large offset cannot overflow and pass. With a sheet of
    // 16384 bytes, an 8 x 8 glyph at offset 16320 just fits (16320 + 64).
    if (c.offset + int64_t(c.w) * c.h > size) return nullptr;
    return layer->sheet->image + c.offset;
}

// One more holder of a font's palette (a scratch palette is copied).
Palette16* share_palette(Palette16* pal) {
    if (!pal) return nullptr;
    // A scratch palette has no count to raise, so the font gets its own copy of the 16 colours.
    if (pal->refcount == NOREFC) {
        Palette16* copy = palette16_new();
        std::copy(pal->col, pal->col + 16, copy->col);
        return copy;
    }
    ++pal->refcount;
    return pal;
}

// Gives up one hold and clears the holder's pointer even when the layer lives on in another font,
// so releasing the same holder twice does no harm. The sheet goes with the last hold.
void release_layer(FontLayer** layer) {
    if (!*layer) return;
    if (--(*layer)->refcount <= 0) {
        frame_unload(&(*layer)->sheet);
        delete *layer;
    }
    *layer = nullptr;
}

}  // namespace

std::array<Font, kFontSlots> fonts = empty_slots();
// The bounds are inclusive: elements 0..1023.
IntArray gamefont(0, kFont8x8Words - 1);

FontLayer* font_layer_new() {
    FontLayer* layer = new FontLayer{};
    layer->refcount = 1;
    return layer;
}

FontLayer* font_layer_duplicate(const FontLayer* layer) {
    if (!layer) return nullptr;
    FontLayer* copy = new FontLayer(*layer);
    // The sheet is duplicated too, so createshadowfont can recolour the copy without touching the
    // source's glyphs.
    copy->sheet = layer->sheet ? frame_duplicate(layer->sheet) : nullptr;
    // The record copy above also took the source's count; the new layer has a single holder.
    copy->refcount = 1;
    return copy;
}

Frame font_glyph_frame(const FontLayer* layer, int ch) {
    Frame f{};
    const uint8_t* pixels = layer && ch >= 0 && ch < 256 ? glyph_pixels(layer, ch) : nullptr;
    if (!pixels) return f;  // 0 x 0: draws nothing
    const FontChar& c = layer->chr[static_cast<size_t>(ch)];
    f.w = c.w;
    f.h = c.h;
    f.pitch = c.w;
    // The frame borrows the layer's pixels, so it may be used only while the layer lives. Writing
    // through it would change the font itself, since the cast drops const.
    f.image = const_cast<uint8_t*>(pixels);
    f.refcount = NOREFC;
    f.arraylen = 1;
    return f;
}

void font_unload(Font* f) {
    if (!f) return;
    for (FontLayer*& layer : f->layers) release_layer(&layer);
    // The layers and the palette are released before the record is overwritten, as the pointers to
    // them would otherwise be lost.
    palette16_unload(&f->pal);
    *f = empty_font();
}

void release_font_slots() {
    for (Font& f : fonts) font_unload(&f);
}

void font_from_8x8_data(Font* f, const IntArray& data) {
    if (!f) return;
    Font built = empty_font();
    FontLayer* layer = font_layer_new();
    // One glyph wide and 256 glyphs tall, so that each glyph is a packed block of 64 bytes.
    layer->sheet = frame_new(8, 8 * 256, 1, true);
    for (int g = 0; g < 256; ++g) {
        FontChar& c = layer->chr[static_cast<size_t>(g)];
        c.offset = 64 * g;
        c.w = 8;
        c.h = 8;
        for (int x = 0; x < 8; ++x) {
            // Column x of glyph g is byte 8g + x, two bytes to an element. For g = 65 and x = 3
            // that is byte 523, the high byte of element 261.
            const int at = 8 * g + x;
            const int index = at / 2;
            // Elements outside the array's bounds count as 0, so short data gives blank columns.
            const int32_t word = index >= data.lbound() && index <= data.ubound() ? data[index] : 0;
            const int byte = (at % 2 ? word >> 8 : word) & 0xFF;
            // The table is stored by column and the sheet by row: bit y of the byte becomes row y,
            // column x.
            for (int y = 0; y < 8; ++y)
                if (byte >> y & 1) layer->sheet->image[c.offset + y * 8 + x] = 1;
        }
        built.w[static_cast<size_t>(g)] = 8;
    }
    built.layers[1] = layer;
    // Two more than the glyph height, which leaves a gap between lines.
    built.h = 10;
    built.cols = 1;
    built.initialised = -1;
    font_unload(f);
    *f = built;
}

void setfonts_from_legacy(const IntArray& data) {
    font_from_8x8_data(&fonts[0], data);
    // Slot 1 is derived from slot 0 and shares its glyph layer, so slot 0 must be built first.
    createedgefont(&fonts[1], &fonts[0]);
}

void createedgefont(Font* dest, const Font* src) {
    if (!src) {
        debug("createedgefont wasn't passed a font!");
        return;
    }
    const FontLayer* main = src->layers[1];
    if (!main) {
        debug("createedgefont was passed a blank font!");
        return;
    }
    if (!dest) return;
    Font built = empty_font();
    built.w = src->w;
    built.h = src->h;
    // The outline reaches one pixel left of and above the glyph; starting the pen at (1, 1) makes
    // room for it.
    built.offset_x = 1;
    built.offset_y = 1;
    // The outline takes the first value above the glyph's own: with cols 1 it is 2.
    built.cols = src->cols + 1;
    built.outline_col = built.cols;

    FontLayer* edge = font_layer_new();
    int64_t total = 0;
    for (int g = 0; g < 256; ++g) {
        const FontChar& s = main->chr[static_cast<size_t>(g)];
        FontChar& c = edge->chr[static_cast<size_t>(g)];
        // An edge glyph is one pixel larger on each side, so its origin moves up and left by one.
        // An 8 x 8 glyph at offset (0, 0) gets a 10 x 10 edge at (-1, -1), taking 100 bytes.
        c.offx = to_int8(s.offx - 1);
        c.offy = to_int8(s.offy - 1);
        c.w = s.w > 0 ? to_int8(s.w + 2) : 0;
        c.h = s.h > 0 ? to_int8(s.h + 2) : 0;
        c.offset = static_cast<int32_t>(total);
        total += int64_t(c.w) * c.h;
    }
    // At least one pixel, so a font with only empty glyphs still gets a sheet.
    edge->sheet = frame_new(static_cast<int32_t>(std::max<int64_t>(total, 1)), 1, 1, true);
    const uint8_t mark = static_cast<uint8_t>(built.outline_col);
    for (int g = 0; g < 256; ++g) {
        const FontChar& s = main->chr[static_cast<size_t>(g)];
        const FontChar& c = edge->chr[static_cast<size_t>(g)];
        const uint8_t* ink = glyph_pixels(main, g);
        if (!ink || c.w <= 0 || c.h <= 0) continue;
        uint8_t* out = edge->sheet->image + c.offset;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                if (!ink[y * s.w + x]) continue;
                // Around the pixel's place (x + 1, y + 1) in the larger glyph.
                out[y * c.w + x + 1] = mark;
                // Left neighbour; the other three lines mark the one above, the right one and the
                // one below. In a 10-wide edge glyph, ink at (0, 0) marks bytes 1, 10, 12 and 21.
                // Diagonals are left alone.
                out[(y + 1) * c.w + x] = mark;
                out[(y + 1) * c.w + x + 2] = mark;
                out[(y + 2) * c.w + x + 1] = mark;
            }
    }
    built.layers[0] = edge;
    built.layers[1] = src->layers[1];
    // The hold is taken before font_unload(dest), which keeps the shared layer alive when dest is
    // src.
    ++built.layers[1]->refcount;
    built.initialised = -1;
    font_unload(dest);
    *dest = built;
}

void createshadowfont(Font* dest, const Font* src, int32_t xdrop, int32_t ydrop) {
    if (!src) {
        debug("createshadowfont wasn't passed a font!");
        return;
    }
    if (!src->layers[1]) {
        debug("createshadowfont was passed a blank font!");
        return;
    }
    if (!dest) return;
    // Copies the pointers without taking holds. The palette is shared on the next line, layer 0 is
    // replaced and layer 1 is counted below, so built owns all it points to before dest is
    // unloaded.
    Font built = *src;
    built.pal = share_palette(src->pal);
    built.cols = src->cols + 1;
    built.outline_col = built.cols;
    FontLayer* shadow = font_layer_duplicate(src->layers[1]);
    // Only the drawing offsets move; the shadow's advance widths and pixels keep their places.
    for (FontChar& c : shadow->chr) {
        c.offx = to_int8(c.offx + xdrop);
        c.offy = to_int8(c.offy + ydrop);
    }
    if (Frame* sheet = shadow->sheet)
        for (int y = 0; y < sheet->h; ++y)
            for (int x = 0; x < sheet->w; ++x) {
                // Every inked pixel becomes the one outline value and 0 stays transparent, which
                // flattens a multicoloured glyph to a silhouette.
                uint8_t& p = sheet->image[y * sheet->pitch + x];
                if (p) p = static_cast<uint8_t>(built.outline_col);
            }
    built.layers[0] = shadow;
    ++built.layers[1]->refcount;
    built.initialised = -1;
    font_unload(dest);
    *dest = built;
}

void font_loadbmp_16x16(Font* f, const std::string& path) {
    if (!f) return;
    // A glyph's size is a signed byte, so larger cells cannot be held either.
    auto cells_fit = [&](int32_t w, int32_t h) {
        // A 128 x 128 picture gives 8 x 8 cells; 130 is refused because 16 does not divide it. The
        // largest side is 16 * 127 = 2032.
        if (w % 16 == 0 && h % 16 == 0 && w >= 16 && h >= 16 && w / 16 <= 127 && h / 16 <= 127) return true;
        debug("font_loadbmp_16x16: " + path + ": bad dimensions " + std::to_string(w) + "*" + std::to_string(h));
        return false;
    };
    // The header is judged before the picture is read.
    BMPInfoHeader ih;
    const bool usable = bmp_check(path, ih) == 2;
    if (usable && !cells_fit(ih.width, ih.height)) return;
    Frame* bmp = usable ? frame_import_bmp_raw(path) : nullptr;
    if (!bmp) {
        debug("font_loadbmp_16x16: couldn't load " + path);
        return;
    }
    if (!cells_fit(bmp->w, bmp->h)) {  // the file changed in between
        frame_unload(&bmp);
        return;
    }
    const int32_t cw = bmp->w / 16, ch = bmp->h / 16;
    Font built = empty_font();
    FontLayer* layer = font_layer_new();
    // The cells are restacked in one column exactly one cell wide, which gives each glyph the
    // packed rows that FontChar expects.
    layer->sheet = frame_new(cw, 256 * ch, 1, true);
    uint8_t highest = 0;
    for (int32_t y = 0; y < bmp->h; ++y)
        for (int32_t x = 0; x < bmp->w; ++x) highest = std::max(highest, bmp->image[int64_t(y) * bmp->pitch + x]);
    for (int c = 0; c < 256; ++c) {
        FontChar& g = layer->chr[static_cast<size_t>(c)];
        g.offset = c * cw * ch;
        g.w = static_cast<int8_t>(cw);
        g.h = static_cast<int8_t>(ch);
        // Character 65 is in row 4, column 1: with 8 x 8 cells its top left pixel is (8, 32), and
        // it goes to offset 65 * 64 = 4160.
        const uint8_t* cell = bmp->image + int64_t(c / 16) * ch * bmp->pitch + (c % 16) * cw;
        for (int32_t y = 0; y < ch; ++y)
            std::copy(cell + int64_t(y) * bmp->pitch, cell + int64_t(y) * bmp->pitch + cw,
                      layer->sheet->image + g.offset + y * cw);
        built.w[static_cast<size_t>(c)] = cw;
    }
    frame_unload(&bmp);
    built.layers[1] = layer;
    built.h = ch;
    // The highest value found in the picture, so that an outline or shadow made from this font can
    // take the next one.
    built.cols = highest;
    built.initialised = -1;
    font_unload(f);
    *f = built;
}

void font_loadbmps(Font* f, const std::string& folder, const Font* fallback) {
    if (!f) return;
    // When fallback is f, this layer stays valid because f is unloaded only after the last glyph
    // is copied.
    const FontLayer* backup = fallback ? fallback->layers[1] : nullptr;
    Font built = empty_font();
    built.cols = 1;
    if (backup) {
        built.h = fallback->h;
        built.offset_x = fallback->offset_x;
        built.offset_y = fallback->offset_y;
        built.cols = fallback->cols;
    }
    FontLayer* layer = font_layer_new();
    // Glyph sizes differ and are known only as the files are read, so the pixels gather here and
    // the sheet is made at the end.
    std::vector<uint8_t> sheet;
    for (int c = 0; c < 256; ++c) {
        FontChar& g = layer->chr[static_cast<size_t>(c)];
        const std::string path = locate_file(folder + "/" + std::to_string(c) + ".bmp");
        // The header is judged before the picture is read.
        BMPInfoHeader ih;
        const bool usable = !path.empty() && bmp_check(path, ih) == 2;
        const bool fits = usable && ih.width <= 127 && ih.height <= 127;
        if (usable && !fits)
            debug("font_loadbmps: " + path + ": bad dimensions " + std::to_string(ih.width) + "*" +
                  std::to_string(ih.height));
        Frame* bmp = fits ? frame_import_bmp_raw(path) : nullptr;
        // Relies on frame_unload clearing bmp, which sends the oversized glyph to the fallback
        // branch below.
        if (bmp && (bmp->w > 127 || bmp->h > 127)) frame_unload(&bmp);  // the file changed in between
        // An unreadable file counts as missing.
        if (bmp) {
            // The glyph starts where the pixels gathered so far end: after three 8 x 8 glyphs, at
            // 192.
            g.offset = static_cast<int32_t>(sheet.size());
            g.w = static_cast<int8_t>(bmp->w);
            g.h = static_cast<int8_t>(bmp->h);
            for (int32_t y = 0; y < bmp->h; ++y) {
                const uint8_t* row = bmp->image + int64_t(y) * bmp->pitch;
                sheet.insert(sheet.end(), row, row + bmp->w);
            }
            frame_unload(&bmp);
        } else if (backup) {
            const FontChar& s = backup->chr[static_cast<size_t>(c)];
            g.offx = s.offx;
            g.offy = s.offy;
            g.offset = static_cast<int32_t>(sheet.size());
            // When the fallback's pixels cannot be read, w and h stay 0 and the glyph draws
            // nothing.
            if (const uint8_t* pixels = glyph_pixels(backup, c)) {
                g.w = s.w;
                g.h = s.h;
                sheet.insert(sheet.end(), pixels, pixels + s.w * s.h);
            }
        } else {
            debug("font_loadbmps: fallback font not provided");
            // The layer has no sheet and no other holder yet, so a plain delete is enough, and f
            // has not been touched.
            delete layer;
            return;
        }
        built.w[static_cast<size_t>(c)] = g.w;
        // Starts at the fallback's line height, or 0 without one, and grows to the tallest glyph.
        built.h = std::max<int32_t>(built.h, g.h);
    }
    layer->sheet = frame_new(static_cast<int32_t>(std::max<size_t>(sheet.size(), 1)), 1, 1, true);
    std::copy(sheet.begin(), sheet.end(), layer->sheet->image);
    built.layers[1] = layer;
    built.initialised = -1;
    font_unload(f);
    *f = built;
}
