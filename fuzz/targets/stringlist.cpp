// stringlist.cpp - plain lists of texts, one escaped entry a line. Input:
// the file.
#include <string>
#include <vector>

#include "gamedata/stringlists.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const std::string path = fuzz_write_file(fuzz_scratch_folder() + "list.txt",
                                             std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> list;
    load_string_list(list, path);
    // What was read is written and read back the same.
    const std::string again = fuzz_scratch_folder() + "again.txt";
    save_string_list(list, again);
    std::vector<std::string> reread;
    load_string_list(reread, again);
    if (reread != list) __builtin_trap();
}

FUZZ_SEEDS(seeds) {
    const std::string path = fuzz_scratch_folder() + "seed.txt";
    save_string_list({"plain", "two\nlines", "back\\slash", "", "tab\there \x01\xff"}, path);
    seeds.add("escapes", fuzz_read_file(path));
    fuzz_reset();
}
