// fontfolder.cpp - a font from a folder of one bitmap per character, the
// characters it lacks taken from the 8 x 8 font, then given a shadow.
// Input: the bitmaps of characters 65, 66 and 200 (each part one file; an
// empty part leaves the character's file out).
#include <filesystem>
#include <string>

#include "foundation/boundedarray.h"
#include "presentation/bmpfiles.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/masterpalettes.h"
#include "support/fuzzharness.h"

namespace {

const int kCharFiles[] = {65, 66, 200};

}  // namespace

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 3);
    const std::string folder = fuzz_scratch_folder() + "chars";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 3; ++i)
        if (!parts[size_t(i)].empty()) fuzz_write_file(folder + "/" + std::to_string(kCharFiles[i]) + ".bmp", parts[size_t(i)]);
    IntArray words;
    get_default_font(words);
    Font fallback{};
    font_from_8x8_data(&fallback, words);
    Font perchar{};
    font_loadbmps(&perchar, folder, &fallback);
    createshadowfont(&perchar, &perchar, 1, 1);
    font_unload(&perchar);
    font_unload(&fallback);
}

FUZZ_SEEDS(seeds) {
    MasterPalette pal;
    load_default_master_palette(pal);
    const std::string path = fuzz_scratch_folder() + "seed.bmp";
    Frame* glyph = frame_new(5, 7, 1, true);
    for (int y = 0; y < glyph->h; ++y) glyph->image[y * glyph->pitch + y % 5] = static_cast<uint8_t>(1 + y % 3);
    bmp_write_8(path, glyph, pal);
    const std::string small = fuzz_read_file(path);
    frame_unload(&glyph);
    Frame* wide = frame_new(12, 9, 1, true);
    frame_clear(wide, 2);
    uint8_t indices[16] = {0, 15, 31, 47};
    bmp_write_4(path, wide, pal, indices);
    const std::string four_bit = fuzz_read_file(path);
    frame_unload(&wide);
    seeds.add("two_glyphs", fuzz_join_parts({small, four_bit, ""}));
    seeds.add("one_glyph", fuzz_join_parts({"", "", small}));
    fuzz_reset();
}
