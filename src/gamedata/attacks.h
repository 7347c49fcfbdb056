// attacks.h - attack definitions: each attack is stored in two halves, its
// first 40 words in the ".dt6" lump and the rest in "attack.bin", joined
// into one raw word buffer and decoded into an AttackData
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"
#include "gamedata/herodefs.h"

constexpr int kAttackOldWords = 40;    // the ".dt6" half: raw words 0..39
constexpr int kAttackBits = 114;
constexpr int kAttackElements = 64;

// One attack that this attack may go on to (or be replaced by).
struct AttackChain {
    int32_t atk_id = 0;  // attack + 1, 0 none
    int32_t rate = 0;
    int32_t mode = 0;
    int32_t val1 = 0;
    int32_t val2 = 0;
    bool must_know = false;
    bool no_delay = false;
    bool nonblocking = false;
    bool dont_retarget = false;
};

// How the attack fails against a target's multiplier for one element.
struct AttackElementFailCond {
    int32_t type = 0;  // 0 never fails
    float value = 0.0f;
};

// An item the attack uses up.
struct AttackItemCost {
    int32_t id = 0;  // item + 1, 0 none
    int32_t number = 0;
};

// A tag the attack sets.
struct AttackTagSet {
    int32_t tag = 0;
    int32_t when = 0;  // the stage it is set at
    int32_t tagcheck = 0;
};

// Indices into AttackData::bits.
enum AttackBit : int {
    atkbitElement = 0,            // 0..63: the attack is of that element
    atkbitNoTargetEnemy = 64,     // 64..71: may not target enemy slot i
    atkbitNoTargetHero = 72,      // 72..75: may not target hero slot i
    atkbitNoRandomHits = 76,
    atkbitEraseRewards = 77,
    atkbitShowDamageOnly = 78,
    atkbitStoreTarget = 79,
    atkbitDeleteStoredTargets = 80,
    atkbitAutomaticTarget = 81,
    atkbitShowName = 82,
    atkbitNoDamageText = 83,
    atkbitResetTargetStat = 84,
    atkbitAllowExceedMax = 85,
    atkbitDamageMP = 87,
    atkbitNoRandomness = 88,
    atkbitZeroDamageOK = 89,
    atkbitCausesFlight = 90,
    atkbitWinAtOnce = 91,
    atkbitEscapeAtOnce = 92,
    atkbitAffectedByMute = 93,
    atkbitFailVsPoisoned = 94,
    atkbitFailVsRegen = 95,
    atkbitFailVsStunned = 96,
    atkbitFailVsMuted = 97,
    atkbitPercentIsAmount = 98,
    atkbitDisableWhenUnusable = 99,
    atkbitChainOnlyOnEffect = 100,
    atkbitCurePoison = 101,
    atkbitCureRegen = 102,
    atkbitCureStun = 103,
    atkbitCureMute = 104,
    atkbitCancelTargetAction = 105,
    atkbitUncancellable = 106,
    atkbitNoSpawnOnHit = 107,
    atkbitNoSpawnOnDeath = 108,
    atkbitOnlyWhenUsable = 109,
    atkbitCheckCostsAtStart = 110,
    atkbitNoFlinch = 111,
    atkbitLimitToStatRange = 112,
    atkbitNonblocking = 113,      // does not block other actions
};

// The decoded attack. The raw word each field comes from is in its comment.
struct AttackData {
    int32_t id = 0;
    std::string name;         // length at 24, characters from 26, at most 10
    std::string description;  // packed from 73, at most 38
    int32_t picture = 0;      // 0
    int32_t pal = 0;          // 1
    bool has_weapon_picture = false;  // 313 > 0
    int32_t weapon_picture = -1;      // 313 - 1
    int32_t weapon_pal = -1;          // 314
    std::array<HandPoint, 2> weapon_handle{};  // 315..318, only with a weapon picture
    int32_t anim_pattern = 0;     // 2
    int32_t target_class = 0;     // 3
    int32_t target_setting = 0;   // 4
    int32_t damage_formula = 0;   // 5
    int32_t aim_formula = 0;      // 6
    int32_t base_stat = 0;        // 7
    int32_t defence_stat = 0;     // 58: 0 the default, else the target's stat + 1
    int32_t mp_cost = 0;          // 8
    int32_t hp_cost = 0;          // 9
    int32_t money_cost = 0;       // 10
    int32_t extra_damage = 0;     // 11: percent
    int32_t attacker_anim = 0;    // 14
    int32_t attack_anim = 0;      // 15
    int32_t attack_delay = 0;     // 16: ticks before it acts
    int32_t turn_delay = 0;       // 319
    int32_t hits = 0;             // 17
    int32_t targ_stat = 0;        // 18
    int32_t prefer_targ = 0;      // 19: the preferred-target rule
    int32_t prefer_targ_stat = 0; // 100: 0 the target stat, else stat + 1
    int32_t caption_time = 0;     // 36
    std::string caption;          // packed from 37, at most 38
    int32_t caption_delay = 0;    // 57
    std::array<AttackTagSet, 2> tagset{};       // 59..61, 62..64
    std::array<AttackItemCost, 3> item{};       // 93/94, 95/96, 97/98
    std::array<AttackElementFailCond, kAttackElements> elemental_fail_conds{};
    int32_t sound_effect = 0;     // 99: sound + 1
    AttackChain chain;            // 12, 13, 101, 102, 103; bits of 104
    AttackChain elsechain;        // 105, 107, 106, 108, 109; bits of 110
    AttackChain insteadchain;     // 111, 113, 112, 114, 115; bits of 116
    int32_t learn_sound_effect = 0;  // 117: sound + 1
    int32_t transmog_enemy = 0;      // 118: enemy + 1
    int32_t transmog_hp = 0;         // 119
    int32_t transmog_stats = 0;      // 120
    bool cure_instead = false;       // bits 0..4 from word 20
    bool divide_spread = false;
    bool absorb_damage = false;
    bool unreversable_picture = false;
    bool can_steal_item = false;
    std::array<bool, kAttackBits> bits{};  // AttackBit
};

// Raw words 0..39 from ".dt6" record n (a missing lump reads zeros, logged
// by the record layer). True when the record was read.
bool LoadOldAttackData(IntArray& buf, int n);
void SaveOldAttackData(const IntArray& buf, int n);
// getbinsize(binATTACK) / 2 words of "attack.bin" record n into elements
// 0.. of buf; nothing when that size is 0.
bool LoadNewAttackData(IntArray& buf, int n);
void SaveNewAttackData(const IntArray& buf, int n);
// Both halves: raw words 0..39 and 40 onward. The buffer is made
// binsize_ubound(binATTACK) + 41 words long and zeroed first.
void LoadAttackRecord(IntArray& raw, int n);
// Raw words 0..39 to ".dt6", then the stored size of "attack.bin" from word 40.
void SaveAttackRecord(const IntArray& raw, int n);
// Loads and decodes attack n; id = n.
void LoadAttackData(AttackData& attack, int n);
// Every field from the raw buffer. Element bits beyond the game's element
// count, the weapon handles without a weapon picture and the value of a
// fail condition of type 0 (old data) keep what they held.
void decode_attack_record(const IntArray& raw, AttackData& attack);

// Type, then the float's low and high halves, at words index..index + 2.
void encode_fail_condition(const AttackElementFailCond& cond, IntArray& raw, int index);
// Element i's condition in older data, from its bit 21 + i counted from
// word 20: {3, 1.0} for i < 8, {5, 1.0} for i < 16 when set, else type 0
// (the value is left as it was).
void old_fail_condition(AttackElementFailCond& cond, const IntArray& raw, int element);
