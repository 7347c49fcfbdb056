// tags.cpp
#include "field/tags.h"

#include <algorithm>
#include <cstdlib>

#include "gamedata/curves.h"

// Stores tags as bits, sixteen to an array element, in two sets. set_tag and istag first pick the
// set and the bit through tag_set, then share write_tag_bit and read_bit with the versions that
// take a caller's own set. The sign stays on the bit number all the way, so a negated condition is
// resolved only at the final read or write. A TagMask collects bits beforehand and clears them in
// one pass, which fits only while max_tag() is what the mask recorded.
IntArray tags(0, kTagWords - 1);
IntArray onetime(0, kTagWords - 1);

namespace {

// The bit set and the signed bit number within it that tag t addresses
// when max_tag() is last.
bool addresses_tags(int64_t t, int64_t last, int64_t& bit) {
    const int64_t magnitude = std::llabs(t);
    if (magnitude <= last) {
        bit = t;
        return true;
    }
    // With last = 999, tag 1005 becomes one-time bit 5 and -1005 becomes -5. Tags 1000 and 1001
    // land on bits 0 and 1, which act as constants.
    bit = t < 0 ? -(magnitude - last - 1) : magnitude - last - 1;
    return false;
}

// |t| is taken in 64 bits: -2^31 has no 32-bit magnitude.
IntArray* tag_set(int64_t t, int64_t& bit) { return addresses_tags(t, max_tag(), bit) ? &tags : &onetime; }

// Element and mask of bit b (b >= 0) of a set, or false beyond it.
bool locate(const IntArray& set, int64_t b, size_t& element, int32_t& mask) {
    // Bit 37 is in element 2 under mask 32 (bit 5).
    const int64_t e = b / 16;
    if (e > int64_t(set.hi) - set.lo) return false;
    element = size_t(e);
    mask = int32_t(1) << (b % 16);
    return true;
}

void store_bit(IntArray& set, int64_t t, bool on) {
    const int64_t b = std::llabs(t);
    if (b < 2) return;
    size_t element;
    int32_t mask;
    if (!locate(set, b, element, mask)) return;
    if (on)
        set.items[element] |= mask;
    else
        set.items[element] &= ~mask;
}

void write_tag_bit(IntArray& set, int64_t t, int32_t value) {
    if (value == kApplyTagCondition) {
        // The sign of t is the value to store, and -1..1 name no tag to change.
        if (t >= 2 || t <= -2) store_bit(set, t, t > 0);
        return;
    }
    store_bit(set, t, value != 0);
}

int32_t read_bit(const IntArray& set, int64_t t, int32_t dflt) {
    if (t == 0) return dflt;
    if (t == 1) return 0;
    if (t == -1) return -1;
    size_t element;
    int32_t mask;
    if (!locate(set, std::llabs(t), element, mask)) return dflt;
    const bool on = (set.items[element] & mask) != 0;
    // A set bit satisfies a positive t and a clear bit a negative one: t = -5 with bit 5 off gives
    // -1.
    return (on != (t < 0)) ? -1 : 0;
}

}  // namespace

void set_tag_bit(IntArray& set, int32_t t, int32_t value) { write_tag_bit(set, t, value); }

int32_t read_tag_bit(const IntArray& set, int32_t t, int32_t dflt) { return read_bit(set, t, dflt); }

void set_tag(int32_t t, int32_t value) {
    int64_t bit;
    IntArray* set = tag_set(t, bit);
    write_tag_bit(*set, bit, value);
}

int32_t istag(int32_t t, int32_t dflt) {
    int64_t bit;
    const IntArray* set = tag_set(t, bit);
    return read_bit(*set, bit, dflt);
}

void clear_tags() {
    tags = IntArray(0, kTagWords - 1);
    onetime = IntArray(0, kTagWords - 1);
}

void tag_mask_reset(TagMask& mask) {
    mask.max_tag = max_tag();
    mask.tags.fill(0);
    mask.onetime.fill(0);
}

void tag_mask_add(TagMask& mask, int32_t t) {
    int64_t bit;
    const bool plain = addresses_tags(t, mask.max_tag, bit);
    const int64_t b = std::llabs(bit);
    // Bits that store_bit would refuse are left out of the mask too.
    if (b < 2 || b / 16 >= kTagWords) return;
    auto& words = plain ? mask.tags : mask.onetime;
    words[size_t(b / 16)] = uint16_t(words[size_t(b / 16)] | 1u << (b % 16));
}

void clear_masked_tags(const TagMask& mask) {
    const size_t plain = std::min(tags.items.size(), mask.tags.size());
    for (size_t i = 0; i < plain; ++i) tags.items[i] &= ~int32_t(mask.tags[i]);
    const size_t once = std::min(onetime.items.size(), mask.onetime.size());
    for (size_t i = 0; i < once; ++i) onetime.items[i] &= ~int32_t(mask.onetime[i]);
}
