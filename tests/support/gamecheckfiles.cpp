// gamecheckfiles.cpp
#include "support/gamecheckfiles.h"

#include "foundation/gamestate.h"
#include "support/lumpbuilder.h"
#include "support/tempdir.h"

// Builds the script package and the password data that tests feed to the game's readers. The
// package is made of lump entries joined in order, "vl" first, with its header text coming from
// one of two builders. The password writers work directly on the global gen, each setting the
// version word and then storing the shifted characters in its own layout: one per word, two per
// word, or as scattered bits. They share one shift helper that wraps within a byte, so 65 shifted
// by 200 is stored as 9.
std::string vl_header_new(const std::string& compiler, int32_t package_format, const std::string& plotscr,
                          int32_t script_format, int32_t max_function) {
    return "Vellumscript\n" + compiler + "," + std::to_string(package_format) + "," + plotscr + "," +
           std::to_string(script_format) + "," + std::to_string(max_function) + "\n";
}

std::string vl_header_old(uint8_t version, const std::string& text) {
    return std::string("Vellumscript") + static_cast<char>(version) + "-" + text + "\n";
}

std::string write_test_vlp(const std::string& path, const std::string& vl,
                           const std::vector<std::pair<std::string, std::string>>& lumps) {
    std::string bytes = lump_entry("vl", vl);
    for (const auto& [name, data] : lumps) bytes += lump_entry(name, data);
    write_test_file(path, bytes);
    return path;
}

namespace {

// Characters shifted up, wrapping within 0..255: what the decoders shift down.
int32_t shifted(unsigned char c, int32_t shift) { return ((int32_t(c) + shift) % 256 + 256) % 256; }

}  // namespace

void store_password_oldest(const std::string& text, int32_t shift) {
    gen[genPassVersion] = 0;
    gen[genPW1Offset] = shift;
    gen[genPW1Length] = int32_t(text.size());
    // One character per word from word 5, so the text's length decides how many words are
    // overwritten.
    for (size_t i = 0; i < text.size(); ++i) gen[5 + int(i)] = shifted(static_cast<unsigned char>(text[i]), shift);
}

void store_password_pw3(const std::string& text, int32_t shift) {
    gen[genPassVersion] = 256;
    gen[genPW3Rot] = shift;
    // 17 bytes from byte 14 (words 7..15), padded with codes below 32.
    std::string bytes(17, '\0');
    // Text beyond 17 characters is cut off. Padding is shifted like the text, so it falls below 32
    // only once the shift is undone.
    for (size_t i = 0; i < 17; ++i)
        bytes[i] = static_cast<char>(i < text.size() ? shifted(static_cast<unsigned char>(text[i]), shift)
                                                     : shifted(static_cast<unsigned char>(i % 31), shift));
    for (int w = 7; w <= 15; ++w) gen[w] = 0;
    for (size_t i = 0; i < 17; ++i) {
        const int byte_at = 14 + int(i);
        const int w = byte_at / 2;
        const int32_t b = static_cast<uint8_t>(bytes[i]);
        // Even bytes fill the low half of a word and odd ones the high half: bytes 14 and 15 share
        // word 7, and byte 30 is the low half of word 15.
        gen[w] = (byte_at % 2) ? (gen[w] & 0xFF) | (b << 8) : (gen[w] & 0xFF00) | b;
    }
}

// Needs a position for each bit, eight per character, and they must differ or a later bit
// overwrites an earlier one.
void store_password_pw2(const std::string& text, int32_t shift, const std::vector<int32_t>& positions) {
    gen[genPassVersion] = 0;
    gen[genPW2Offset] = shift;
    const int bits = int(text.size()) * 8;
    // Holds the last bit's index, not the count: three characters store 23, and an empty text
    // stores -1.
    gen[genPW2Length] = bits - 1;
    for (int i = 0; i < bits; ++i) {
        const int32_t c = shifted(static_cast<unsigned char>(text[size_t(i / 8)]), shift);
        // Bits run from the lowest up, so i = 10 is bit 2 of the second character.
        const bool bit = (c >> (i % 8)) & 1;
        const int32_t pos = positions[size_t(i)];
        gen[genPW2Positions + i] = pos;
        // Sixteen positions to a word: position 37 is bit 5 of the third word.
        const int w = genPW2Bits + pos / 16;
        if (bit) gen[w] |= 1 << (pos % 16);
        else gen[w] &= ~(1 << (pos % 16));
    }
}
