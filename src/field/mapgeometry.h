// mapgeometry.h - positions on the current map: wrapping around the edges
// of a wrapping map (gmap word 5 = 1), clamping into any other, and the
// screen position of a map position seen from the camera
//
// Positions are map pixels (unit 20) or tiles (unit 1); the map's size is
// mapsize (field/currentmap.h), read as at least 1 x 1 tile.
#pragma once
#include <cstdint>

// gmap word 5 says the map wraps in both directions.
bool map_wraps();

// x := (width + x mod width) mod width, y likewise: into 0..width - 1 also
// for negative x. A width or height below 1 is taken as 1.
void wrap_position(int32_t& x, int32_t& y, int32_t width, int32_t height);

// Wrapping map: wrap_position with unit x the map's size; any other map:
// x clamped into 0..unit * (W - 1), y into 0..unit * (H - 1).
void wrap_or_clamp_position(int32_t& x, int32_t& y, int32_t unit);

// Moves the point distance in direction (0 up, 1 right, 2 down, 3 left),
// then wraps it on a wrapping map, unit x the map's size.
void step_and_wrap(int32_t& x, int32_t& y, int32_t direction, int32_t distance, int32_t unit);

// A walker's position brought back into the map: on a wrapping map one map
// width (height) in pixels added or taken; on any other the position is
// clamped into the map and the clamped axis's xgo or ygo stopped. True when
// it clamped.
bool map_edge_walker(int32_t& x, int32_t& y, int32_t& xgo, int32_t& ygo);

// An offset from the camera on a map that repeats every period pixels: of
// the copies of the position a period apart, the one nearest the view of
// view pixels.
int32_t wrapped_screen_offset(int32_t offset, int32_t view, int32_t period);

// The screen position of map pixel (x, y): its offset from the camera,
// passed through wrapped_screen_offset (with the drawn page's size as the
// view) when edge_mode is 1. Always true.
bool map_to_screen(int32_t x, int32_t y, int32_t& screen_x, int32_t& screen_y, int32_t period_x, int32_t period_y,
                   int32_t edge_mode);

// The drawn page's size; the 320 x 200 screen while no page is drawn on.
void drawn_page_size(int32_t& w, int32_t& h);
