// bench_ratio.h - a benchmark that times one of our routines and its
// yardstick in turn within the same run, so that both figures see the same
// machine load, and shows them side by side with their ratio and the goal
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_ratio {

using Clock = std::chrono::steady_clock;

inline double seconds_of(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The middle value: one slow iteration (another process on the machine)
// moves it little.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct NoPrepare {
    void operator()() const {}
};

// Each iteration runs prepare (untimed), then the yardstick, then prepare
// again, then ours. The row shows ours as its time; the counters give both
// medians in microseconds, ours / yardstick and the goal for that ratio
// (met = 1 when the ratio is within it). Register with UseManualTime().
template <typename Ours, typename Yardstick, typename Prepare = NoPrepare>
void against(benchmark::State& state, double goal, Ours ours, Yardstick yardstick, Prepare prepare = {}) {
    std::vector<double> mine, base;
    for (auto _ : state) {
        prepare();
        const auto t0 = Clock::now();
        yardstick();
        const auto t1 = Clock::now();
        prepare();
        const auto t2 = Clock::now();
        ours();
        const auto t3 = Clock::now();
        base.push_back(seconds_of(t0, t1));
        mine.push_back(seconds_of(t2, t3));
        state.SetIterationTime(mine.back());
    }
    const double m = median(mine), b = median(base);
    state.counters["ours_us"] = m * 1e6;
    state.counters["yardstick_us"] = b * 1e6;
    state.counters["ratio"] = b > 0 ? m / b : 0.0;
    state.counters["goal"] = goal;
    state.counters["met"] = b > 0 && m / b <= goal ? 1 : 0;
}

// Times one routine alone, its median in microseconds as a counter (for
// goals stated between two benchmarks or as an absolute time).
template <typename Ours, typename Prepare = NoPrepare>
double timed(benchmark::State& state, Ours ours, Prepare prepare = {}) {
    std::vector<double> mine;
    for (auto _ : state) {
        prepare();
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        mine.push_back(seconds_of(t0, t1));
        state.SetIterationTime(mine.back());
    }
    const double m = median(mine);
    state.counters["ours_us"] = m * 1e6;
    return m;
}

}  // namespace bench_ratio
