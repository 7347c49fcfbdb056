// frame.h - the one image record: pages, sprites, tilesets and scratch images
#pragma once
#include <cstdint>
#include <string>

struct SpriteSet;         // sprite sets and animations
struct SpriteCacheEntry;  // the sprite cache

// Reference-count markers.
constexpr int32_t NOREFC = -1234;     // not reference-counted
constexpr int32_t FREEDREFC = -4321;  // pixels released; a further release is reported

// Frame flag bits.
constexpr int32_t FRAME_CACHED = 1;     // held by the sprite cache
constexpr int32_t FRAME_ARRAYELEM = 2;  // element of an array other than the first
constexpr int32_t FRAME_VIEW = 4;       // shares the pixels of its base

// A rectangle of 8-bit pixels with an optional mask (nonzero = opaque).
// An array of N Frames is N consecutive records in one block; only
// element 0 may be released. The record is plain data: the sprite cache
// copies records over one another when it reloads sprites in place.
struct Frame {
    int32_t w;
    int32_t h;
    int32_t pitch;      // bytes from one row to the next, image and mask alike
    uint8_t* image;
    uint8_t* mask;      // null, or laid out like image
    int32_t refcount;
    int32_t arraylen;   // same value in every element of an array
    Frame* base;        // for a view: the Frame owning the pixels (never a view)
    SpriteCacheEntry* cacheentry;
    int32_t flags;
    int32_t offset_x;   // drawing offset used by sprite instances
    int32_t offset_y;
    SpriteSet* sprset;  // attached to element 0 of a loaded sprite set
};

// What frame_describe shows of an attached SpriteSet.
struct SpriteSetSummary {
    int32_t frame_count;
    const void* frames;
    int32_t animation_count;
    const void* animations;
};

Frame* frame_new(int32_t w, int32_t h, int32_t count = 1, bool clear = false, bool withmask = false);
Frame* frame_new_view(Frame* base, int32_t x, int32_t y, int32_t w, int32_t h);
Frame* frame_reference(Frame* f);
// Drops one reference and sets *p to null (except for a misused array element).
void frame_unload(Frame** p);
// Frees the whole array whatever its references.
void frame_free(Frame* f);
// Frees pixels, masks and the SpriteSet of every element, keeping the records.
void frame_freemem(Frame* f);
Frame* frame_duplicate(const Frame* src, bool clear = false, bool addmask = false);
void frame_add_mask(Frame* f, bool zero = false);
void frame_clear(Frame* f, int32_t colour = 0);
void frame_flip_horiz(Frame* f);
void frame_flip_vert(Frame* f);
Frame* frame_rotated_90(const Frame* src);   // a quarter turn anticlockwise
Frame* frame_rotated_270(const Frame* src);  // a quarter turn clockwise
std::string frame_describe(const Frame* f);
bool frame_is_valid(Frame* f);
