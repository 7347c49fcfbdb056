// replay_main.cpp - a fuzz target as a plain program: it writes the target's
// seed corpus, or runs files through the target once each, so that findings
// kept in fuzz/regressions/ are replayed by the test suite
//
//   fuzz_X_replay -write-seeds FOLDER   writes every seed as a file of FOLDER
//   fuzz_X_replay -seeds                runs every seed through the target
//   fuzz_X_replay FILE|FOLDER...        runs each file (of each folder)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fuzzharness.h"

namespace {

int run_bytes(const std::string& what, const std::string& bytes) {
    std::printf("running %s (%zu bytes)\n", what.c_str(), bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

FuzzSeeds make_seeds() {
    fuzz_setup();
    FuzzSeeds seeds;
    fuzz_write_seeds(seeds);
    // The seed writers use the test fixtures, which report a mistake (a
    // script source the assembler refuses) as a failure of no test.
    if (::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) {
        std::fprintf(stderr, "a seed writer failed\n");
        std::exit(1);
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "-write-seeds") {
        FuzzSeeds seeds = make_seeds();
        std::error_code ec;
        std::filesystem::create_directories(args[1], ec);
        for (const auto& [name, bytes] : seeds.inputs) {
            // The seeds are made with the harness's folders, which it empties
            // only after an input: a writer may leave files there meanwhile.
            std::string path = args[1] + "/" + name;
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
                std::fprintf(stderr, "cannot write seed %s\n", path.c_str());
                return 1;
            }
            std::fclose(f);
        }
        std::printf("%zu seeds written to %s\n", seeds.inputs.size(), args[1].c_str());
        return seeds.inputs.empty() ? 1 : 0;
    }
    if (args.size() == 1 && args[0] == "-seeds") {
        FuzzSeeds seeds = make_seeds();
        for (const auto& [name, bytes] : seeds.inputs) run_bytes("seed " + name, bytes);
        std::printf("%zu seeds run\n", seeds.inputs.size());
        return seeds.inputs.empty() ? 1 : 0;
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: %s -write-seeds FOLDER | -seeds | FILE|FOLDER...\n", argv[0]);
        return 2;
    }
    for (const std::string& arg : args) {
        std::vector<std::string> files;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path().string());
        } else {
            files.push_back(arg);
        }
        for (const std::string& file : files) {
            FILE* f = std::fopen(file.c_str(), "rb");
            if (!f) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            std::string bytes;
            char buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
            std::fclose(f);
            run_bytes(file, bytes);
        }
    }
    return 0;
}
