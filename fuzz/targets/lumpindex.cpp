// lumpindex.cpp - the in-memory index of a lumped file and its lumps, read
// whole, through the stream reader, extracted and turned into temporary
// files. Input: the lumped file.
#include <vector>

#include "foundation/boundedarray.h"
#include "foundation/dlist.h"
#include "foundation/lumpfiles.h"
#include "foundation/lumpindex.h"
#include "support/fuzzharness.h"
#include "support/lumpbuilder.h"

namespace {

constexpr int kLumpsVisited = 64;  // enough to reach every kind of lump; keeps an input quick

void read_lump(Lump* lump) {
    lump_open(lump);
    std::vector<unsigned char> whole(static_cast<size_t>(lump->length) + 1);
    lump_read(lump, 0, whole.data(), lump->length + 1);
    lump_read(lump, lump->length / 2, whole.data(), 16);
    LumpReader* reader = lump_reader_open(lump);
    unsigned char piece[7];
    lump_reader_seek(reader, -3, 2);
    lump_reader_read(reader, piece, 2, 3);
    lump_reader_seek(reader, 1, 0);
    lump_reader_read(reader, piece, 7, 1);
    lump_reader_close(reader);
    lump_close(lump);
}

}  // namespace

FUZZ_TARGET(data, size) {
    const std::string path =
        fuzz_write_file(fuzz_scratch_folder() + "game.rpg", std::string_view(reinterpret_cast<const char*>(data), size));
    LumpIndex* index = indexlumpfile(path, true);
    if (!index) return;
    int visited = 0;
    for (Lump* lump = static_cast<Lump*>(index->lumps.first); lump && visited < kLumpsVisited;
         lump = static_cast<Lump*>(lump->listlinks.next), ++visited) {
        if (LumpIndex_find(*index, lump->name) == nullptr) __builtin_trap();  // every indexed lump is found
        read_lump(lump);
        lump_extract_to_folder(lump, fuzz_game_folder());
        if (FileLump* temp = lump_to_temp_file(lump)) {
            read_lump(temp);
            FileLump_close(temp);
        }
    }
    delete_lump_index(index);
}

FUZZ_SEEDS(seeds) {
    const std::string folder = fuzz_scratch_folder();
    fuzz_write_file(folder + "archinym.lmp", "fuzzgame\r\n");
    fuzz_write_file(folder + "fuzzgame.mas", std::string(1543, '\x07'));
    StrArray files(0, 1);
    files[0] = "archinym.lmp";
    files[1] = "fuzzgame.mas";
    lumpfiles(files, folder + "packed.rpg", folder);
    seeds.add("packed", fuzz_read_file(folder + "packed.rpg"));
    fuzz_reset();
    seeds.add("handmade", lump_entry("A.TXT", "alpha") + lump_entry("b.bin", "") + lump_entry("C", std::string(300, 'c')));
    seeds.add("cutshort", lump_entry("a", "1") + lump_entry_sized("b", 9, "2"));
}
