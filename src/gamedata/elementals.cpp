// elementals.cpp
#include "gamedata/elementals.h"

namespace {

constexpr int kItemBitsWord = 70;
constexpr int kEnemyBitsWord = 74;
constexpr int kOldElements = 8;        // elements with weak, strong and absorb bits
constexpr int kOldEnemyElements = 16;  // elements 8..15 of an enemy: one "weak" bit each
constexpr float kOldEnemyWeakness = 1.8f;

// Bit b of the set based at word w; words outside the record read as 0.
bool bit_in(const IntArray& buf, int w, int b) {
    const int at = w + b / 16;
    if (at < buf.lbound() || at > buf.ubound()) return false;
    return (buf[at] >> (b % 16)) & 1;
}

}  // namespace

float elemental_from_bits(bool weak, bool strong, bool absorb) {
    float m = 1.0f;
    if (weak) m *= 2.0f;
    if (strong) m *= 0.12f;
    if (absorb) m = -m;
    return m;
}

float item_elemental_from_bits(const IntArray& item, int element) {
    if (element < 0 || element >= kOldElements) return 1.0f;
    return elemental_from_bits(bit_in(item, kItemBitsWord, element), bit_in(item, kItemBitsWord, element + 8),
                               bit_in(item, kItemBitsWord, element + 16));
}

float enemy_elemental_from_bits(const IntArray& enemy, int element) {
    if (element < 0) return 1.0f;
    if (element < kOldElements)
        return elemental_from_bits(bit_in(enemy, kEnemyBitsWord, element), bit_in(enemy, kEnemyBitsWord, element + 8),
                                   bit_in(enemy, kEnemyBitsWord, element + 16));
    if (element < kOldEnemyElements) return bit_in(enemy, kEnemyBitsWord, element + 16) ? kOldEnemyWeakness : 1.0f;
    return 1.0f;
}
