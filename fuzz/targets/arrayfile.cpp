// arrayfile.cpp - array files read into arrays of several sizes. Input: a
// byte choosing the array's upper bound, then the file. A file without the
// marker ends the program, which is its proper answer.
#include "foundation/arrayfiles.h"
#include "foundation/boundedarray.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    FuzzReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
    const int upper = in.take_byte() * 64;
    const std::string path = fuzz_write_file(fuzz_scratch_folder() + "array.bin", in.rest);
    IntArray array(0, upper);
    load_bsave_array(path, array, "fuzz array");
    IntArray from_one(1, 10);
    load_bsave_array(path, from_one, "fuzz array");
}

FUZZ_SEEDS(seeds) {
    IntArray words(0, 99);
    for (int i = 0; i <= 99; ++i) words[i] = (i * 7919) % 65536 - 32768;
    const std::string path = fuzz_scratch_folder() + "seed.bin";
    save_bsave_array(path, words, 200);
    seeds.add("hundred", std::string(1, '\x02') + fuzz_read_file(path));
    save_bsave_array(path, words, 7);
    seeds.add("odd", std::string(1, '\0') + fuzz_read_file(path));
    fuzz_reset();
}
