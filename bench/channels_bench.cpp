// channels_bench.cpp - the per-tick channel poll: reading a line when none
// waits must cost about what a bare zero-timeout poll costs, and allocate nothing.
#include "foundation/channels.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "allocationcount.h"

namespace {

struct Pair {
    Pair() {
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        channel = new IPCChannel;
        channel->fd = fds[0];
        channel->connected = true;
    }
    ~Pair() {
        channel_close(&channel);
        ::close(fds[1]);
    }
    int fds[2];
    IPCChannel* channel;
};

void BM_BarePoll(benchmark::State& state) {
    Pair pair;
    for (auto _ : state) {
        pollfd p{pair.fds[0], POLLIN, 0};
        benchmark::DoNotOptimize(::poll(&p, 1, 0));
    }
}
BENCHMARK(BM_BarePoll);

void BM_ReadLineNothingWaiting(benchmark::State& state) {
    Pair pair;
    std::string line;
    line.reserve(64);
    long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(channel_read_line(&pair.channel, line));
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}
BENCHMARK(BM_ReadLineNothingWaiting);

// Half a line waiting: the buffered part is not searched again.
void BM_ReadLinePartialLineWaiting(benchmark::State& state) {
    Pair pair;
    std::string part(1000, 'x');
    ::write(pair.fds[1], part.data(), part.size());
    std::string line;
    channel_read_line(&pair.channel, line);
    long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(channel_read_line(&pair.channel, line));
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}
BENCHMARK(BM_ReadLinePartialLineWaiting);

}  // namespace
