// textboxes.cpp
#include "gamedata/textboxes.h"

#include <algorithm>

#include "foundation/boundedarray.h"
#include "foundation/bytepacking.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/curves.h"
#include "gamedata/lumpnames.h"

namespace {

// Byte offsets and word numbers of the ".say" record.
constexpr int kConditionalsAt = 305;  // 21 words at odd offsets
// The 21 words from byte 305 end at byte 346, so byte 347 belongs to no field.
constexpr int kFlagsAt = 348;
constexpr int kChoiceAt = 349;        // choice i at 349 + 18 * i, its tag word 182 + 9 * i
constexpr int kChoiceStride = 18;
// Word 182 is byte 364, directly after the 15 text bytes of choice 0 at 349 to 363. The stride of
// 18 covers text, tag and one spare byte.
constexpr int kChoiceTagWord = 182;
constexpr int kMenuTagWord = 192;
constexpr int kVerticalOffsetWord = 193;  // then shrink, text colour, box style, backdrop, music
// This is the last word of a 400-byte record; the portrait and sound words from 200 on need a
// longer one.
constexpr int kMenuWord = 199;
constexpr int kPortraitTypeWord = 200;    // then id, palette, x, y
constexpr int kSoundEffectWord = 205;

// The 64-bit ends let limits such as count + 1 be formed without overflow.
struct Range {
    int64_t lo, hi;
};

// The limits are functions, not constants, because they are read at each load and so follow the
// game's current values.
Range tags() { return {-int64_t(max_tag()), max_tag()}; }
int64_t count(int word) { return gen[word]; }
Range boxes() { return {-32767, count(genMaxTextbox)}; }
Range battles() { return {0, count(genMaxFormation)}; }
// The upper end is one past the last shop number because positive values hold shop + 1.
Range shops() { return {-32000, count(genMaxShop) + 1}; }
Range heroes() { return {-99, 99}; }
Range gold() { return {-32000, 32000}; }
Range doors() { return {0, 199}; }
// With 50 as the last item number, 51 gives item 50 and -51 takes it.
Range items() { return {-(count(genMaxItem) + 1), count(genMaxItem) + 1}; }

// The conditional words in file order: the field each fills and its clamp.
struct Conditional {
    int32_t TextBox::*field;
    Range (*range)();
};
constexpr Conditional kConditionals[] = {
    {&TextBox::instead_tag, tags}, {&TextBox::instead, boxes},     {&TextBox::settag_tag, tags},
    {&TextBox::settag1, tags},     {&TextBox::settag2, tags},      {&TextBox::battle_tag, tags},
    {&TextBox::battle, battles},   {&TextBox::shop_tag, tags},     {&TextBox::shop, shops},
    {&TextBox::hero_tag, tags},    {&TextBox::hero_addrem, heroes}, {&TextBox::after_tag, tags},
    {&TextBox::after, boxes},      {&TextBox::money_tag, tags},    {&TextBox::money, gold},
    {&TextBox::door_tag, tags},    {&TextBox::door, doors},        {&TextBox::item_tag, tags},
    {&TextBox::item, items},       {&TextBox::hero_swap, heroes},  {&TextBox::hero_lock, heroes},
};

// The words copied as they are, by word number.
struct PlainWord {
    int word;
    int32_t TextBox::*field;
};
constexpr PlainWord kPlainWords[] = {
    {kVerticalOffsetWord, &TextBox::vertical_offset},
    {kVerticalOffsetWord + 1, &TextBox::shrink},
    {kVerticalOffsetWord + 2, &TextBox::textcolor},
    {kVerticalOffsetWord + 3, &TextBox::boxstyle},
    {kVerticalOffsetWord + 4, &TextBox::backdrop},
    {kVerticalOffsetWord + 5, &TextBox::music},
    {kPortraitTypeWord, &TextBox::portrait_type},
    {kPortraitTypeWord + 1, &TextBox::portrait_id},
    {kPortraitTypeWord + 2, &TextBox::portrait_pal},
    {kPortraitTypeWord + 3, &TextBox::portrait_x},
    {kPortraitTypeWord + 4, &TextBox::portrait_y},
    {kSoundEffectWord, &TextBox::sound_effect},
};

// The position in this table is the bit number, so an entry put in the middle would shift the
// meaning of every later bit in stored records.
constexpr bool TextBox::*kFlags[] = {
    &TextBox::choice_enabled, &TextBox::no_box,           &TextBox::see_through,    &TextBox::restore_music,
    &TextBox::portrait_box,   &TextBox::stop_sound_after, &TextBox::backdrop_trans,
};

int32_t clamp_to(int64_t value, Range r) { return int32_t(limit_longint(value, r.lo, r.hi)); }

std::string say_lump() { return lump_path_anycase(lumpbase + ".say"); }

// The general value is the last box number, not a count, so it is itself valid.
bool valid_box(int n) { return n >= 0 && n <= gen[genMaxTextbox]; }

// A record buffer that holds a record of the stored or the current size.
IntArray record_buffer() { return IntArray(0, binsize_ubound(binSAY)); }

// The record's bytes; what lies past the buffer reads 0 and is not written.
bool in_buffer(const IntArray& buf, int byte) { return byte >= 0 && byte / 2 <= buf.ubound(); }
// Each buffer word holds two bytes, which is why the bound is tested on byte / 2.
int byte_at(const IntArray& buf, int byte) { return in_buffer(buf, byte) ? peek8bit(buf, byte) : 0; }
void set_byte(IntArray& buf, int byte, int value) {
    if (in_buffer(buf, byte)) poke8bit(buf, byte, value & 0xFF);
}
// A signed 16-bit little-endian value at any byte offset.
int32_t word_at(const IntArray& buf, int byte) { return int16_t(uint16_t(byte_at(buf, byte) | byte_at(buf, byte + 1) << 8)); }
// Going byte by byte allows odd offsets, where a value spans two buffer words. -1 is stored as FF
// FF and word_at reads it back as -1.
void set_word_at(IntArray& buf, int byte, int32_t value) {
    set_byte(buf, byte, int(uint32_t(value) & 0xFF));
    set_byte(buf, byte + 1, int((uint32_t(value) >> 8) & 0xFF));
}
int32_t word(const IntArray& buf, int w) { return w <= buf.ubound() ? buf[w] : 0; }

// A zero-padded text field: its bytes without the trailing zeros.
std::string text_at(const IntArray& buf, int byte, int width) {
    std::string text(size_t(width), '\0');
    for (int i = 0; i < width; ++i) text[size_t(i)] = char(byte_at(buf, byte + i));
    // Only zeros at the end are dropped; a zero between other bytes stays in the text.
    const size_t end = text.find_last_not_of('\0');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
// Longer texts are cut at width, and shorter ones are filled with zeros so that text_at finds
// their end.
void set_text_at(IntArray& buf, int byte, int width, const std::string& text) {
    for (int i = 0; i < width; ++i)
        set_byte(buf, byte + i, size_t(i) < text.size() ? static_cast<unsigned char>(text[size_t(i)]) : 0);
}

}  // namespace

void ClearTextBox(TextBox& box) { box = TextBox{}; }

void LoadTextBox(TextBox& box, int n) {
    if (!valid_box(n)) {
        debug("LoadTextBox: invalid record: " + std::to_string(n));
        // The call repeats at most once, since box 0 takes the other branch if it is invalid.
        if (n != 0)
            LoadTextBox(box, 0);
        else
            ClearTextBox(box);  // box 0 itself is not valid: nothing stale stays
        return;
    }
    IntArray buf = record_buffer();
    // The length is passed in words, so a stored size of 400 bytes means 200 words.
    loadrecord_file(buf, say_lump(), getbinsize(binSAY) / 2, n, true);

    for (int i = 0; i < kTextBoxLines; ++i)
        box.text[size_t(i)] = text_at(buf, kTextBoxLineBytes * i, kTextBoxLineBytes);
    // Entry k lies at byte 305 + 2 * k, so the table's order is the record's layout: instead,
    // entry 1, is at 307. Load and save share the table and stay in step.
    for (size_t k = 0; k < std::size(kConditionals); ++k) {
        const Conditional& c = kConditionals[k];
        box.*c.field = clamp_to(word_at(buf, kConditionalsAt + 2 * int(k)), c.range());
    }
    box.menu_tag = clamp_to(word(buf, kMenuTagWord), tags());
    box.menu = clamp_to(word(buf, kMenuWord), {0, count(genMaxMenu)});
    const int flags = byte_at(buf, kFlagsAt);
    // A flag byte of 9 sets bits 0 and 3: choice_enabled and restore_music.
    for (size_t b = 0; b < std::size(kFlags); ++b) box.*kFlags[b] = (flags >> b) & 1;
    for (int i = 0; i < 2; ++i) {
        box.choice[size_t(i)] = text_at(buf, kChoiceAt + kChoiceStride * i, kTextBoxChoiceBytes);
        box.choice_tag[size_t(i)] = word(buf, kChoiceTagWord + 9 * i);
    }
    // These values are taken without a clamp, so whoever uses them must cope with numbers out of
    // range.
    for (const PlainWord& p : kPlainWords) box.*p.field = word(buf, p.word);
}

void SaveTextBox(const TextBox& box, int n) {
    if (!valid_box(n)) {
        debug("SaveTextBox: invalid record: " + std::to_string(n));
        return;
    }
    // The old record is not read first, so each stored field has to be put in below.
    IntArray buf = record_buffer();
    for (int i = 0; i < kTextBoxLines; ++i)
        set_text_at(buf, kTextBoxLineBytes * i, kTextBoxLineBytes, box.text[size_t(i)]);
    for (size_t k = 0; k < std::size(kConditionals); ++k)
        set_word_at(buf, kConditionalsAt + 2 * int(k), box.*kConditionals[k].field);
    int flags = 0;
    for (size_t b = 0; b < std::size(kFlags); ++b)
        if (box.*kFlags[b]) flags |= 1 << b;
    set_byte(buf, kFlagsAt, flags);
    for (int i = 0; i < 2; ++i) {
        set_text_at(buf, kChoiceAt + kChoiceStride * i, kTextBoxChoiceBytes, box.choice[size_t(i)]);
        set_word_at(buf, 2 * (kChoiceTagWord + 9 * i), box.choice_tag[size_t(i)]);
    }
    set_word_at(buf, 2 * kMenuTagWord, box.menu_tag);
    set_word_at(buf, 2 * kMenuWord, box.menu);
    // Word w starts at byte 2 * w, which turns the table's word numbers into the byte offsets
    // set_word_at expects.
    for (const PlainWord& p : kPlainWords) set_word_at(buf, 2 * p.word, box.*p.field);
    // Only the stored record size is written: a 400-byte game keeps 400-byte records.
    storerecord_file(buf, say_lump(), getbinsize(binSAY) / 2, n);
}

int textbox_height(const TextBox& box) {
    // The product is formed in 64 bits so that a huge shrink is limited instead of overflowing; a
    // shrink of 3 gives 76.
    if (box.shrink >= 0) return int(limit_longint(88 - 4 * int64_t(box.shrink), INT32_MIN, INT32_MAX));
    int last = -1;
    // The search runs up from the bottom and stops at the first line with something other than
    // spaces, so blank lines between texts still count.
    for (int i = kTextBoxLines - 1; i >= 0 && last < 0; --i)
        if (box.text[size_t(i)].find_first_not_of(' ') != std::string::npos) last = i;
    // A box without any text keeps the full height.
    if (last < 0) return 88;
    const int h = 10 * last + 20;
    if (h <= 24) return 16;
    if (h <= 31) return 32;
    return h;
}
