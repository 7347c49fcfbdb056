// plotslicehandles.h - the slice handles scripts hold: small positive
// numbers indexing plotslices (ui/slicehandles.h), and the checks a command
// makes before it touches the slice behind one
//
// Deleting a slice empties its entry, so a stale handle is reported as
// deleted until another slice takes the entry. The checks report through
// scripterr naming the current command, and answer false (or 0).
#pragma once
#include <cstdint>

struct Slice;

constexpr int32_t kInitialPlotSlices = 64;

// Handles 1..64, all free (the scripts' start-up).
void init_plotslices();
// Gives a slice without a handle the first free entry from 1 up, growing
// the table by half and 32 when none is free; the handle. A null slice, or
// one that already has a handle, is reported (level 7) and gives 0.
int32_t create_plotslice_handle(Slice* sl);
// 0 for null; the slice's handle, made when it has none.
int32_t get_plotslice_handle(Slice* sl);
// The slice of a valid handle, else null (no report).
Slice* plotslice(int32_t handle);

// The handle names a live slice; reported at the level when not.
bool valid_plotslice(int32_t handle, int level);
// The slice of a valid handle; null after valid_plotslice's report.
Slice* valid_plotslice_ptr(int32_t handle, int level);
bool valid_plotsprite(int32_t handle);  // a Sprite with data
bool valid_spriteslice_dat(Slice* sl);
bool valid_plotrect(int32_t handle);
bool valid_plottextslice(int32_t handle);  // a Text slice with data
bool valid_plotgridslice(int32_t handle);
// A slice a script may resize: a container, rectangle, grid or ellipse
// that does not fill its parent (unless ignore_fill), or a wrapping text.
bool valid_resizeable_slice(int32_t handle, bool ignore_fill);

// A new Sprite slice of the type, record and palette under the script
// layer; its handle, 0 when the record is outside the type's sets.
int32_t load_sprite_plotslice(int32_t spritetype, int32_t record, int32_t pal);
// The sprite behind the handle shows the type, record and palette; its
// frame, flips and transparency stay. Whether it changed.
bool replace_sprite_plotslice(int32_t handle, int32_t spritetype, int32_t record, int32_t pal);
// Changes the rectangle behind the handle; style -2, colours -1, border -3
// and translucency -1 keep theirs.
void change_plotrect(int32_t handle, int32_t style, int32_t bgcol, int32_t fgcol, int32_t border, int32_t translucent);
