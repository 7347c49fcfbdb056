// benchsprites.h - the start of a benchmark that draws sprites from a game
// folder of its own, and walkabout sprite sets made for it
#pragma once
#include <string>

#include "benchfiles.h"
#include "foundation/gamestate.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"

// The game's lumps are looked for in folder; fresh video pages, sprite
// types and empty sprite and palette caches.
inline void start_bench_sprites(const std::string& folder) {
    workingdir = folder + "/";
    lumpbase = folder + "/game";
    init_video_state();
    init_sprite_types();
    sprite_cache_init();
    palette16_init_cache();
}

// Walkabout sets 0 .. count - 1 straight into the sprite cache, 8 frames
// of 20 x 20 with transparent stripes, their default palettes (s mod 3) and
// a palette lump of 3, as a game has.
inline void cache_bench_walkabout_sets(int count) {
    constexpr int kWalkaboutType = 4;
    std::string defpal4;
    for (int s = 0; s < count; ++s) defpal4 += std::string{char(s % 3), 0};
    write_bench_file(workingdir + "defpal4.bin", defpal4);
    write_bench_file(lumpbase + ".pal", palette_lump_bytes(3, 40));
    for (int s = 0; s < count; ++s) {
        Frame* f = frame_new(20, 20, 8);
        for (int i = 0; i < 8; ++i)
            for (int p = 0; p < 400; ++p) f[i].image[p] = uint8_t((p / 20 + p % 20 + i + s) % 16 < 4 ? 0 : p % 15 + 1);
        sprite_add_cache(kWalkaboutType * kSpriteKeyTypeStep + s, f);
        frame_unload(&f);
    }
}
