// fuzzharness.h - what every fuzz target shares
//
// A target is one file in fuzz/targets/: a body that feeds one input to a
// loader, and the seeds its corpus starts from, written by our own writers.
// The harness gives each process a private folder that the game's folders
// (workingdir, tmpdir, the debug log) point into and that is emptied after
// every input; it answers every screen that would wait for a key; and it
// turns an end of the program (a fatal error is a loader's proper answer to
// some files) into an early return of the input instead of the end of the
// fuzzer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using FuzzBody = void (*)(const uint8_t* data, size_t size);

// Runs the body on one input inside the harness; the libFuzzer answer (0).
int run_fuzz_input(const uint8_t* data, size_t size, FuzzBody body);

// The target's body.
#define FUZZ_TARGET(data, size)                                                                  \
    static void fuzz_body(const uint8_t* data, size_t size);                                     \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t input_size) {            \
        return run_fuzz_input(input, input_size, fuzz_body);                                    \
    }                                                                                            \
    static void fuzz_body(const uint8_t* data, size_t size)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The seed corpus: named inputs.
struct FuzzSeeds {
    std::vector<std::pair<std::string, std::string>> inputs;
    void add(const std::string& name, std::string bytes) { inputs.emplace_back(name, std::move(bytes)); }
};

// The target's seeds; they are written with the harness set up, so the
// folders below can hold what a writer makes.
#define FUZZ_SEEDS(seeds) void fuzz_write_seeds(FuzzSeeds& seeds)
void fuzz_write_seeds(FuzzSeeds& seeds);

// Sets the harness up once per process (run_fuzz_input does it on first use).
void fuzz_setup();
// What the harness does after every input: the private folders emptied, the
// game's folders pointed back at them, the log cleared, the screens
// answered. Seed writers call it between seeds.
void fuzz_reset();

// The private folders, each ending in "/": the game's working folder (also
// workingdir; lumpbase is it + "fuzzgame"), the temporary folder (tmpdir)
// and a scratch folder of the target's own. All three are emptied after
// every input.
const std::string& fuzz_game_folder();
const std::string& fuzz_tmp_folder();
const std::string& fuzz_scratch_folder();

// Writes bytes to path (replacing it); the path.
std::string fuzz_write_file(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string fuzz_read_file(const std::string& path);
// Points lumpbase (and workingdir) at the game folder with this archinym.
void fuzz_set_lumpbase(const std::string& archinym = "fuzzgame");

// Inputs made of several files: the parts between separators. Exactly count
// parts come back (missing ones empty; the last holds any further
// separators).
constexpr std::string_view kFuzzPartSeparator = "--part--";
std::vector<std::string_view> fuzz_parts(const uint8_t* data, size_t size, size_t count);
std::string fuzz_join_parts(const std::vector<std::string>& parts);

// Small numbers taken from the front of a part.
struct FuzzReader {
    std::string_view rest;
    int take_byte();                   // 0 once empty
    int take_word();                   // signed 16-bit little-endian
    std::string_view take(size_t n);   // up to n bytes
};

// A file of 16-bit little-endian words, for seeds.
std::string fuzz_words(const std::vector<int>& words);

// Game data from parts of an input: gen from 16-bit words (0 past them,
// as load_gen leaves a short lump), and the game's record sizes
// ("binsize.bin"; none when the part is empty, so the defaults apply).
void fuzz_set_gen(std::string_view words);
void fuzz_write_binsize(std::string_view bytes);
// For seeds: gen's words as they stand, and the game's binsize.bin.
std::string fuzz_gen_words();
std::string fuzz_binsize_bytes();
// For seeds: a current test game in the game folder, written by our own
// writers, with gen loaded from it; the given gen words are then set.
void fuzz_seed_game(std::initializer_list<std::pair<int, int>> gen_words = {});

// The exit code of the last end of the program an input reached, -1 for none.
int fuzz_last_exit_code();
