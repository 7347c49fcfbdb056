// sprite.cpp - sprite files read through the sprite cache with their
// palettes, the way a game's sprites are loaded, and reloaded in place.
// Input: the sprite type (a byte), the record (a word), the sprite file,
// then the palette lump.
#include "foundation/gamestate.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/spritecache.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 3);
    FuzzReader params{parts[0]};
    const int type = params.take_byte() % 9;  // the sprite types kept in sprite files
    const int record = params.take_word();
    fuzz_write_file(lumpbase + ".pt" + std::to_string(type), parts[1]);
    fuzz_write_file(lumpbase + ".pal", parts[2]);
    SpriteAndPal holder;
    load_sprite_and_pal(holder, type, record, -1);
    sprite_update_cache_pt(type);
    Frame* again = frame_load(type, record);
    frame_unload(&again);
    unload_sprite_and_pal(holder);
    sprite_empty_cache();
    palette16_empty_cache();
}

FUZZ_SEEDS(seeds) {
    // Walkabouts (type 5): 8 frames of 20 x 20, two pixels a byte, column by column.
    const SpriteTypeInfo& walk = sprite_types[5];
    const int bytes_per_set = walk.width * walk.height / 2 * walk.frames;
    std::string sprites(bytes_per_set * 2, '\0');
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i] = static_cast<char>((i * 37) & 0xFF);
    std::string pal = fuzz_words({4444, 1, 0, 0, 0, 0, 0, 0}) + std::string(32, '\x05');
    seeds.add("walkabouts", fuzz_join_parts({std::string("\5\1\0", 3), sprites, pal}));
    seeds.add("small_enemy", fuzz_join_parts({std::string("\2\0\0", 3), sprites.substr(0, 34 * 34 / 2), pal}));
}
