// slicesort.cpp
#include "ui/slicesort.h"

#include <algorithm>
#include <cstdint>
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
std::vector<Slice*> ordered;

// Children sorted the frame before and nudged since are nearly in order,
// which an insertion sort handles fastest. Where more than one in this many
// neighbours are out of order, or the insertion sort has made more than
// this many moves per child, a merge sort pays better.
constexpr size_t kDescentsPerChild = 4;
constexpr size_t kMovesPerChild = 2;

// Sorts scratch by insertion: an element moves before its predecessor only
// while its key is strictly smaller, so equal keys keep their order. Gives
// up (false) after the budget of moves; the order is then still a stable
// partial sort, which a stable merge sort can finish.
bool insertion_sort(size_t budget) {
    size_t moves = 0;
    for (size_t i = 1; i < scratch.size(); ++i) {
        if (moves > budget) return false;
        const Keyed item = scratch[i];
        size_t j = i;
        while (j > 0 && item.key < scratch[j - 1].key) {
            scratch[j] = scratch[j - 1];
            --j;
        }
        scratch[j] = item;
        moves += i - j;
    }
    return true;
}

// Sorts the children of parent by key_of, stably.
template <typename KeyOf>
void sort_children(Slice* parent, KeyOf key_of) {
    if (!parent->FirstChild) return;
    scratch.clear();
    size_t descents = 0;
    int32_t prev = INT32_MIN;
    for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) {
        const int32_t key = key_of(ch);
        descents += key < prev;  // no branch: on shuffled keys it would mispredict half the time
        prev = key;
        scratch.push_back({key, ch});
    }
    if (descents == 0) return;  // the common case: already in order, nothing to relink

    const size_t n = scratch.size();
    const bool finished = descents * kDescentsPerChild <= n && insertion_sort(kMovesPerChild * n);
    if (!finished)
        std::stable_sort(scratch.begin(), scratch.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    ordered.clear();
    for (const Keyed& k : scratch) ordered.push_back(k.sl);
    RelinkChildren(parent, ordered);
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
