// slicesort.cpp
#include "ui/slicesort.h"

#include <algorithm>
#include <vector>

#include "foundation/debuglog.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

struct Keyed {
    int32_t key;
    Slice* sl;
};

// Reused between calls: drawing sorts some children every frame.
std::vector<Keyed> scratch;

// Above this many moves an insertion sort stops paying: the rest of the
// work goes to a merge sort. Children sorted the frame before and nudged
// since stay far below it.
constexpr size_t kMovesPerChild = 2;

// Sorts the children of parent by key_of, stably.
template <typename KeyOf>
void sort_children(Slice* parent, KeyOf key_of) {
    if (!parent->FirstChild) return;
    scratch.clear();
    bool sorted = true;
    for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) {
        const int32_t key = key_of(ch);
        if (!scratch.empty() && key < scratch.back().key) sorted = false;
        scratch.push_back({key, ch});
    }
    if (sorted) return;  // the common case: already in order, nothing to relink

    // Insertion sort: an element moves before its predecessor only while
    // its key is strictly smaller, so equal keys keep their order. It stays
    // stable when cut short, so a stable merge sort can finish the job.
    const size_t n = scratch.size();
    const size_t budget = kMovesPerChild * n;
    size_t moves = 0;
    size_t i = 1;
    for (; i < n && moves <= budget; ++i) {
        const Keyed item = scratch[i];
        size_t j = i;
        while (j > 0 && item.key < scratch[j - 1].key) {
            scratch[j] = scratch[j - 1];
            --j;
        }
        scratch[j] = item;
        moves += i - j;
    }
    if (i < n)
        std::stable_sort(scratch.begin(), scratch.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    Slice* prev = nullptr;
    for (const Keyed& k : scratch) {
        k.sl->PrevSibling = prev;
        if (prev) prev->NextSibling = k.sl;
        prev = k.sl;
    }
    prev->NextSibling = nullptr;
    parent->FirstChild = scratch.front().sl;
}

}  // namespace

void AutoSortChildren(Slice* sl) {
    if (!sl) {
        debug("AutoSortChildren: null ptr");
        return;
    }
    switch (sl->AutoSort) {
        case 1: CustomSortChildSlices(sl, false); break;
        case 2: YSortChildSlices(sl); break;
        case 3: EdgeYSortChildSlices(sl, 0); break;
        case 4: EdgeYSortChildSlices(sl, 1); break;
        case 5: EdgeYSortChildSlices(sl, 2); break;
        default: break;
    }
}

void YSortChildSlices(Slice* parent) {
    if (!parent) {
        debug("YSortChildSlices: null ptr");
        return;
    }
    sort_children(parent, [](const Slice* ch) { return ch->Y; });
}

void CustomSortChildSlices(Slice* parent, bool resetflag) {
    if (!parent) {
        debug("CustomSortChildSlices: null ptr");
        return;
    }
    sort_children(parent, [](const Slice* ch) { return ch->Sort; });
    if (resetflag)
        for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) ch->Sort = 0;
}

void EdgeYSortChildSlices(Slice* parent, int32_t edge) {
    if (!parent) {
        debug("EdgeYSortChildSlices: null ptr");
        return;
    }
    sort_children(parent, [edge](const Slice* ch) {
        // Wraps like the 32-bit arithmetic of the keys it stands for.
        return static_cast<int32_t>(static_cast<uint32_t>(ch->Y) - static_cast<uint32_t>(SliceYAnchor(ch)) +
                                    static_cast<uint32_t>(SliceEdgeY(ch, edge)));
    });
}
