// futureformat_bench.cpp - checking a game for newer data, with a 1 MB
// fixbits.bin and no unknown bit set, against one plain read of that file
// and a pass over its bytes
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/futureformat.h"

namespace {

constexpr size_t kFixBitsBytes = 1 << 20;

// The current record sizes, as a game of this version stores them.
std::string current_binsize_bytes() {
    std::string bytes;
    for (int i = 0; i < kRecordSizeCount; ++i) {
        bytes += static_cast<char>(curbinsize(i) & 0xFF);
        bytes += static_cast<char>(curbinsize(i) >> 8);
    }
    return bytes;
}

// The yardstick: the file read whole into a buffer of its size, then each
// byte looked at once.
size_t read_and_pass(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<unsigned char> bytes(size > 0 ? size_t(size) : 0);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return size_t(std::count_if(bytes.begin(), bytes.begin() + std::ptrdiff_t(got), [](unsigned char b) { return b != 0; }));
}

void BM_CheckFutureFormatAgainstReadingFixbits(benchmark::State& state) {
    const std::string folder = make_bench_folder();
    if (folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    workingdir = folder;
    lumpbase = folder + "/bench";
    gamefile = folder;
    write_bench_file(folder + "/binsize.bin", current_binsize_bytes());
    std::string fixbits(kFixBitsBytes, '\0');
    fixbits[0] = fixbits[1] = fixbits[2] = char(0xFF);  // every known fix done
    write_bench_file(folder + "/fixbits.bin", fixbits);
    gen[genNumElements] = 16;

    size_t seen = 0;
    bench_ratio::against(
        state, 2.0, [] { check_future_format(); },
        [&] { seen += read_and_pass(folder + "/fixbits.bin"); });
    benchmark::DoNotOptimize(seen);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CheckFutureFormatAgainstReadingFixbits)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
