// make_support_data.cpp - writes the support data file "torvanel.new" (the
// vehicles the upgrade gives a game without any); the build places it
// beside the program.
//
//   make_support_data OUTPUT
//
// What the writers log goes to stderr; the exit code is 1 when nothing was
// written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/paths.h"
#include "gamedata/supportdata.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    // The writers report through the debug log: keep it in a private folder
    // and pass what it says on to stderr.
    const char* base = std::getenv("TMPDIR");
    std::string logs = std::string(base && *base ? base : "/tmp") + "/supportdata-XXXXXX";
    if (mkdtemp(logs.data())) log_dir = logs + "/";
    const bool written = write_support_data_file(argv[1]);
    if (!log_dir.empty()) {
        std::string said = read_text_file(log_dir + "g_debug.txt");
        if (!said.empty() && said.back() != '\n') said += '\n';
        std::fwrite(said.data(), 1, said.size(), stderr);
        delete_folder(log_dir, true);
    }
    if (!written) {
        std::fprintf(stderr, "make_support_data: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
