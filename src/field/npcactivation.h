// npcactivation.h - using an NPC: the one the use key addresses, and what
// happens when it is used, touched, stepped on or a script uses it
#pragma once
#include <cstdint>

// Why usenpc runs.
constexpr int32_t kUseByKey = 0;
constexpr int32_t kUseByTouch = 1;  // touch or step-on
constexpr int32_t kUseByScript = 2;

// The instance on the tile ahead of the leader, or walking onto it; one
// just leaving it is turned back onto it. -1 when there is none.
int32_t find_npc_ahead();

// Activation of instance n: its item, its turn towards the leader, its
// one-time tag, its script, its vehicle and its text box. Nothing for an
// instance outside 0..299, an empty slot or one whose definition is
// missing; an instance that is not usable answers only to scripts.
void usenpc(int32_t cause, int32_t n);
