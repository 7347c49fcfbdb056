// bmp.cpp - Windows bitmap files as every reader takes them: the check, the
// 24-bit and raw imports, the colour table, its remapping and a picture read
// as a palette. Input: the file.
#include "foundation/boundedarray.h"
#include "presentation/bmpfiles.h"
#include "presentation/frame.h"
#include "presentation/masterpalettes.h"
#include "support/fuzzharness.h"

// Writes the input to one scratch file and hands its path to each reader in turn, so a single
// input exercises them all. The default master palette is the starting point for the palette
// arguments, and both imported frames are unloaded along the way. The seeds come from the
// program's own 8, 4 and 24-bit writers, which reuse one path, so each result is read back before
// the next write.
FUZZ_TARGET(data, size) {
    const std::string path = fuzz_write_file(fuzz_scratch_folder() + "picture.bmp",
                                             std::string_view(reinterpret_cast<const char*>(data), size));
    MasterPalette pal;
    load_default_master_palette(pal);
    BMPInfoHeader ih{};
    bmp_check(path, ih);
    Frame* truecolour = frame_import_bmp24(path, pal);
    frame_unload(&truecolour);
    Frame* raw = frame_import_bmp_raw(path);
    frame_unload(&raw);
    MasterPalette table = pal;
    loadbmppal(path, table);
    IntArray remapped(0, 0);
    remap_bmp_palette(path, pal, remapped, 0);
    remap_bmp_palette(path, pal, remapped, 3);
    MasterPalette picture = pal;
    bitmap2pal(path, picture);
}

FUZZ_SEEDS(seeds) {
    MasterPalette pal;
    load_default_master_palette(pal);
    Frame* frame = frame_new(13, 7, 1, true);
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) frame->image[y * frame->pitch + x] = static_cast<uint8_t>((x * 5 + y * 3) % 16);
    const std::string path = fuzz_scratch_folder() + "seed.bmp";
    bmp_write_8(path, frame, pal);
    seeds.add("eight_bit", fuzz_read_file(path));
    uint8_t indices[16];
    for (int i = 0; i < 16; ++i) indices[i] = static_cast<uint8_t>(i * 3);
    bmp_write_4(path, frame, pal, indices);
    seeds.add("four_bit", fuzz_read_file(path));
    frame_unload(&frame);
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    bmp_write_24(path, ImageSurface{16, 16, SURFACE_32BIT, pixels.data()});
    seeds.add("truecolour_16x16", fuzz_read_file(path));
    fuzz_reset();
}
