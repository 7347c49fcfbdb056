// dlist.h - intrusive doubly linked list: the links live inside the items
#pragma once
#include <cstdint>

// The link pair inside each item, at the list's link offset. Both are null
// when the item is unlinked, and at the ends of the list.
struct DListItem {
    void* next;
    void* prev;
};

// The list head. Items belong to their users: the list never allocates or
// frees one. An item counts as linked when its next link is set or it is
// the list's last item.
struct DoubleList {
    int32_t count;
    void* first;
    void* last;
    int32_t memberoffset;  // byte offset of the DListItem inside each item
};

void dlist_construct(DoubleList& list, int32_t memberoffset);
// Links item in front of before, or at the end when before is null.
void dlist_insert_before(DoubleList& list, void* before, void* item);
// Unlinks the item and clears its links; an unlinked item is left alone.
void dlist_remove(DoubleList& list, void* item);
// Exchanges the places of two items, each in its own list (the lists share
// one link offset); the same item twice does nothing.
void dlist_swap(DoubleList& list1, void* item1, DoubleList& list2, void* item2);
// 0-based position of the item, or -1.
int32_t dlist_find(const DoubleList& list, const void* item);
// The item n steps after (n > 0) or before (n < 0) start, the first item
// when start is null; null when the walk runs off either end.
void* dlist_walk(const DoubleList& list, void* start, int32_t n);
