// harmtiles.cpp
#include "field/harmtiles.h"

#include <algorithm>

#include "field/currentmap.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/tilelookup.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"

namespace {

// Applies a harm tile to the walker that has just stepped on it. harm_tile_step finds the walker's
// tile through its trail point, picks the heroes to hurt, and leaves the flash and the death in
// harm_tile_flash and party_died for the game loop to act on.
void hurt(int32_t slot) {
    if (slot < 0 || slot > kLastPartySlot) return;
    int32_t& hp = herostate[size_t(slot)].cur[kStatHP];
    // Worked out in 64 bits so that extreme values cannot overflow: 5 HP less 9 is -4 and becomes
    // 0, while a negative damage adds HP.
    const int64_t left = int64_t(hp) - gmap[gmapHarmDamage];
    hp = int32_t(std::clamp<int64_t>(left, 0, INT32_MAX));
}

}  // namespace

void harm_tile_step(int32_t walker) {
    if (walker < 0 || walker >= kHeroWalkers) return;
    const size_t point = size_t(walker) * kTrailRankSpacing;
    if (!(wall_bits_at(tile_of_pixel(trail.catx[point]), tile_of_pixel(trail.caty[point])) & kWallHarmTile)) return;

    if (walker == 0 && !readbit(gen, genBits, genbitCaterpillarParty)) {
        if (readbit(gen, genBits2, genbit2HarmHurtsParty)) {
            for (int s = 0; s < kActiveSlots; ++s)
                if (hero[size_t(s)] > 0) hurt(s);
        } else {
            // Not slot 0 itself: a text box may have taken that hero away and
            // left the leader in slot 1.
            hurt(nth_hero_slot(0));
        }
    } else {
        hurt(nth_hero_slot(walker));
    }
    if (gmap[gmapHarmFlash] != 0) harm_tile_flash = true;
    party_died = party_wiped_out() ? -1 : 0;
}
