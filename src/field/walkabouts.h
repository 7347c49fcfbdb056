// walkabouts.h - the walkabouts of the caravan's heroes and of the NPCs: a
// protected 20 x 20 Container per walker holding its Sprite (and, under a
// ridden vehicle, a shadow), the layer each kind goes under, and their
// position, frame, visibility and height brought up to date each frame
//
// The container stands at the walker's map position; the sprite hangs from
// the container's bottom centre, gmap word 11 lower and the walker's height
// higher.
#pragma once
#include <cstdint>

struct Slice;

constexpr int32_t kWalkaboutSpriteType = 4;  // 8 frames: direction * 2 + step
constexpr int32_t kWalkaboutSize = 20;
constexpr int32_t kShadowWidth = 12;
constexpr int32_t kShadowHeight = 6;
constexpr int kShadowUIColour = 17;

// A new walkabout under parent (none: parentless); the container.
Slice* create_walkabout_slices(Slice* parent);
// Where hero and NPC walkabouts go: the walkabout layer itself when gmap
// word 16 is 2, else the hero or NPC layer. Null (logged) when missing.
Slice* hero_layer();
Slice* npc_layer();

// Picture -1 keeps the sprite set; palette -2 keeps the palette, -1 is the
// set's default.
void set_walkabout_sprite(Slice* walkabout, int32_t picture, int32_t palette = -2);
void set_walkabout_frame(Slice* walkabout, int32_t direction, int32_t step);
void set_walkabout_vis(Slice* walkabout, bool visible);
// The shadow, hidden until shown: an Ellipse under the sprite. A walkabout
// keeps at most one.
void create_walkabout_shadow(Slice* walkabout);
void delete_walkabout_shadow(Slice* walkabout);
// The walker at map pixel (x, y), height pixels up; on a wrapping map the
// copy of the position nearest the view. Nothing for a null walkabout.
void update_walkabout_pos(Slice* walkabout, int32_t x, int32_t y, int32_t height);

// Walker k shows the walkabout picture of the k-th hero of active slots 0-3.
void refresh_caravan_sprites();
// Once per drawn frame: the heroes' walkabouts, then the NPCs'.
void update_walkabouts();
void update_hero_walkabout_slices();
void update_walkabout_npc_slices();
