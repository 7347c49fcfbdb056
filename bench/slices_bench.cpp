// slices_bench.cpp - sorting a layer's children before drawing, against a
// library stable sort of the same keys; one tick of motion over a big tree,
// against a bare depth-first walk of it
#include <algorithm>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "ui/slicemotion.h"
#include "ui/slices.h"
#include "ui/slicesort.h"

namespace {

constexpr int kChildren = 300;

enum Shape { kNearlySorted = 0, kRandom = 1, kReversed = 2 };
const char* const kShapeNames[] = {"nearly_sorted", "random", "reversed"};

// A layer of 300 children by Y, in the starting order of the shape. Nearly
// sorted is what a frame sees: the order of the frame before, a few
// neighbours having walked past each other since.
struct Layer {
    Slice* parent = nullptr;
    std::vector<Slice*> start;
    explicit Layer(Shape shape) {
        parent = NewSliceByType(slContainer);
        std::mt19937 rng(12345);
        std::vector<int32_t> keys(kChildren);
        for (int i = 0; i < kChildren; ++i) keys[i] = i / 2;  // ties, as walkabouts on one row
        if (shape == kRandom) std::shuffle(keys.begin(), keys.end(), rng);
        if (shape == kReversed) std::reverse(keys.begin(), keys.end());
        if (shape == kNearlySorted)
            for (int i = 0; i < kChildren / 20; ++i) {
                const size_t at = rng() % (kChildren - 1);
                keys[at] += 2;  // one step past its neighbour
            }
        for (int32_t key : keys) {
            Slice* sl = NewSlice(parent);
            sl->Y = key;
        }
        UnlinkChildren(parent, start);
        RelinkChildren(parent, start);
    }
    ~Layer() { DeleteSlice(&parent); }
    void reset() { RelinkChildren(parent, start); }
};

// The same steps as the project's sort, with the library's merge sort.
void library_ysort(Slice* parent) {
    struct Keyed {
        int32_t key;
        Slice* sl;
    };
    static std::vector<Keyed> keyed;
    keyed.clear();
    for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) keyed.push_back({ch->Y, ch});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    static std::vector<Slice*> ordered;
    ordered.clear();
    for (const Keyed& k : keyed) ordered.push_back(k.sl);
    RelinkChildren(parent, ordered);
}

void BM_AutoSortChildren(benchmark::State& state) {
    Layer layer(static_cast<Shape>(state.range(0)));
    layer.parent->AutoSort = 2;
    for (auto _ : state) {
        layer.reset();
        AutoSortChildren(layer.parent);
        benchmark::DoNotOptimize(layer.parent->FirstChild);
    }
    state.SetLabel(kShapeNames[state.range(0)]);
}
BENCHMARK(BM_AutoSortChildren)->DenseRange(0, 2);

void BM_LibraryStableSortBaseline(benchmark::State& state) {
    Layer layer(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        layer.reset();
        library_ysort(layer.parent);
        benchmark::DoNotOptimize(layer.parent->FirstChild);
    }
    state.SetLabel(kShapeNames[state.range(0)]);
}
BENCHMARK(BM_LibraryStableSortBaseline)->DenseRange(0, 2);

// The order a layer starts in, so that resetting costs the same in both.
void BM_ResetOnlyFloor(benchmark::State& state) {
    Layer layer(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        layer.reset();
        benchmark::DoNotOptimize(layer.parent->FirstChild);
    }
    state.SetLabel(kShapeNames[state.range(0)]);
}
BENCHMARK(BM_ResetOnlyFloor)->DenseRange(0, 2);

// 10,000 slices: a root, 100 layers of 99 slices, each tenth with a
// walkabout-like pair of children. A third move by velocity, a few by a
// timed move; the rest stand still, as on a field.
struct BigTree {
    Slice* root = nullptr;
    int count = 0;
    BigTree() {
        root = NewSliceByType(slRoot);
        count = 1;
        for (int l = 0; l < 100 && count < 10000; ++l) {
            Slice* layer = NewSliceByType(slContainer, root);
            ++count;
            for (int i = 0; i < 99 && count < 10000; ++i) {
                Slice* sl = NewSlice(layer);
                ++count;
                if (i % 3 == 0) {
                    sl->VelX = 1;
                    sl->VelTicksX = -1;
                }
                if (i % 10 == 5) {
                    for (int k = 0; k < 2 && count < 10000; ++k, ++count) NewSlice(sl);
                }
            }
        }
    }
    ~BigTree() { DeleteSlice(&root); }
};

int64_t walk(const Slice* sl) {
    int64_t sum = sl->X;
    for (const Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) sum += walk(ch);
    return sum;
}

void BM_AdvanceSliceTick(benchmark::State& state) {
    BigTree t;
    int tick = 0;
    for (auto _ : state) {
        if (++tick % 64 == 0) SetSliceTarg(t.root->FirstChild->FirstChild, tick, tick, 30);
        AdvanceSlice(t.root);
        benchmark::ClobberMemory();
    }
    state.counters["slices"] = t.count;
}
BENCHMARK(BM_AdvanceSliceTick);

void BM_DepthFirstWalkBaseline(benchmark::State& state) {
    BigTree t;
    for (auto _ : state) benchmark::DoNotOptimize(walk(t.root));
    state.counters["slices"] = t.count;
}
BENCHMARK(BM_DepthFirstWalkBaseline);

}  // namespace
