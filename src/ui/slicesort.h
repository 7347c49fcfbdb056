// slicesort.h - reordering a slice's children by a key: the sort modes that
// drawing applies every frame, and the sorts the script commands call
//
// Every sort is stable: a child moves before another only when its key is
// strictly smaller, so children with equal keys keep their order.
#pragma once
#include <cstdint>

struct Slice;

// By the slice's AutoSort: 1 Sort, 2 Y, 3 top edge, 4 vertical centre,
// 5 bottom edge; 0 and any other value leave the children as they are.
void AutoSortChildren(Slice* sl);
void YSortChildSlices(Slice* parent);  // by the relative Y
// By Sort; with resetflag every child's Sort is 0 afterwards.
void CustomSortChildSlices(Slice* parent, bool resetflag);
// By Y - the vertical anchor offset + the edge offset (0 top, 1 centre, 2 bottom).
void EdgeYSortChildSlices(Slice* parent, int32_t edge);
