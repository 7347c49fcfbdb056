// font.cpp - fonts from outside data: the game's 8 x 8 font words and a
// bitmap of 16 x 16 cells, each then given an outline and a shadow. Input:
// the 8 x 8 words, then the cell bitmap.
#include "foundation/boundedarray.h"
#include "presentation/bmpfiles.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/masterpalettes.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 2);
    IntArray words(0, kFont8x8Words - 1);
    for (size_t i = 0; i < kFont8x8Words; ++i) {
        const size_t at = 2 * i;
        words[int(i)] = at + 1 < parts[0].size() ? static_cast<uint8_t>(parts[0][at]) | static_cast<uint8_t>(parts[0][at + 1]) << 8 : 0;
    }
    Font plain{};
    font_from_8x8_data(&plain, words);
    Font shadowed{};
    createshadowfont(&shadowed, &plain, 2, 1);

    const std::string cells = fuzz_write_file(fuzz_scratch_folder() + "cells.bmp", parts[1]);
    Font sheet{};
    font_loadbmp_16x16(&sheet, cells);
    Font edged{};
    createedgefont(&edged, &sheet);
    for (Font* f : {&plain, &shadowed, &sheet, &edged}) font_unload(f);
}

FUZZ_SEEDS(seeds) {
    IntArray font;
    get_default_font(font);
    std::string words;
    for (int i = 0; i < kFont8x8Words; ++i) {
        words += static_cast<char>(font[i] & 0xFF);
        words += static_cast<char>((font[i] >> 8) & 0xFF);
    }
    MasterPalette pal;
    load_default_master_palette(pal);
    // A 16 x 16 sheet of 4 x 5 cells, as our writer writes it.
    Frame* sheet = frame_new(64, 80, 1, true);
    for (int y = 0; y < sheet->h; ++y)
        for (int x = 0; x < sheet->w; ++x) sheet->image[y * sheet->pitch + x] = static_cast<uint8_t>((x ^ y) % 3);
    const std::string path = fuzz_scratch_folder() + "seed.bmp";
    bmp_write_8(path, sheet, pal);
    const std::string sheet_bytes = fuzz_read_file(path);
    frame_unload(&sheet);
    seeds.add("default_and_sheet", fuzz_join_parts({words, sheet_bytes}));
    seeds.add("words_only", words);
    fuzz_reset();
}
