// slicehandles.h - the table of slice handles that scripts hold
//
// The script engine hands out handles into this table; deleting a slice
// clears its entry here, which is why the table lives with the slices.
#pragma once
#include "foundation/boundedarray.h"

struct Slice;

// Script slice handles, from index 1 (1..64 at start-up, grown when full);
// a null entry is a free handle, and a slice's TableSlot is its own index.
extern BoundedArray<Slice*> plotslices;
