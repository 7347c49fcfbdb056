// start.cpp
#include "foundation/start.h"

#include <unistd.h>

#include <string>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/gamestate.h"
#include "foundation/hirestimer.h"
#include "foundation/lumpindex.h"
#include "foundation/paths.h"
#include "foundation/randomgen.h"
#include "foundation/startlocale.h"

namespace {

// The folder of the running program, without a trailing "/": from the
// system's link to the program file, else from how it was started.
std::string program_folder(const char* argv0) {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string program = n > 0 ? std::string(buf, static_cast<size_t>(n)) : absolute_path(argv0 ? argv0 : "");
    std::string folder = path_folder_part(program);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

void start_foundation(int argc, char** argv) {
    startup_set_locale();
    set_debug_callback(debug_with_level);
    orig_dir = absolute_path("");  // the current folder, with a trailing "/"
    exedir = program_folder(argc > 0 ? argv[0] : nullptr);
    start_debug_log();
    seed_mersenne_twister(timer_now());
    init_lump_type_methods();
}
