// tags.h - the game's tags: numbered on/off flags kept as bit sets, and
// the rules by which a tag number or a tag condition reads and writes them
//
// Tag t with |t| up to max_tag() is bit |t| of tags; beyond, it is one-time
// tag |t| - (max_tag() + 1), a bit of onetime. As a condition, t > 1 means
// tag t is on, t < -1 that tag |t| is off; 0 is no condition (the caller's
// default), 1 never and -1 always. Bits 0 and 1 of either set are never stored.
#pragma once
#include <array>
#include <cstdint>

#include "foundation/boundedarray.h"

constexpr int kTagWords = 1001;  // elements 0..1000 of each set: bits 0..16015
constexpr int32_t kApplyTagCondition = 4444;  // the set_tag value that applies t as a condition

extern IntArray tags;     // 0..1000
extern IntArray onetime;  // 0..1000

// With the value 4444: t >= 2 turns tag t on, t <= -2 turns tag |t| off,
// -1..1 change nothing. Any other value: tag |t| := value != 0, when |t| >= 2.
void set_tag(int32_t t, int32_t value);
// -1 or 0: 0 gives dflt, 1 false, -1 true, else bit |t| (negated when t < 0);
// a bit beyond the set gives dflt.
int32_t istag(int32_t t, int32_t dflt);
// The same rules on one bit set. A bit beyond the set is not written.
void set_tag_bit(IntArray& set, int32_t t, int32_t value);
int32_t read_tag_bit(const IntArray& set, int32_t t, int32_t dflt);

// Every tag and one-time tag off.
void clear_tags();

// Tags to turn off together, as the bits set_tag(t, 0) would clear under
// the max_tag() the mask was built with: clearing a thousand words beats
// tens of thousands of single writes when a cache names many tags.
struct TagMask {
    int32_t max_tag = -1;  // what tag_mask_add assumed; rebuild the mask when it changes
    std::array<uint16_t, kTagWords> tags{};
    std::array<uint16_t, kTagWords> onetime{};
};
// Empties the mask for the current max_tag().
void tag_mask_reset(TagMask& mask);
void tag_mask_add(TagMask& mask, int32_t t);
void clear_masked_tags(const TagMask& mask);
