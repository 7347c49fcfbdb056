// make_demo_game.cpp - writes our demo game, "Demo Quest", as a lumped file:
//     make_demo_game path/demo.rpg
// The game is built in a scratch folder beside the file, which is removed
// afterwards. Anything logged while writing is a failure: the log is shown
// and the exit code is 1.
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/debuglog.h"
#include "support/demogame.h"
#include "support/testfiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_game path/demo.rpg\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path target = fs::absolute(argv[1]);
    const std::string scratch = target.string() + ".build/";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    if (ec) {
        std::fprintf(stderr, "make_demo_game: cannot make %s: %s\n", scratch.c_str(), ec.message().c_str());
        return 1;
    }
    set_log_dir(scratch);
    const std::string partial = target.string() + ".part";
    make_demo_rpg(partial, scratch + "demo/");
    if (debug_log_errors) {
        std::fprintf(stderr, "make_demo_game: writing the demo game logged errors:\n%s\n",
                     read_test_file(scratch + "g_debug.txt").c_str());
        fs::remove(partial, ec);
        return 1;
    }
    fs::rename(partial, target, ec);
    if (ec) {
        std::fprintf(stderr, "make_demo_game: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
        return 1;
    }
    fs::remove_all(scratch, ec);
    return 0;
}
