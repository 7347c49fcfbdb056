// slicefiles_bench.cpp - reading a slice collection of 5,000 slices costs
// little more than reading its tree document
//
// The file holds 50 containers of 99 slices each (rectangles, texts,
// sprites, grids, ellipses and containers), saved by SliceSaveToFile.
// BM_SliceLoadFromFile reads it into a slice (and frees the document);
// its yardstick reads the whole document with LoadDocument and frees it,
// which SliceLoadFromFile does too, before it makes the slices. Deleting
// the slices read is left out of the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "foundation/reload.h"
#include "presentation/spritecache.h"
#include "ui/ellipseslices.h"
#include "ui/gridslices.h"
#include "ui/rectslices.h"
#include "ui/slicefiles.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 99;

Slice* collection() {
    Slice* top = NewSliceByType(slContainer);
    int n = 1;
    for (int g = 0; g < kGroups; ++g, ++n) {
        Slice* group = NewSliceByType(slContainer, top);
        group->X = g;
        for (int i = 0; i < kPerGroup; ++i, ++n) {
            const int32_t types[] = {slRectangle, slText, slSprite, slGrid, slEllipse, slContainer};
            Slice* sl = NewSliceByType(types[i % 6], group, i % 7 == 0 ? i : 0);
            sl->X = i;
            sl->Y = g * 3;
            sl->Width = 20 + i;
            sl->Height = 10;
            if (sl->SliceType == slText) ChangeTextSlice(sl, "caption " + std::to_string(i), 3);
            if (sl->SliceType == slSprite) ChangeSpriteSlice(sl, 4, i % 10, -1, i % 8);
            if (sl->SliceType == slRectangle) ChangeRectangleSlice(sl, i % 15);
        }
    }
    benchmark::DoNotOptimize(n);
    return top;
}

void BM_SliceLoadFromFile(benchmark::State& state) {
    init_sprite_types();
    const std::string dir = make_bench_folder();
    if (dir.empty()) return;
    const std::string file = dir + "/collection.slice";
    Slice* src = collection();
    SliceSaveToFile(src, file);
    DeleteSlice(&src);

    Slice* loaded = nullptr;
    bench_ratio::against(
        state, 3.0,
        [&] {
            loaded = NewSliceByType(slContainer);
            SliceLoadFromFile(loaded, file);
        },
        [&] {
            ReloadDocument* doc = LoadDocument(file, LOAD_WHOLE_DOCUMENT);
            FreeDocument(doc);
        },
        [&] { DeleteSlice(&loaded); });
    DeleteSlice(&loaded);
    state.counters["slices"] = 1 + kGroups * (1 + kPerGroup);
    state.counters["file_kb"] = double(std::filesystem::file_size(file)) / 1024;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SliceLoadFromFile)->UseManualTime()->Iterations(60);

}  // namespace
