// slicetypesfixture.h - a fixture for the typed slices: slice trees cleaned
// up as in SliceTest, over the UI fixture (the default fonts, UI colour word
// k = colour 100 + k, the sprite cache), with sprite sets of the test's own
// put straight into the cache
#pragma once
#include <string>
#include <vector>

#include "presentation/frame.h"
#include "presentation/spritecache.h"
#include "support/slicefixture.h"
#include "support/uifixture.h"

using SliceTypesTest = SliceFixture<UiTest>;

// Pixel (x, y) of frame i of a test sprite set: 1..15, never the
// transparent 0, and different under every mirror and turn.
inline int test_sprite_pixel(int frame, int x, int y) { return 1 + (frame + x + 3 * y + x * y) % 15; }

// Set record of the sprite type in the cache, sized and counted as the type says.
inline void cache_test_sprite_set(int type, int record) {
    const SpriteTypeInfo& info = sprite_types[type];
    Frame* f = frame_new(info.width, info.height, info.frames);
    for (int i = 0; i < info.frames; ++i)
        for (int y = 0; y < info.height; ++y)
            for (int x = 0; x < info.width; ++x)
                f[i].image[y * f[i].pitch + x] = static_cast<uint8_t>(test_sprite_pixel(i, x, y));
    sprite_add_cache(type * kSpriteKeyTypeStep + record, f);
    frame_unload(&f);  // the cache keeps it
}

// The log's lines that contain the text.
inline std::vector<std::string> lines_with(const std::string& log, const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(text) != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}
