// lumpfiles_bench.cpp - unpacking a large game against a plain copy of its bytes
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"

namespace {

constexpr int kLumps = 5000;
constexpr int64_t kTotalBytes = 64LL * 1024 * 1024;

// A game of `lumps` equal lumps, 64 MiB in all, in a folder of its own.
struct Fixture {
    std::string dir;
    std::string game;
    explicit Fixture(int lumps = kLumps) {
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/lumpbench-XXXXXX";
        if (!mkdtemp(dir.data())) std::abort();
        dir += "/";
        log_dir = dir;
        game = dir + "big.rpg";
        std::filesystem::create_directory(dir + "src");
        StrArray names;
        names.resize_upper(lumps - 1);
        const int64_t each = kTotalBytes / lumps;
        std::string data(size_t(each), '\0');
        for (int i = 0; i < lumps; ++i) {
            for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>((k * 31 + i) & 0xFF);
            names[i] = "lump" + std::to_string(i) + ".bin";
            int fd = ::open((dir + "src/" + names[i]).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, data.data(), data.size()) != ssize_t(data.size())) std::abort();
            ::close(fd);
        }
        lumpfiles(names, game, dir + "src/");
        delete_folder(dir + "src", true);
    }
    ~Fixture() { delete_folder(dir, true); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Where each lump's data lies in a game, read from its bytes beforehand.
struct Piece {
    std::string name;
    int64_t offset, size;
};

std::vector<Piece> pieces_of(const std::string& game) {
    std::vector<Piece> pieces;
    std::string bytes;
    read_file_bytes(game, bytes);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t zero = bytes.find('\0', at);
        std::string name = lump_name_lower(bytes.substr(at, zero - at));
        uint32_t size = lump_size_from_bytes(reinterpret_cast<const unsigned char*>(bytes.data() + zero + 1));
        pieces.push_back({name, int64_t(zero + 5), int64_t(size)});
        at = zero + 5 + size;
    }
    return pieces;
}

void BM_unlump_all(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = f.dir + "out/";
    for (auto _ : state) {
        state.PauseTiming();
        delete_folder(out, true);
        makedir(out);
        state.ResumeTiming();
        unlump_all(f.game, out, false);
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_unlump_all)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes copied into one file, 16 KB at a time: the cost of the data alone.
void BM_plain_copy(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = f.dir + "copy.bin";
    std::vector<char> buf(16384);
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(out.c_str());
        state.ResumeTiming();
        int in = ::open(f.game.c_str(), O_RDONLY);
        int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = ::read(in, buf.data(), buf.size())) > 0)
            if (::write(to, buf.data(), size_t(n)) != n) std::abort();
        ::close(in);
        ::close(to);
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_plain_copy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same bytes copied with plain read and write into the
// same 5000 files, the lump offsets known beforehand. Making the files costs
// far more than moving their bytes on most file systems.
void BM_plain_copy_to_files(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = f.dir + "plain/";
    const std::vector<Piece> pieces = pieces_of(f.game);
    std::vector<char> buf(16384);
    for (auto _ : state) {
        state.PauseTiming();
        delete_folder(out, true);
        makedir(out);
        state.ResumeTiming();
        int in = ::open(f.game.c_str(), O_RDONLY);
        for (const Piece& p : pieces) {
            int to = ::open((out + p.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::lseek(in, p.offset, SEEK_SET);
            for (int64_t left = p.size; left > 0;) {
                ssize_t n = ::read(in, buf.data(), size_t(std::min<int64_t>(left, int64_t(buf.size()))));
                if (n <= 0 || ::write(to, buf.data(), size_t(n)) != n) std::abort();
                left -= n;
            }
            ::close(to);
        }
        ::close(in);
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_plain_copy_to_files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// ---- Goal: a game of 39 large lumps against copying its file --------------------

#include "bench_ratio.h"

namespace {

constexpr int kLargeLumps = 39;

Fixture& large_game() {
    static Fixture g(kLargeLumps);
    return g;
}

// The yardstick: the game's file copied with read and write through a
// 64 KiB buffer into one new file.
void copy_whole_file(const std::string& from, const std::string& to, std::vector<char>& buf) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n;
    while ((n = ::read(in, buf.data(), buf.size())) > 0)
        if (::write(out, buf.data(), size_t(n)) != n) std::abort();
    ::close(in);
    ::close(out);
}

void BM_unlump_all_39_lumps(benchmark::State& state) {
    Fixture& g = large_game();
    const std::string out = g.dir + "out/";
    const std::string copy = g.dir + "copy.bin";
    std::vector<char> buf(65536);
    bench_ratio::against(
        state, 1.3, [&] { unlump_all(g.game, out, false); }, [&] { copy_whole_file(g.game, copy, buf); },
        [&] {
            delete_folder(out, true);
            makedir(out);
            ::unlink(copy.c_str());
        });
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_unlump_all_39_lumps)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor of unpacking: the same bytes moved into the same 39 new files of
// a new folder, the lump offsets known beforehand, in the pieces of at most
// 16 KB that unpacking keeps to, by the kernel's copy. Pieces that small cost
// more in calls than the yardstick's 64 KiB ones, and making 39 files in a
// folder just emptied costs more again.
void BM_plain_copy_to_39_files(benchmark::State& state) {
    Fixture& g = large_game();
    const std::string out = g.dir + "plain/";
    const std::string copy = g.dir + "copy.bin";
    const std::vector<Piece> pieces = pieces_of(g.game);
    std::vector<char> buf(65536);
    bench_ratio::against(
        state, 1.3,
        [&] {
            const int in = ::open(g.game.c_str(), O_RDONLY);
            for (const Piece& p : pieces) {
                const int to = ::open((out + p.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::lseek(in, p.offset, SEEK_SET);
                for (int64_t left = p.size; left > 0;) {
                    const ssize_t n =
                        ::copy_file_range(in, nullptr, to, nullptr, size_t(std::min<int64_t>(left, 16384)), 0);
                    if (n <= 0) std::abort();
                    left -= n;
                }
                ::close(to);
            }
            ::close(in);
        },
        [&] { copy_whole_file(g.game, copy, buf); },
        [&] {
            delete_folder(out, true);
            makedir(out);
            ::unlink(copy.c_str());
        });
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_plain_copy_to_39_files)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
