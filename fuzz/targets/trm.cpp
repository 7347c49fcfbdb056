// trm.cpp - TRM songs converted to MIDI files. Input: the song.
#include "presentation/trmtomidi.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const std::string song = fuzz_write_file(fuzz_scratch_folder() + "song.trm",
                                             std::string_view(reinterpret_cast<const char*>(data), size));
    convert_trm_to_midi(song, fuzz_scratch_folder() + "song.mid");
}

FUZZ_SEEDS(seeds) {
    // Songs built command by command: notes and delays, an instrument, a
    // counted loop, a label jump, and a note off.
    std::string instrument = "\x31";
    instrument += std::string("\x21\x31\x4F\x80\xF2\x72\x52\x73\x00\x00\x0E", 11);
    seeds.add("one_note", std::string("CBMF\x10\x3C\x8F\x20\x00", 9));
    seeds.add("instrument", "CBMF" + instrument + std::string("\x11\x3C\x84\x21\x00", 5));
    seeds.add("loop", std::string("CBMF\x53\x13\x3C\x83\x23\x63\x02\x00", 12));
    seeds.add("note_off", std::string("CBMF\x14\x3C\x14\x40\x24\x00", 10));
    seeds.add("nested", std::string("CBMF\x52\x51\x11\x3C\x8F\x61\x03\x62\x02\x00", 14));
}
