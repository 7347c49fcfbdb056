// blit8.h - the pixel loops behind every drawing of Frames and every zoomed page
#pragma once
#include <cstdint>

struct Frame;

// The caller clips: every rectangle given lies inside both images.
// A pixel counts as opaque where the source mask byte (or, without a mask,
// the source pixel) is nonzero. With a remap table (256 bytes) the value
// written is table[source pixel].

// Fills the destination rectangle [startx..endx] x [starty..endy] from the
// source, beginning at byte srcoffset of the source image (and mask).
void blit_rect_8bit(const Frame* src, Frame* dest, const uint8_t* remap, int32_t srcoffset, int32_t startx,
                    int32_t starty, int32_t endx, int32_t endy, bool transparent);
// A whole 20 x 20 map tile from rows of srcpitch bytes (the mask, or without
// one the source pixels, telling opaque pixels) to dest: the caller has
// checked that it lies inside the destination.
void blit_tile20_8bit(const uint8_t* src, const uint8_t* mask, int32_t srcpitch, uint8_t* dest, int32_t destpitch,
                      bool transparent);
// The same, the source enlarged by scale with its top-left pixel at the origin.
void blit_scaled_8bit(const Frame* src, Frame* dest, const uint8_t* remap, int32_t originx, int32_t originy,
                      int32_t startx, int32_t starty, int32_t endx, int32_t endy, bool transparent,
                      int32_t scale);

// Each source pixel becomes a zoom x zoom block; sources are packed rows of
// width pixels. smooth == 1 at zoom 2 or 3 then rounds off diagonal edges.
// Destination pitches count bytes (8-bit) or pixels (32-bit).
void zoom_8bit(const uint8_t* src, uint8_t* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
               int32_t smooth);
void zoom_8bit_to_32bit(const uint8_t* src, uint32_t* dest, int32_t width, int32_t height, int32_t pitch,
                        int32_t zoom, int32_t smooth, const uint32_t* colours);
void zoom_32bit(const uint32_t* src, uint32_t* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
                int32_t smooth);
