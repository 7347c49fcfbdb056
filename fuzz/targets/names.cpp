// names.cpp - names read straight from their lumps (maps, shops, songs,
// sound effects, heroes) and the game's global strings with the stat and
// element names built from them. Input: the record number (a word), gen's
// words, binsize.bin, the global strings, the map names, the shops, the
// song names, the sound-effect names, then the hero lump.
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/globalstrings.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"
#include "support/recordbytes.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 9);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    fuzz_write_file(lumpbase + ".stt", parts[3]);
    fuzz_write_file(lumpbase + ".mn", parts[4]);
    fuzz_write_file(lumpbase + ".sho", parts[5]);
    fuzz_write_file(workingdir + "/songdata.bin", parts[6]);
    fuzz_write_file(workingdir + "/sfxdata.bin", parts[7]);
    fuzz_write_file(lumpbase + ".dt0", parts[8]);

    get_map_name(n);
    read_shop_name(n);
    get_song_name(n, true);
    get_sfx_name(n);
    get_hero_name(n);
    global_strings.clear();
    load_global_strings();
    read_global_string(n, "default", 40);
    load_stat_names();
    StrArray elements;
    load_element_names(elements);
    global_strings.clear();
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genNumElements, 20}});
    // Global strings: entry n at byte 11 n, a length byte and the text.
    std::string stt(11 * 200, '\0');
    const std::pair<int, const char*> entries[] = {{0, "Health"}, {1, "Mana"}, {2, "Beasts"}, {17, "Fire"}, {174, "Luck"}};
    for (const auto& [entry, text] : entries) {
        stt[11 * entry] = static_cast<char>(std::char_traits<char>::length(text));
        stt.replace(11 * entry + 1, std::char_traits<char>::length(text), text);
    }
    IntArray words(0, 39);
    const std::string map_name = "Green Valley";
    words[0] = int(map_name.size());
    for (size_t i = 0; i < map_name.size(); ++i) words[1 + int(i)] = map_name[i];
    storerecord_file(words, lumpbase + ".mn", 40, 1);
    RecordBytes shops(40, 2);
    shops.word(1, 0, 4);
    shops.text(1, 2, "Shop");
    RecordBytes songs(32, 2);
    songs.word(1, 0, 5);
    songs.text(1, 2, "Theme");
    RecordBytes sounds(34, 2);
    sounds.word(1, 0, 4);
    sounds.text(1, 2, "Beep");
    seeds.add("names", fuzz_join_parts({fuzz_words({1}), fuzz_gen_words(), fuzz_binsize_bytes(), stt,
                                        fuzz_read_file(lumpbase + ".mn"), shops.bytes, songs.bytes, sounds.bytes, ""}));
    fuzz_reset();
}
