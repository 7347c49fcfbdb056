// dlist.cpp
#include "foundation/dlist.h"

namespace {

// Items are untyped, so the link pair is found by adding memberoffset bytes to the item's address.
// Constness is cast away to let the read-only walks share this.
DListItem* links(const DoubleList& list, const void* item) {
    return reinterpret_cast<DListItem*>(static_cast<char*>(const_cast<void*>(item)) + list.memberoffset);
}

}  // namespace

void dlist_construct(DoubleList& list, int32_t memberoffset) {
    list.count = 0;
    list.first = nullptr;
    list.last = nullptr;
    list.memberoffset = memberoffset;
}

// The item must be unlinked beforehand: its links are overwritten without telling old neighbours.
void dlist_insert_before(DoubleList& list, void* before, void* item) {
    DListItem* l = links(list, item);
    l->next = before;
    if (before) {
        DListItem* b = links(list, before);
        l->prev = b->prev;
        b->prev = item;
    } else {
        l->prev = list.last;
        list.last = item;
    }
    if (l->prev)
        links(list, l->prev)->next = item;
    else
        list.first = item;
    ++list.count;
}

void dlist_remove(DoubleList& list, void* item) {
    DListItem* l = links(list, item);
    // A null next also marks the last item, so only the comparison with list.last shows that the
    // item is unlinked.
    if (!l->next && list.last != item) return;
    if (l->next)
        links(list, l->next)->prev = l->prev;
    else
        list.last = l->prev;
    if (l->prev)
        links(list, l->prev)->next = l->next;
    else
        list.first = l->next;
    l->next = nullptr;
    l->prev = nullptr;
    --list.count;
}

void dlist_swap(DoubleList& list1, void* item1, DoubleList& list2, void* item2) {
    if (item1 == item2) return;
    // Saved first, because dlist_remove clears item1's links.
    void* after1 = links(list1, item1)->next;
    dlist_remove(list1, item1);
    if (item2 == after1) {
        // Neighbours: item 1 goes back in just behind item 2.
        dlist_insert_before(list2, links(list2, item2)->next, item1);
        return;
    }
    // Swapping A and C in A B C D: after1 is B, and the list goes B C D, B A C D, B A D, then C B
    // A D.
    dlist_insert_before(list2, item2, item1);
    dlist_remove(list2, item2);
    dlist_insert_before(list1, after1, item2);
}

int32_t dlist_find(const DoubleList& list, const void* item) {
    int32_t pos = 0;
    for (void* it = list.first; it; it = links(list, it)->next, ++pos)
        if (it == item) return pos;
    return -1;
}

void* dlist_walk(const DoubleList& list, void* start, int32_t n) {
    void* it = start ? start : list.first;
    for (; it && n > 0; --n) it = links(list, it)->next;
    // At most one of the two loops steps, as the first stops with n at 0 or the walk at null.
    for (; it && n < 0; ++n) it = links(list, it)->prev;
    return it;
}
