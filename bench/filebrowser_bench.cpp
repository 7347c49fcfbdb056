// filebrowser_bench.cpp - listing folders for the file browser: 200 big
// lumped games with their long names against the same folder listed as
// plain files, and a folder of 2,000 files against a bare readdir + stat
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "gamedata/browseinfo.h"
#include "ui/filebrowser.h"
#include "ui/uihooks.h"

namespace {

constexpr int kGames = 200;
constexpr int64_t kGameBytes = 10LL * 1024 * 1024;
constexpr int kPlainFiles = 2000;

// Bytes read through the file layer while a counter is installed: every
// open is routed through reading operations that count.
int64_t bytes_read = 0;
// Filled in by the Fixture constructor as a copy of disk_file_ops with only read replaced, so the
// other operations behave as on any disk file. It has to last as long as the open files do, since
// each one keeps a pointer to it.
FileOps counting_ops;
// A result of zero or below, at the end of the file or on a failure, is passed on to the caller
// without touching the total.
int64_t counting_read(File* f, void* buf, int64_t count) {
    const int64_t n = disk_file_ops.read(f, buf, count);
    if (n > 0) bytes_read += n;
    return n;
}
// The file is opened the ordinary way first and its operations are swapped only on success, so a
// failed open leaves f as disk_open left it and the caller gets the same error code.
int counting_open(File* f) {
    const int err = disk_open(f);
    if (err == 0) f->ops = &counting_ops;
    return err;
}
// The name and the access mode are ignored, so reads from the scratch folder count as well as
// reads from the games.
int count_reads_hook(const std::string&, FileAccess, OpenRoutine* routine) {
    *routine = counting_open;
    return 0;
}

// A lump is its name, a zero byte, four size bytes and then the data. The size is given apart from
// the data, so a header can announce bytes that the string does not hold, as the tail lump of each
// game does.
std::string lump(const std::string& name, uint32_t size, const std::string& data) {
    unsigned char s[4];
    lump_size_to_bytes(size, s);
    return name + std::string(1, '\0') + std::string(reinterpret_cast<char*>(s), 4) + data;
}

// The long name and about line record.
std::string browse_record(const std::string& name, const std::string& about) {
    // Byte 0 holds the length of the name and its text starts at 2; byte 40 holds the length of
    // the about line and its text starts at 42. A name over 38 characters would run into byte 40.
    // "Game number 199" takes 15.
    std::string r(80, '\0');
    r[0] = char(name.size());
    r.replace(2, name.size(), name);
    r[40] = char(about.size());
    r.replace(42, about.size(), about);
    return r;
}

struct Fixture {
    std::string dir, games, plain, scratch;
    Fixture() {
        dir = make_bench_folder();
        if (dir.empty()) std::abort();
        // Every path below is made by plain joining, so each folder name must end in a slash.
        dir += "/";
        log_dir = dir;
        games = dir + "games/";
        plain = dir + "plain/";
        scratch = dir + "scratch/";
        for (const std::string& f : {games, plain, scratch}) makedir(f);
        // Games as the packer writes them, "browse.txt" first; the big map
        // lump after it is a hole in the file, so the fixture costs no disk.
        for (int i = 0; i < kGames; ++i) {
            std::string head = lump("BROWSE.TXT", 80, browse_record("Game number " + std::to_string(i), "a benchmark"));
            head += lump("ARCHINYM.LMP", 14, "quest\nVantor\n");
            const std::string tail_name = "QUEST.T0";
            // The 5 is the zero byte and the four size bytes that lump puts after the name. With
            // 125 bytes already in head, the tail is 10,485,760 - 125 - 8 - 5 = 10,485,622 bytes,
            // which ends at the length set by truncate.
            const uint32_t tail = uint32_t(kGameBytes - int64_t(head.size()) - int64_t(tail_name.size()) - 5);
            head += lump(tail_name, tail, "");
            const std::string path = games + "g" + std::to_string(1000 + i) + ".rpg";
            write_bench_file(path, head);
            if (::truncate(path.c_str(), kGameBytes) != 0) std::abort();
        }
        for (int i = 0; i < kPlainFiles; ++i) write_bench_file(plain + "file" + std::to_string(i) + ".txt", "x");
        tmpdir = scratch;
        ui_hooks.browse_info = get_browse_info;
        // The whole table is copied before read is replaced; the other way round, the copy would
        // undo the replacement.
        counting_ops = disk_file_ops;
        counting_ops.read = counting_read;
    }
    ~Fixture() { delete_folder(dir, true); }
};

// Built on the first call and shared by the benchmarks after it, so the files are written once per
// run; the destructor removes them when the program exits.
Fixture& fixture() {
    static Fixture f;
    return f;
}

BrowseState state_for(int kind, const std::string& folder, const std::string& fmask) {
    BrowseState br;
    br.kind = kind;
    br.nowdir = folder;
    br.fmask = fmask;
    br.tmp = fixture().scratch;
    br.rows = kind == kBrowseGame ? 16 : 17;
    return br;
}

// State and entry list are made afresh on each call, so their setup is part of the measured time.
size_t list(int kind, const std::string& folder, const std::string& fmask) {
    BrowseState br = state_for(kind, folder, fmask);
    std::vector<BrowseEntry> entries;
    entries.reserve(256);
    browse_list_folder(br, entries);
    return entries.size();
}

// What listing games cannot do without: the folder read once, and each
// game's "browse.txt" put into the scratch folder, read and deleted.
size_t games_floor() {
    const Fixture& fx = fixture();
    DIR* d = ::opendir(fx.games.c_str());
    size_t n = 0;
    while (struct dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
        extract_lump(fx.games + e->d_name, "browse.txt", fx.scratch, true);
        std::string name, about;
        get_browse_info(fx.scratch + "browse.txt", name, about);
        // Every game's copy gets the same name, so it is removed before the next one is extracted.
        remove_file(fx.scratch + "browse.txt");
        n += name.size();
    }
    ::closedir(d);
    return n;
}

// The same steps in bare system calls: the game's first bytes, the copy
// made, read back and removed.
size_t games_syscall_floor() {
    const Fixture& fx = fixture();
    DIR* d = ::opendir(fx.games.c_str());
    size_t n = 0;
    const std::string copy = fx.scratch + "browse.txt";
    char buf[128];
    while (struct dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
        int in = ::openat(::dirfd(d), e->d_name, O_RDONLY);
        ssize_t got = ::read(in, buf, sizeof buf);
        ::close(in);
        int out = ::openat(AT_FDCWD, copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The lump's data starts at byte 15: 10 for "BROWSE.TXT", 1 for the zero byte and 4 for
        // the size. Its 80 bytes end at 95, so a single read into the 128-byte buffer covers them.
        if (got > 15 && ::write(out, buf + 15, 80) != 80) std::abort();
        ::close(out);
        int back = ::openat(AT_FDCWD, copy.c_str(), O_RDONLY);
        n += size_t(::read(back, buf, 80));
        ::close(back);
        ::unlink(copy.c_str());
    }
    ::closedir(d);
    return n;
}

// The folder must end in a slash, as names are joined straight onto it. The entries "." and ".."
// are not skipped, so their sizes are in the sum too.
size_t bare_readdir_stat(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    size_t n = 0;
    while (struct dirent* e = ::readdir(d)) {
        struct stat st;
        if (::stat((folder + e->d_name).c_str(), &st) == 0) n += size_t(st.st_size);
    }
    ::closedir(d);
    return n;
}

void BM_ListGamesAgainstPlainFiles(benchmark::State& state) {
    const Fixture& fx = fixture();
    bench_ratio::against(
        state, 3.0, [&] { benchmark::DoNotOptimize(list(kBrowseGame, fx.games, "*.rpg")); },
        [&] { benchmark::DoNotOptimize(list(kBrowseAny, fx.games, "*.rpg")); });
    // The counted listing runs once, after the timed ones, so the counting does not slow them. The
    // hook is taken out again so that later benchmarks open files the ordinary way.
    bytes_read = 0;
    set_open_hook(count_reads_hook);
    list(kBrowseGame, fx.games, "*.rpg");
    set_open_hook(nullptr);
    // The whole is 200 games of 10,485,760 bytes, or 2,097,152,000; one percent of that is about
    // 104,858 bytes read per game.
    state.counters["read_pct"] = 100.0 * double(bytes_read) / double(kGames * kGameBytes);
    state.counters["read_goal_pct"] = 1.0;
}
BENCHMARK(BM_ListGamesAgainstPlainFiles)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_ListGamesAgainstItsFloor(benchmark::State& state) {
    const Fixture& fx = fixture();
    bench_ratio::against(
        state, 1.0, [&] { benchmark::DoNotOptimize(list(kBrowseGame, fx.games, "*.rpg")); },
        [&] { benchmark::DoNotOptimize(games_floor()); });
}
BENCHMARK(BM_ListGamesAgainstItsFloor)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_ListGamesAgainstSystemCalls(benchmark::State& state) {
    const Fixture& fx = fixture();
    bench_ratio::against(
        state, 1.0, [&] { benchmark::DoNotOptimize(list(kBrowseGame, fx.games, "*.rpg")); },
        [&] { benchmark::DoNotOptimize(games_syscall_floor()); });
}
BENCHMARK(BM_ListGamesAgainstSystemCalls)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_ListPlainFilesAgainstReaddirStat(benchmark::State& state) {
    const Fixture& fx = fixture();
    bench_ratio::against(
        state, 3.0, [&] { benchmark::DoNotOptimize(list(kBrowseAny, fx.plain, "*.txt")); },
        [&] { benchmark::DoNotOptimize(bare_readdir_stat(fx.plain)); });
}
BENCHMARK(BM_ListPlainFilesAgainstReaddirStat)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
