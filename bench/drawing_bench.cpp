// drawing_bench.cpp - a huge ellipse clipped to a page costs about what a page-sized one does
#include <benchmark/benchmark.h>

#include "presentation/drawing.h"
#include "presentation/frame.h"

namespace {

// The centre is the middle of the page. Radius 150 already passes the top and bottom edges, 100
// away; at 1,000,000 the whole page lies inside the ellipse.
void BM_EllipseOnPage(benchmark::State& state) {
    const double radius = static_cast<double>(state.range(0));
    Frame* page = frame_new(320, 200, 1, true);
    for (auto _ : state) {
        ellipse(page, 160, 100, radius, 15, 3, 0, 0);
        benchmark::ClobberMemory();
    }
    frame_unload(&page);
}
BENCHMARK(BM_EllipseOnPage)->Arg(150)->Arg(1000000);

void BM_EllipseOutlineOnPage(benchmark::State& state) {
    const double radius = static_cast<double>(state.range(0));
    Frame* page = frame_new(320, 200, 1, true);
    for (auto _ : state) {
        // The second radius scales with the first, 105 for 150 and 700,000 for 1,000,000, so both
        // runs draw the same shape.
        ellipse(page, 160, 100, radius, 15, -1, radius * 0.7, 0.3);
        benchmark::ClobberMemory();
    }
    frame_unload(&page);
}
BENCHMARK(BM_EllipseOutlineOnPage)->Arg(150)->Arg(1000000);

void BM_FuzzyrectPage(benchmark::State& state) {
    Frame* page = frame_new(320, 200, 1, true);
    for (auto _ : state) {
        // The rectangle covers the page exactly, 64,000 pixels, so nothing is clipped away.
        fuzzyrect(page, 0, 0, 320, 200, 7, 50);
        benchmark::ClobberMemory();
    }
    frame_unload(&page);
}
BENCHMARK(BM_FuzzyrectPage);

}  // namespace
