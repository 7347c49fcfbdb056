// recordlumps.h - the definition and name lumps of a test game built byte by
// byte, apart from the program's writers: attacks (".dt6" and
// "attack.bin"), enemies (".dt1"), items (".itm"), global strings (".stt"),
// map names (".mn"), shops (".sho") and the song and sound-effect names
// ("songdata.bin", "sfxdata.bin"), each in the record size the game stores
// (the current sizes or an old game's) unless one is given.
#pragma once
#include <string>

#include "support/recordbytes.h"
#include "support/testgamewriter.h"

// Texts inside records: a length word at word w, then one character per
// word from w + 1 + gap, or two per word (low byte first) from w + 1. The
// length stored may differ from the text's (length -1: the text's).
void word_string(RecordBytes& r, int record, int w, const std::string& text, int gap = 0, int length = -1);
void packed_string(RecordBytes& r, int record, int w, const std::string& text, int length = -1);
// Sets bit b of the bit set based at word w (bit b mod 16 of word w + b / 16).
void set_record_bit(RecordBytes& r, int record, int w, int b);
// A float's bit pattern in words w (low half) and w + 1.
void float_words(RecordBytes& r, int record, int w, float value);

// Attacks, addressed by raw word: words 0..39 lie in ".dt6" (80-byte
// records), word 40 + k is word k of "attack.bin".
struct AttackLumps {
    RecordBytes dt6;
    RecordBytes bin;  // no "attack.bin" is written when its record size is 0
    // bin_record_bytes -1: the size the game stores.
    explicit AttackLumps(int count, int bin_record_bytes = -1);
    void word(int attack, int raw_word, int value);
    void bit(int attack, int raw_word, int b);
    void float_at_word(int attack, int raw_word, float value);
    void name(int attack, const std::string& text, int length = -1);  // length at 24, characters from 26
    void write(const TestGame& game) const;
};

// Enemies and items in the game's stored record size (or the one given).
RecordBytes enemy_records(int count, int record_bytes = -1);
RecordBytes item_records(int count, int record_bytes = -1);
void write_enemies(const TestGame& game, const RecordBytes& r);
void write_items(const TestGame& game, const RecordBytes& r);

// The global strings: entry n is a length byte at 11 * n, then the text
// (which may run over the following entries). The lump is as long as the
// last byte written, or longer when grown to a size.
struct GlobalStringsLump {
    std::string bytes;
    void entry(int n, const std::string& text, int length = -1);
    void grow_to(size_t size) { if (bytes.size() < size) bytes.resize(size, '\0'); }
    void write(const TestGame& game) const;
};

// 80-byte map-name records: a length byte, then the characters.
RecordBytes map_name_records(int count);
void map_name(RecordBytes& r, int map, const std::string& text, int length = -1);
void write_map_names(const TestGame& game, const RecordBytes& r);

// 40-byte shop records, the name a word string at word 0.
RecordBytes shop_records(int count);
void write_shops(const TestGame& game, const RecordBytes& r);

// Song and sound-effect names, a packed string at word 0 of records of this
// program's size (or the one given).
RecordBytes song_name_records(int count, int record_bytes = -1);
RecordBytes sfx_name_records(int count, int record_bytes = -1);
void write_song_names(const TestGame& game, const RecordBytes& r);
void write_sfx_names(const TestGame& game, const RecordBytes& r);
