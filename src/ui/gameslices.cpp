// gameslices.cpp
#include "ui/gameslices.h"

#include "ui/slices.h"

SliceTableType SliceTable = {};

void DestroyGameSlices(int32_t debugflag) {
    DeleteSlice(&SliceTable.Root, debugflag ? 1 : 0);
    SliceTable = SliceTableType{};
}
