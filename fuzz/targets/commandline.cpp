// commandline.cpp - the program's command line: switches of every handler,
// their values and the arguments none takes. Input: the arguments, each
// ended by a 0 byte. A "/" in an argument becomes "_", so that any file an
// option names (a log folder, a recording) lies in the target's own folder;
// the help, the version and a bad option end the program, which is their
// proper answer.
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/paths.h"
#include "gamedata/commandline.h"
#include "presentation/inputrecording.h"
#include "support/fuzzharness.h"

namespace {

constexpr size_t kMaxArgs = 64;

// Runs the command line from the scratch folder, and goes back even when
// the program ends.
struct InScratchFolder {
    std::string before = orig_dir;
    InScratchFolder() {
        orig_dir = fuzz_scratch_folder();
        if (::chdir(fuzz_scratch_folder().c_str()) != 0) std::abort();
    }
    ~InScratchFolder() {
        orig_dir = before;
        if (::chdir(before.c_str()) != 0) std::abort();
    }
};

}  // namespace

FUZZ_TARGET(data, size) {
    std::vector<std::string> args = {"torvanel-game"};
    std::string arg;
    for (size_t i = 0; i < size && args.size() < kMaxArgs; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += c == '/' ? '_' : c;
        }
    }
    if (!arg.empty() && args.size() < kMaxArgs) args.push_back(arg);

    cmdline_args.redim(0, 0);
    cmdline_args[0].clear();
    time_upgrade = full_upgrade = false;
    {
        InScratchFolder here;
        process_command_line(args);
    }
    reset_input_recording();
}

FUZZ_SEEDS(seeds) {
    auto line = [](const std::vector<std::string>& args) {
        std::string out;
        for (const std::string& a : args) out += a + '\0';
        return out;
    };
    seeds.add("game", line({"game.rpg"}));
    seeds.add("options", line({"-no-native-kbd", "--full-upgrade", "-time-upgrade", "folder", "-z", "3", "-s", "1"}));
    seeds.add("fb", line({"-gfx", "fb", "-z", "1", "-b", "1", "-d", "32", "game"}));
    seeds.add("recording", line({"-recordinput", "keys.rec", "-w", "mygame"}));
    seeds.add("help", line({"-?"}));
    seeds.add("log", line({"-log", ".", "-replayinput", "missing.rec"}));
}
