// startup_bench.cpp - the start of a 30 MB game, from the game choice to the
// restart point of play, against a plain read/write copy of its bytes
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "field/gamechoice.h"
#include "field/gameopen.h"
#include "field/mapview.h"
#include "field/programexit.h"
#include "field/runstate.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/lumpfiles.h"
#include "foundation/stacks.h"
#include "foundation/tempfolder.h"
#include "gamedata/commandline.h"
#include "gamedata/settingsfolder.h"
#include "presentation/fonts.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/spritecache.h"
#include "support/demogame.h"
#include "support/testbackend.h"

namespace {

constexpr int kBulkLumps = 30;             // songs of 1 MiB each, beside the demo's own lumps
constexpr size_t kBulkBytes = 1024 * 1024;
constexpr double kGoal = 1.5;              // start-up time / plain copy time

// The demo game with 30 MiB of songs, packed; the player's folders around it.
struct Fixture {
    std::string dir, game;
    Fixture() {
        dir = make_bench_folder();
        if (dir.empty()) std::abort();
        dir += "/";
        for (const char* f : {"build", "games", "settings", "temp"}) std::filesystem::create_directory(dir + f);
        log_dir = dir;
        TestGame demo = make_demo_game(dir + "build/");
        std::string bytes(kBulkBytes, '\0');
        for (int i = 0; i < kBulkLumps; ++i) {
            for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 131 + size_t(i) * 7) & 0xFF);
            write_bench_file(demo.folder + "song" + std::to_string(i) + ".ogg", bytes);
        }
        game = pack_test_game(demo, dir + "games/big.rpg");
        delete_folder(dir + "build", true);

        ::setenv("TEMP", (dir + "temp").c_str(), 1);
        exedir = dir + "games";
        exename = "torvanel-game";
        settings_dir = dir + "settings";
        documents_dir = dir;
        use_test_backend();
        init_graphics();
        init_sprite_types();
        set_speed_control(false);  // the fades pace the screen, not the work
        tmpdir = make_run_temp_dir();
        cmdline_args.redim(0, 1);
        cmdline_args[0].clear();
        cmdline_args[1] = game;
    }
    ~Fixture() {
        cleanup_temp_files();
        close_graphics();
        delete_folder(dir, true);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// What the last start made: the unpacked game and the game's slices.
void forget_last_start() {
    cleanup_temp_files();
    delete_all_walkabout_slices();
    free_value_stack();
    ::unlink((fixture().dir + "copy.bin").c_str());
}

void start_game() {
    reset_for_game_choice();
    choose_game();
    open_chosen_game();
}

// The yardstick: the game's bytes read and written to one file, 1 MiB at a time.
void plain_copy() {
    std::vector<char> buf(kBulkBytes);
    int in = ::open(fixture().game.c_str(), O_RDONLY);
    int to = ::open((fixture().dir + "copy.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n;
    while ((n = ::read(in, buf.data(), buf.size())) > 0)
        if (::write(to, buf.data(), size_t(n)) != n) std::abort();
    ::close(in);
    ::close(to);
}

void BM_start_game_against_plain_copy(benchmark::State& state) {
    fixture();
    bench_ratio::against(state, kGoal, start_game, plain_copy, forget_last_start);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(fixture().game)));
}
BENCHMARK(BM_start_game_against_plain_copy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace

namespace {

// Where each lump's data lies in the game, read from its bytes beforehand.
struct Piece {
    std::string name;
    size_t offset, size;
};

std::vector<Piece> pieces_of(const std::string& game) {
    std::string bytes;
    read_file_bytes(game, bytes);
    std::vector<Piece> pieces;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t zero = bytes.find('\0', at);
        uint32_t size = lump_size_from_bytes(reinterpret_cast<const unsigned char*>(bytes.data() + zero + 1));
        pieces.push_back({lump_name_lower(bytes.substr(at, zero - at)), zero + 5, size});
        at = zero + 5 + size;
    }
    return pieces;
}

// The floor the start's structure allows: the same bytes copied with plain
// read and write, 1 MiB at a time, into the game's own files (the offsets
// known beforehand), against the same plain copy into one file. The start
// unpacks the game into its files and does little else; where making the
// files costs more than half the copy, the goal is out of reach.
void BM_floor_plain_copy_into_the_games_files(benchmark::State& state) {
    fixture();
    const std::string out = fixture().dir + "floor/";
    const std::vector<Piece> pieces = pieces_of(fixture().game);
    auto copy_into_files = [&] {
        std::vector<char> buf(kBulkBytes);
        int in = ::open(fixture().game.c_str(), O_RDONLY);
        for (const Piece& p : pieces) {
            int to = ::open((out + p.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::lseek(in, off_t(p.offset), SEEK_SET);
            for (size_t left = p.size; left > 0;) {
                ssize_t n = ::read(in, buf.data(), std::min(left, buf.size()));
                if (n <= 0 || ::write(to, buf.data(), size_t(n)) != n) std::abort();
                left -= size_t(n);
            }
            ::close(to);
        }
        ::close(in);
    };
    auto empty_folders = [&] {
        delete_folder(out, true);
        makedir(out);
        ::unlink((fixture().dir + "copy.bin").c_str());
    };
    bench_ratio::against(state, kGoal, copy_into_files, plain_copy, empty_folders);
}
BENCHMARK(BM_floor_plain_copy_into_the_games_files)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace
