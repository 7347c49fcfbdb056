// spriteslices.h - Sprite slices: one frame of a game sprite set (or a
// Frame given directly), optionally mirrored; walkabouts, portraits and the
// backdrop are Sprite slices
#pragma once
#include <cstdint>

struct Frame;
struct Palette16;
struct Slice;

// The sprite types a Sprite slice shows: those of sprite_types from 0
// (heroes) to 9 (backdrops, without a palette) and 10, a Frame given directly.
constexpr int32_t kFirstSliceSpriteType = 0;
constexpr int32_t kFrameSpriteType = 10;

struct SpriteSliceData {
    int32_t spritetype = 0;
    int32_t record = 0;     // the sprite set within the type
    int32_t paletted = -1;  // truth value: false exactly for backdrops
    int32_t pal = -1;       // 16-colour palette; -1 the set's default
    int32_t trans = -1;     // truth value: colour 0 is transparent
    int32_t frame = 0;
    int32_t fliph = 0;      // truth values: mirrored left-right, top-bottom
    int32_t flipv = 0;
    int32_t loaded = 0;     // truth value: img and pal16 hold what the fields above say
    Frame* img = nullptr;   // the set's Frame array, one reference owned
    Palette16* pal16 = nullptr;  // one reference owned
};

// A Sprite slice with a copy of dat, but pal -1, trans and paletted true.
Slice* NewSpriteSlice(Slice* parent, const SpriteSliceData& dat = {});
// The slice's record; null for a null slice (logged) or another type.
SpriteSliceData* GetSpriteSliceData(Slice* sl);
// Each argument left at its default keeps the property. A new type takes
// that type's size at once; its sprites are loaded at the next drawing.
void ChangeSpriteSlice(Slice* sl, int32_t spritetype = -1, int32_t record = -1, int32_t pal = -2,
                       int32_t frame = -1, int32_t fliph = -2, int32_t flipv = -2, int32_t trans = -2);
// The slice shows f (taking over the caller's reference to it, which is let
// go when the slice is null or no Sprite) with palette pal, as sprite type 10.
void SetSpriteToFrame(Slice* sl, Frame* f, int32_t pal);
// The Sprite clone operation: the eight settings, not the loaded images.
void CloneSpriteSlice(Slice* src, Slice* dest);
