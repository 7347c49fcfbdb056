// tileset.cpp - full-screen pictures of four interleaved planes: tilesets
// through the sprite cache, backdrops, and records read into a given
// Frame. Input: the record (a word), then the file.
#include "foundation/gamestate.h"
#include "presentation/frame.h"
#include "presentation/planarpages.h"
#include "presentation/spritecache.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    FuzzReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
    const int record = in.take_word();
    fuzz_write_file(lumpbase + ".til", in.rest);
    fuzz_write_file(lumpbase + ".mxs", in.rest);
    Frame* strip = tileset_load(record);
    frame_unload(&strip);
    sprite_update_cache_tilesets();
    SpriteAndPal backdrop;
    load_sprite_and_pal(backdrop, kBackdropSpriteType, record);
    unload_sprite_and_pal(backdrop);
    Frame* small = frame_new(100, 50);
    Frame* got = loadmxs(lumpbase + ".mxs", 0, small);
    if (got != small) frame_unload(&got);
    frame_unload(&small);
    sprite_empty_cache();
}

FUZZ_SEEDS(seeds) {
    Frame* page = frame_new(kPlanarPageWidth, kPlanarPageHeight, 1, true);
    for (int y = 0; y < page->h; ++y)
        for (int x = 0; x < page->w; ++x) page->image[y * page->pitch + x] = static_cast<uint8_t>(x / 20 + y / 10 * 16);
    storemxs(lumpbase + ".til", 0, page);
    storemxs(lumpbase + ".til", 1, page);
    frame_unload(&page);
    seeds.add("two_pages", std::string("\1\0", 2) + fuzz_read_file(lumpbase + ".til"));
    fuzz_reset();
}
