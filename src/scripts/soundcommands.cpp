// soundcommands.cpp
#include "scripts/soundcommands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "field/runstate.h"
#include "field/songs.h"
#include "foundation/gamestate.h"
#include "presentation/audio.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"
#include "scripts/soundslots.h"

namespace {

// The upper bound is inclusive: gen[genMaxSFX] is itself a valid effect id, not a count.
bool sound_effect(int32_t id) { return id >= 0 && id <= gen[genMaxSFX]; }
bool sound_slot(int32_t slot) { return slot >= 0 && slot < kOldSoundSlots; }

void play_song() { playsong(script_args[0]); }
void stop_song() { stopsong(); }
void current_song_command() { script_command_result = current_song; }

void get_music_volume_command() { script_command_result = int32_t(std::lround(get_music_volume() * 255)); }
// Values beyond the scale are pulled in: 300 counts as 255 and becomes 1.0, while -5 becomes 0.
// The divisor is a double, as integer division would leave only 0 and 1.
void set_music_volume_command() { set_music_volume(std::clamp(script_args[0], 0, 255) / 255.0); }

// A restart stops the effect first; without one an effect that plays goes
// on from where it is.
void play_sound() {
    // Once slots are in use, an empty slot maps to -1. The range test then refuses it, so nothing
    // plays and no result is written.
    const int32_t id = map_script_sound_id(script_args[0]);
    if (!sound_effect(id)) return;
    if (script_args[2] != 0) stop_sfx(id);
    play_sfx(id, script_args[1] != 0);
    script_command_result = -1;
}

// Pausing and stopping take the effect's own number, never a slot's.
void pause_sound() {
    if (!sound_effect(script_args[0])) return;
    pause_sfx(script_args[0]);
    script_command_result = -1;
}

void stop_sound() {
    if (!sound_effect(script_args[0])) return;
    stop_sfx(script_args[0]);
    script_command_result = -1;
}

void sound_is_playing() {
    // The number goes through the slots as in play_sound, so a script can ask with the same number
    // it played.
    const int32_t id = map_script_sound_id(script_args[0]);
    if (!sound_effect(id)) return;
    script_command_result = sfx_is_playing(id) ? 1 : 0;
}

void set_sound_slot() {
    if (!sound_slot(script_args[0])) return;
    // From here on map_script_sound_id reads numbers as slots for every script, not just the one
    // that made this bind.
    old_sound_slots_used = true;
    // Effect 12 is kept as 13, which frees 0 to mean empty; binding -1 therefore empties the slot.
    // Unsigned arithmetic lets the largest value wrap without signed overflow, and the lookup
    // takes the 1 off again.
    old_sound_slots[size_t(script_args[0])] = int32_t(uint32_t(script_args[1]) + 1u);
}

void clear_sound_slot() {
    if (!sound_slot(script_args[0])) return;
    // old_sound_slots_used stays as it is, so clearing the last slot doesn't bring back direct
    // effect numbers.
    old_sound_slots[size_t(script_args[0])] = 0;
}

void sound_slot_count() {
    // Until a slot has been bound, the command writes no result.
    if (old_sound_slots_used) script_command_result = kOldSoundSlots;
}

const ScriptCommandEntry kCommands[] = {
    {28, play_song, 1, "playsong"},
    {29, stop_song, 0, "stopsong"},
    {187, get_music_volume_command, 0, "getmusicvolume"},
    {188, set_music_volume_command, 1, "setmusicvolume"},
    {195, set_sound_slot, 2, "setsoundslot"},
    {196, clear_sound_slot, 1, "clearsoundslot"},
    {197, play_sound, 3, "playsound"},
    {198, pause_sound, 1, "pausesound"},
    {199, stop_sound, 1, "stopsound"},
    {203, current_song_command, 0, "currentsong"},
    {236, sound_is_playing, 1, "soundisplaying"},
    {237, sound_slot_count, 0, "soundslotcount"},
};

}  // namespace

void register_sound_commands() { register_command_family(kCommands); }
