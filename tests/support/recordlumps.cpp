// recordlumps.cpp
#include "support/recordlumps.h"

#include <bit>
#include <cstdint>

#include "gamedata/binsize.h"

namespace {

// The two sizes describe one record and must agree: 40 words of 2 bytes are 80 bytes.
constexpr int kAttackOldWords = 40;
constexpr int kAttackOldBytes = 80;

// A negative size asks for the stored one. 0 is kept as a real size, which AttackLumps::write
// relies on to leave out "attack.bin".
int stored_or(int record_bytes, int index) { return record_bytes >= 0 ? record_bytes : getbinsize(index); }

// 0 is not a default: it stores length 0 even when characters follow.
int length_or(int length, const std::string& text) { return length >= 0 ? length : int(text.size()); }

// Reading past the end gives 0, which fills the high byte of the last word when a text has an odd
// length. The cast keeps characters above 127 from turning negative.
uint8_t char_at(const std::string& text, size_t i) { return i < text.size() ? uint8_t(text[i]) : 0; }

}  // namespace

void word_string(RecordBytes& r, int record, int w, const std::string& text, int gap, int length) {
    r.word(record, w, length_or(length, text));
    // The gap moves the characters but not the length: with w 24 and gap 1 the first one goes to
    // word 26, and word 25 is left untouched.
    for (size_t i = 0; i < text.size(); ++i) r.word(record, w + 1 + gap + int(i), uint8_t(text[i]));
}

void packed_string(RecordBytes& r, int record, int w, const std::string& text, int length) {
    r.word(record, w, length_or(length, text));
    // "abc" becomes two words, 0x6261 and 0x0063.
    for (size_t i = 0; i < text.size(); i += 2)
        r.word(record, w + 1 + int(i / 2), char_at(text, i) | char_at(text, i + 1) << 8);
}

void set_record_bit(RecordBytes& r, int record, int w, int b) {
    // Words are stored low byte first, so bit 21 based at word 3 is in word 4, byte 8, under mask
    // 1 << 5.
    const int offset = 2 * (w + b / 16) + (b % 16) / 8;
    const size_t at = size_t(record) * size_t(r.record_bytes) + size_t(offset);
    // The old byte is read back and combined, so bits set earlier in it survive.
    r.byte(record, offset, uint8_t(r.bytes.at(at)) | 1 << (b % 8));
}

void float_words(RecordBytes& r, int record, int w, float value) { r.float_at(record, 2 * w, value); }

AttackLumps::AttackLumps(int count, int bin_record_bytes)
    : dt6(kAttackOldBytes, count), bin(stored_or(bin_record_bytes, binATTACK), count) {}

void AttackLumps::word(int attack, int raw_word, int value) {
    if (raw_word < kAttackOldWords)
        dt6.word(attack, raw_word, value);
    else
        bin.word(attack, raw_word - kAttackOldWords, value);
}

void AttackLumps::bit(int attack, int raw_word, int b) {
    // The word is worked out before the lump is chosen, so a bit set may cross the boundary: bit
    // 16 based at raw word 39 is bit 0 of word 0 in bin.
    const int w = raw_word + b / 16;
    if (w < kAttackOldWords)
        set_record_bit(dt6, attack, w, b % 16);
    else
        set_record_bit(bin, attack, w - kAttackOldWords, b % 16);
}

void AttackLumps::float_at_word(int attack, int raw_word, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    // Both halves go through word(), so a float at raw word 39 is split between the two lumps.
    word(attack, raw_word, int(bits & 0xFFFF));
    word(attack, raw_word + 1, int(bits >> 16));
}

void AttackLumps::name(int attack, const std::string& text, int length) { word_string(dt6, attack, 24, text, 1, length); }

void AttackLumps::write(const TestGame& game) const {
    dt6.write(game.lump(".dt6"));
    if (bin.record_bytes > 0) bin.write(game.folder + "attack.bin");
}

RecordBytes enemy_records(int count, int record_bytes) { return RecordBytes(stored_or(record_bytes, binDT1), count); }
RecordBytes item_records(int count, int record_bytes) { return RecordBytes(stored_or(record_bytes, binITM), count); }
void write_enemies(const TestGame& game, const RecordBytes& r) { r.write(game.lump(".dt1")); }
void write_items(const TestGame& game, const RecordBytes& r) { r.write(game.lump(".itm")); }

void GlobalStringsLump::entry(int n, const std::string& text, int length) {
    const size_t at = 11 * size_t(n);
    // Growing comes first because both writes below need their positions to exist. Entry 2 with
    // "abc" starts at byte 22 and needs 26 bytes.
    grow_to(at + 1 + text.size());
    bytes[at] = static_cast<char>(length_or(length, text));
    // As many bytes are replaced as are put in, so later entries are overwritten rather than
    // shifted.
    bytes.replace(at + 1, text.size(), text);
}

void GlobalStringsLump::write(const TestGame& game) const { write_test_file(game.lump(".stt"), bytes); }

RecordBytes map_name_records(int count) { return RecordBytes(80, count); }

void map_name(RecordBytes& r, int map, const std::string& text, int length) {
    r.byte(map, 0, length_or(length, text));
    r.text(map, 1, text);
}

void write_map_names(const TestGame& game, const RecordBytes& r) { r.write(game.lump(".mn")); }

RecordBytes shop_records(int count) { return RecordBytes(40, count); }
void write_shops(const TestGame& game, const RecordBytes& r) { r.write(game.lump(".sho")); }

RecordBytes song_name_records(int count, int record_bytes) {
    // The default comes from curbinsize, not from getbinsize as in stored_or.
    return RecordBytes(record_bytes >= 0 ? record_bytes : curbinsize(binSONGDATA), count);
}
RecordBytes sfx_name_records(int count, int record_bytes) {
    return RecordBytes(record_bytes >= 0 ? record_bytes : curbinsize(binSFXDATA), count);
}
void write_song_names(const TestGame& game, const RecordBytes& r) { r.write(game.folder + "songdata.bin"); }
void write_sfx_names(const TestGame& game, const RecordBytes& r) { r.write(game.folder + "sfxdata.bin"); }
