// lumppack.cpp - packs a folder's files into a lumped file, for test games
// and fixtures.
//
//   lumppack OUTPUT FOLDER [NAME...]
//
// Without names every file of FOLDER (hidden ones left out) is packed,
// "browse.txt" first, then "archinym.lmp", and ".tmp" files are left out.
// Left-out files are reported on stderr; the exit code is 1 when nothing
// was written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT FOLDER [NAME...]\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    std::string folder = argv[2];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!folder_exists(folder)) {
        std::fprintf(stderr, "lumppack: %s is not a folder\n", argv[2]);
        return 1;
    }
    StrArray files;
    if (argc > 3) {
        for (int i = 3; i < argc; ++i) {
            files.resize_upper(files.ubound() + 1);
            files[files.ubound()] = argv[i];
        }
    } else {
        list_folder(folder, "*", true, false, files);
        order_lumps_for_packing(files);
    }
    // The packer reports through the debug log: keep it in a private folder
    // and pass what it says on to stderr.
    const char* base = std::getenv("TMPDIR");
    std::string logs = std::string(base && *base ? base : "/tmp") + "/lumppack-XXXXXX";
    if (mkdtemp(logs.data())) log_dir = logs + "/";
    lumpfiles(files, output, folder);
    if (!log_dir.empty()) {
        std::string said = read_text_file(log_dir + "g_debug.txt");
        if (!said.empty() && said.back() != '\n') said += '\n';
        std::fwrite(said.data(), 1, said.size(), stderr);
        delete_folder(log_dir, true);
    }
    if (!file_exists(output)) {
        std::fprintf(stderr, "lumppack: could not write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
