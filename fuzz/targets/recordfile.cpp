// recordfile.cpp - record files read record by record and compared. Input:
// a record size and record number (two words each), then two record files.
#include "foundation/boundedarray.h"
#include "foundation/filelayer.h"
#include "foundation/recordfiles.h"
#include "support/fuzzharness.h"

// Runs one record file through single-record loads into a short and a long array, then through a
// sequential read, and finally compares it with a second file, first without a mask and then with
// one. The record length, record number and mask size come from the first part of the input.
FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 3);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    const int record = params.take_word();
    const int mask_words = params.take_byte();
    const std::string first = fuzz_write_file(fuzz_scratch_folder() + "first.bin", parts[1]);
    const std::string second = fuzz_write_file(fuzz_scratch_folder() + "second.bin", parts[2]);

    // Eight entries against 1024: the first seed's ten-word record is longer than the small array
    // but fits the big one.
    IntArray small(0, 7);
    IntArray big(0, 1023);
    loadrecord_file(small, first, n, record, true);
    loadrecord_file(big, first, n, record, true);
    if (File* f = open_file(first, ACCESS_READ)) {
        // The current position: records one after another to the end.
        for (int i = 0; i < 64 && loadrecord(small, f, n, -1); ++i) {
        }
        close_file(f);
    }
    IntArray result;
    compare_record_files(result, first, second, n);
    IntArray mask(0, mask_words);
    // Bounds are inclusive, so mask_words of 4 gives five entries: 0, 1, 2, 0, 1.
    for (int i = 0; i <= mask_words; ++i) mask[i] = i % 3;
    compare_record_files(result, first, second, n, &mask);
}

FUZZ_SEEDS(seeds) {
    IntArray record(0, 9);
    for (int i = 0; i <= 9; ++i) record[i] = i * 1111 - 5000;
    const std::string a = fuzz_scratch_folder() + "a.bin";
    const std::string b = fuzz_scratch_folder() + "b.bin";
    for (int r = 0; r < 4; ++r) storerecord_file(record, a, 10, r);
    // Word 3 changes from -1667 to -1, and b gets three records where a has four, so the files
    // differ in content and in length.
    record[3] = -1;
    for (int r = 0; r < 3; ++r) storerecord_file(record, b, 10, r);
    seeds.add("ten_words", fuzz_join_parts({fuzz_words({10, 1, 4}), fuzz_read_file(a), fuzz_read_file(b)}));
    seeds.add("current", fuzz_join_parts({fuzz_words({3, -1, 2}), fuzz_read_file(b), fuzz_read_file(a)}));
    fuzz_reset();
}
