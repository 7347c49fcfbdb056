// recordfiles_bench.cpp - single records read from a large lump by file name
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "foundation/recordfiles.h"

namespace {

constexpr int kRecordWords = 320;
constexpr int kLumpBytes = 2 * 1024 * 1024;
// Two bytes a word makes 640 bytes a record, so 2,097,152 / 640 rounds down to 3,276 whole
// records; the last 512 bytes belong to none.
constexpr int kRecords = kLumpBytes / (kRecordWords * 2);

void BM_loadrecord_file_10000(benchmark::State& state) {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/recordbench-XXXXXX";
    // mkdtemp fills in the X's in place and needs them last, so the slash is added only
    // afterwards.
    if (!mkdtemp(dir.data())) std::abort();
    dir += "/";
    log_dir = dir;
    const std::string lump = dir + "big.dt0";
    std::string bytes(kLumpBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
    write_file_bytes(lump, bytes);
    IntArray rec(0, kRecordWords - 1);
    for (auto _ : state) {
        int got = 0;
        // 7919 shares no factor with 3,276, so the reads jump about (0, 1367, 2734, 825) and reach
        // every record before repeating.
        for (int i = 0; i < 10000; ++i) got += loadrecord_file(rec, lump, kRecordWords, (i * 7919) % kRecords, true);
        benchmark::DoNotOptimize(got);
    }
    delete_folder(dir, true);
}
BENCHMARK(BM_loadrecord_file_10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
