// passwords.cpp
#include "gamedata/passwords.h"

#include <algorithm>

#include "foundation/bitsets.h"
#include "foundation/bytepacking.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "foundation/randomgen.h"
#include "foundation/textutil.h"

namespace {

constexpr uint32_t kHashMultiplier = 31;  // fixed for good: games store hashes made with them
constexpr uint32_t kByteMultiplier = 7;
constexpr int32_t kHashMarker = 512;
constexpr int kFillerOffset = 14;   // bytes 14..30 of gen: words 7..15
constexpr int kFillerBytes = 17;
constexpr int kPW2Bits = 11;        // words of the PW2 bit set
constexpr int kCandidateLetters = 25;  // "a" to "y"
constexpr int kRandomTries = 4096;     // random candidates before the full scan

int32_t word(int index) { return index >= gen.lbound() && index <= gen.ubound() ? gen[index] : 0; }

// The four-letter candidate of index n (0..25^4 - 1), letters a..y.
std::string candidate(int32_t n) {
    std::string text(4, 'a');
    for (int i = 3; i >= 0; --i) {
        text[size_t(i)] = char('a' + n % kCandidateLetters);
        n /= kCandidateLetters;
    }
    return text;
}

}  // namespace

int32_t password_hash(const std::string& text) {
    if (text.empty()) return 0;
    uint32_t v = 0;
    for (unsigned char c : text) v = (v * kHashMultiplier + c * kByteMultiplier) & 0xFFFF;
    return int32_t(v & 0x1FF) + kHashMarker;
}

void store_password_hash(const std::string& text) {
    gen[genPassVersion] = kPasswordHashed;
    gen[genPW4Hash] = password_hash(text);
    std::string filler(kFillerBytes, '\0');
    if (!text.empty())
        for (char& c : filler) c = static_cast<char>(rand_below(254));
    gen[genPW3Rot] = 0;
    str_to_words(filler, gen, kFillerOffset);
}

std::string decode_password_oldest() {
    std::string out;
    for (int i = 1; i <= word(genPW1Length); ++i) {
        const int32_t v = word(4 + i);
        if (v >= 0 && v <= 255) out += static_cast<char>(wrap_add(v, 0, 255, -word(genPW1Offset)));
    }
    return out;
}

std::string decode_password_pw2() {
    IntArray bits(0, kPW2Bits - 1);
    for (int i = 0; i <= word(genPW2Length) && i < kPW2Bits * 16; ++i)
        // Bit i of the password is kept at the position word 200 + i names.
        setbit(bits, 0, i, readbit(gen, genPW2Bits, word(genPW2Positions + i)) ? 1 : 0);
    std::string text(20, '\0');
    words_to_str(bits, 0, text);
    const int32_t length = (word(genPW2Length) + 1) / 8;
    text.resize(size_t(std::clamp(length, 0, 20)));
    return shift_char_codes(text, -word(genPW2Offset));
}

std::string decode_password_pw3() {
    std::string text(kFillerBytes, '\0');
    words_to_str(gen, kFillerOffset, text);
    const std::string shifted = shift_char_codes(text, -word(genPW3Rot));
    std::string out;
    for (char c : shifted)
        if (static_cast<unsigned char>(c) >= 32) out += c;
    return out;
}

int check_password(const std::string& typed) {
    const int32_t form = word(genPassVersion);
    if (form > kPasswordHashed) return 0;
    if (form == kPasswordHashed) return password_hash(typed) == word(genPW4Hash) ? -1 : 0;
    const std::string stored = form == kPasswordPW3         ? decode_password_pw3()
                               : word(genVersion) < 3       ? decode_password_oldest()
                                                            : decode_password_pw2();
    return typed == stored ? -1 : 0;
}

std::string describe_password() {
    const int32_t form = word(genPassVersion);
    if (form == kPasswordHashed) return "Random password: " + password_from_hash(word(genPW4Hash));
    if (form == kPasswordPW3) return decode_password_pw3();
    return word(genVersion) < 3 ? decode_password_oldest() : decode_password_pw2();
}

std::string password_from_hash(int32_t h) {
    if (h == 0) return "";
    if (h < kHashMarker || h > 2 * kHashMarker - 1) return "<invalid password hash " + std::to_string(h) + ">";
    // Random candidates first, as the editor shows a different one each time;
    // then every candidate in turn, which reaches every hash in the range.
    for (int i = 0; i < kRandomTries; ++i) {
        std::string text(4, 'a');
        for (char& c : text) c = char('a' + rand_below(kCandidateLetters));
        if (password_hash(text) == h) return text;
    }
    for (int32_t n = 0; n < kCandidateLetters * kCandidateLetters * kCandidateLetters * kCandidateLetters; ++n)
        if (password_hash(candidate(n)) == h) return candidate(n);
    return "<invalid password hash " + std::to_string(h) + ">";
}
