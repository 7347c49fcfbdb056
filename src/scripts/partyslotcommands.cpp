// partyslotcommands.cpp
#include "scripts/partyslotcommands.h"

#include <cstddef>
#include <cstdint>

#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/numbers.h"
#include "gamedata/herodefs.h"
#include "gamedata/items.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

constexpr int32_t kLastLevelMP = kLevelMPSlots - 1;

int32_t arg(int i) { return script_args[size_t(i)]; }

bool party_slot(int32_t slot) { return slot >= 0 && slot <= kLastPartySlot; }

// The first slot holding hero id (id + 1 wrapping like the 32-bit value it
// is, so that the largest id names no hero); -1 if none.
int32_t slot_of_hero(int32_t id) { return find_hero_in_slots(int32_t(uint32_t(id) + 1u), 0, kLastPartySlot, 1); }

void default_weapon() {
    if (party_slot(arg(0))) script_command_result = herostate[size_t(arg(0))].def_wep - 1;
}

// The equipment place (1 weapon, 2..5 armour) the item takes when the
// slot's hero may equip it, else 0.
void equip_where() {
    const int32_t slot = arg(0), item = arg(1);
    if (!valid_item_id(item) || !valid_hero_party_slot(slot, 0)) return;
    ItemRecord record;
    loaditemdata(record, item);
    const int32_t h = hero[size_t(slot)] - 1;
    // The record's stored size bounds its bit set: a hero beyond it may not.
    if (h < 0 || kItemEquipBitsWord + h / 16 > record.ubound()) return;
    if (readbit(record, kItemEquipBitsWord, h)) script_command_result = record[kItemEquipSlotWord];
}

void room_in_active_party() { script_command_result = kActiveSlots - count_party_heroes(kActiveSlots - 1); }

void set_hero_lock(int value) {
    const int32_t slot = slot_of_hero(arg(0));
    if (slot > -1) setbit(hmask, 0, slot, value);
}
void lock_hero() { set_hero_lock(1); }
void unlock_hero() { set_hero_lock(0); }

void find_hero() { script_command_result = slot_of_hero(arg(0)); }

// Places are numbered from 1; below it is the weapon, above 5 the last armour.
void check_equipment() {
    if (!party_slot(arg(0))) return;
    const int64_t place = limit_longint(int64_t(arg(1)) - 1, 0, kEquipSlots - 1);
    script_command_result = eqstuff[size_t(arg(0))][size_t(place)] - 1;
}

void hero_by_slot() { script_command_result = party_slot(arg(0)) ? hero[size_t(arg(0))] - 1 : -1; }

bool level_mp_args() {
    return valid_hero_party_slot(arg(0), 0) && check_range_arg(arg(1), 0, kLastLevelMP, "mp level", "", true, 4);
}
void get_level_mp() {
    if (level_mp_args()) script_command_result = lmp[size_t(arg(0))][size_t(arg(1))];
}
void set_level_mp() {
    if (level_mp_args()) lmp[size_t(arg(0))][size_t(arg(1))] = arg(2);
}

// The slot's hand point of the attack frame (0 or 1), checked.
HandPoint* hand_point() {
    if (!valid_hero_party_slot(arg(0), 0)) return nullptr;
    if (!check_range_arg(arg(1), 0, 1, "attack frame", "", true, 4)) return nullptr;
    return &herostate[size_t(arg(0))].hand[size_t(arg(1))];
}
void set_hero_hand_x() {
    if (HandPoint* p = hand_point()) p->x = arg(2);
}
void set_hero_hand_y() {
    if (HandPoint* p = hand_point()) p->y = arg(2);
}
void get_hero_hand_x() {
    if (const HandPoint* p = hand_point()) script_command_result = p->x;
}
void get_hero_hand_y() {
    if (const HandPoint* p = hand_point()) script_command_result = p->y;
}
// The hand point of the slot's hero's definition.
void default_hand(bool y) {
    if (hand_point()) script_command_result = read_hero_hand_point(hero[size_t(arg(0))] - 1, arg(1), y);
}
void default_hero_hand_x() { default_hand(false); }
void default_hero_hand_y() { default_hand(true); }

const ScriptCommandEntry kCommands[] = {
    {55, default_weapon, 1, "getdefaultweapon"},
    {60, equip_where, 2, "equipwhere"},
    {70, room_in_active_party, 0, "roominactiveparty"},
    {71, lock_hero, 1, "lockhero"},
    {72, unlock_hero, 1, "unlockhero"},
    {90, find_hero, 1, "findhero"},
    {91, check_equipment, 2, "checkequipment"},
    {133, hero_by_slot, 1, "herobyslot"},
    {287, get_level_mp, 2, "getlevelmp"},
    {288, set_level_mp, 3, "setlevelmp"},
    {534, set_hero_hand_x, 3, "setherohandx"},
    {535, set_hero_hand_y, 3, "setherohandy"},
    {536, get_hero_hand_x, 2, "getherohandx"},
    {537, get_hero_hand_y, 2, "getherohandy"},
    {538, default_hero_hand_x, 2, "defaultherohandx"},
    {539, default_hero_hand_y, 2, "defaultherohandy"},
};

}  // namespace

void register_party_slot_commands() { register_command_family(kCommands); }
