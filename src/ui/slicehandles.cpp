// slicehandles.cpp
#include "ui/slicehandles.h"

// Holds the table through which script handles reach their slices.
BoundedArray<Slice*> plotslices(1, 64);
