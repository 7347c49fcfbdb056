// lumpfiles_copy_test.cpp - unpacking moves lump data inside the kernel
// where it can and through the read/write loop where it cannot: both give
// the same files, on random games and with failing writes
#include "foundation/lumpfiles.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "support/lumpbuilder.h"
#include "support/tempdir.h"

namespace {

// Files opened through this hook carry their own operations table, which
// the kernel's copy refuses: the read/write loop does the work.
const FileOps rerouted_ops = {disk_file_ops.read, disk_file_ops.write, disk_file_ops.seek, disk_file_ops.tell,
                              disk_file_ops.close};
int rerouted_open(File* f) {
    const int err = disk_open(f);
    if (err == 0) f->ops = &rerouted_ops;
    return err;
}
int rerouting_hook(const std::string&, FileAccess, OpenRoutine* routine) {
    *routine = rerouted_open;
    return 0;
}

class LumpCopy : public TempDirTest {
protected:
    void TearDown() override {
        set_open_hook(nullptr);
        fail_nth_file_write(0);
        TempDirTest::TearDown();
    }
    std::string game() const { return tmp.file("game.rpg"); }
    std::string folder(const char* name) const {
        const std::string f = tmp.path() + name + "/";
        std::filesystem::create_directory(f);
        return f;
    }
};

std::string random_bytes(std::mt19937& gen, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

TEST_F(LumpCopy, KernelCopyAndReadWriteLoopGiveTheSameFiles) {
    std::mt19937 gen(99);
    for (int round = 0; round < 6; ++round) {
        std::vector<std::pair<std::string, std::string>> lumps;
        std::string bytes;
        const int count = 1 + int(gen() % 12);
        for (int i = 0; i < count; ++i) {
            // Empty, small, a buffer's worth either side, and several buffers.
            const size_t sizes[] = {0, 1, 100, 16383, 16384, 16385, 40000, 200000};
            const size_t n = gen() % 3 == 0 ? gen() % 70000 : sizes[gen() % 8];
            lumps.emplace_back("l" + std::to_string(round) + "_" + std::to_string(i) + ".bin",
                               random_bytes(gen, n));
            bytes += lump_entry(lumps.back().first, lumps.back().second);
        }
        write_test_file(game(), bytes);
        const std::string kernel = folder(("k" + std::to_string(round)).c_str());
        const std::string loop = folder(("r" + std::to_string(round)).c_str());
        unlump_all(game(), kernel, false);
        set_open_hook(rerouting_hook);
        unlump_all(game(), loop, false);
        set_open_hook(nullptr);
        for (const auto& [name, data] : lumps) {
            ASSERT_EQ(read_test_file(kernel + name), data) << name;
            ASSERT_EQ(read_test_file(loop + name), data) << name;
        }
    }
}

// A write failing inside a large lump is reported; the scan still finds the
// next lump where it begins.
TEST_F(LumpCopy, FailedWriteInsideALargeLump) {
    std::mt19937 gen(3);
    // Large enough that the kernel's copy takes it in three pieces of 1 MiB.
    const std::string big = random_bytes(gen, 2500000);
    const std::string next = random_bytes(gen, 50000);
    write_test_file(game(), lump_entry("big.bin", big) + lump_entry("next.bin", next));
    for (bool rerouted : {false, true}) {
        const std::string out = folder(rerouted ? "loop" : "kernel");
        if (rerouted) set_open_hook(rerouting_hook);
        fail_nth_file_write(3);
        unlump_all(game(), out, false);
        fail_nth_file_write(0);
        set_open_hook(nullptr);
        EXPECT_NE(read_log().find("could not write all of " + out + "big.bin"), std::string::npos) << rerouted;
        EXPECT_EQ(read_test_file(out + "next.bin"), next) << rerouted;
    }
}

}  // namespace
