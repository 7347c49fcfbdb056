// formationcommands.cpp
#include "scripts/formationcommands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "field/encounters.h"
#include "field/playstate.h"
#include "foundation/filefields.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/enemies.h"
#include "gamedata/formations.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

// Lets scripts read and edit formations and the words of enemy records. A formation edit loads a
// whole copy, changes it and saves it back, while enemy words are read and written one at a time
// in the enemy file. Arguments are checked before either is touched, mostly against limits held in
// gen. Scripts place an enemy by its bottom centre but a slot stores the picture's top-left
// corner, so adding an enemy and reading its position convert in opposite directions by the
// picture's size.
constexpr int32_t kLastEnemyWord = 106;  // the words scripts may read and write
constexpr int32_t kEnemySizeWord = 55;   // 0 small, 1 medium, 2 large
constexpr int32_t kLastFormationSet = 255;
constexpr int32_t kMaxSlotX = 230;       // the bottom centre of an enemy stands at most here
constexpr int32_t kMaxSlotY = 199;
constexpr int32_t kMaxBackdropFrames = 50;
constexpr int32_t kMaxBackdropSpeed = 1000;

// The gen word holds the highest id, not a count, so that id is itself valid.
bool enemy_id(int32_t e) { return e >= 0 && e <= gen[genMaxEnemy]; }
bool formation_id(int32_t f) { return f >= 0 && f <= gen[genMaxFormation]; }
// Sets are numbered from 1, so 0 is refused.
bool formation_set(int32_t s) { return s >= 1 && s <= kLastFormationSet; }

// The 1-based file position of word f of enemy record e; -2 (which reads 0
// and writes nothing) past what a position can hold.
int enemy_word_position(int32_t e, int32_t f) {
    // Worked out in 64 bits so a large record number cannot overflow. Words are 2 bytes and
    // positions start at 1: with records of 320 bytes, word 55 of enemy 2 is at 640 + 110 + 1 =
    // 751.
    const int64_t position = int64_t(getbinsize(binDT1)) * e + 2 * int64_t(f) + 1;
    return position <= INT32_MAX ? int(position) : -2;
}

int32_t enemy_word(int32_t e, int32_t f) { return read_short_from_file(enemy_file(true), enemy_word_position(e, f)); }

// The enemy's picture, in pixels square; 0 for no enemy or an unknown size.
int32_t enemy_size(int32_t e) {
    // A negative id marks an empty slot and has no record to read.
    if (e < 0) return 0;
    switch (enemy_word(e, kEnemySizeWord)) {
    case 0: return 34;
    case 1: return 50;
    case 2: return 80;
    default: return 0;
    }
}

// The result is the caller's own copy; a change to it is lost unless SaveWorkingFormation is
// called.
Formation loaded(int32_t f) {
    Formation form;
    LoadWorkingFormation(form, f);
    return form;
}

void get_formation_song() {
    if (formation_id(script_args[0])) script_command_result = loaded(script_args[0]).music;
}

void get_formation_song_plus_one() {
    // Adding as unsigned makes the largest value wrap instead of overflowing a signed integer. A
    // stored -1 answers 0.
    if (formation_id(script_args[0])) script_command_result = int32_t(uint32_t(loaded(script_args[0]).music) + 1u);
}

void set_formation_song() {
    const int32_t f = script_args[0], song = script_args[1];
    // -1 and -2 are accepted besides the song numbers. Success leaves the result at 0, and a
    // refusal answers -1.
    if (!formation_id(f) || song < -2 || song > gen[genMaxSong]) {
        script_command_result = -1;
        return;
    }
    Formation form = loaded(f);
    form.music = song;
    SaveWorkingFormation(form, f);
}

// x and y are where the enemy's picture stands: its bottom centre. A free
// slot named by the script is taken, else the lowest free one.
void add_enemy_to_formation() {
    const int32_t f = script_args[0], enemy = script_args[1], x = script_args[2], y = script_args[3];
    const int32_t wanted = script_args[4];
    if (!valid_formation_id(f) || !enemy_id(enemy)) return;
    Formation form = loaded(f);
    int32_t target = -1;
    for (int32_t s = 0; s < kFormationSlots && target < 0; ++s)
        if (form.slots[size_t(s)].id < 0) target = s;
    // The script's choice wins only when it is in range and free. With only slot 0 taken, asking
    // for 2 gives 2, while asking for 0 or -1 gives 1.
    if (wanted >= 0 && wanted < kFormationSlots && form.slots[size_t(wanted)].id < 0) target = wanted;
    if (target >= 0) {
        const int32_t size = enemy_size(enemy);
        FormationSlot& slot = form.slots[size_t(target)];
        slot.id = enemy;
        // The cap applies to the bottom centre, before half the width is taken off, and the corner
        // is then held at 0. For a 50 pixel picture, x 240 becomes 230 and is stored as 205; x 10
        // would give -15 and is stored as 0.
        slot.x = std::max(0, std::min(x, kMaxSlotX) - size / 2);
        // The y given is the bottom edge, so the whole height comes off: 120 with a 50 pixel
        // picture is stored as 70.
        slot.y = std::max(0, std::min(y, kMaxSlotY) - size);
    }
    SaveWorkingFormation(form, f);
    // With no free slot the formation was saved unchanged and the answer is -1.
    script_command_result = target;
}

// The slot of the n-th enemy that matches (every enemy for -1); with
// n = -1, the count of those that match.
void find_enemy_in_formation() {
    const int32_t f = script_args[0], enemy = script_args[1], n = script_args[2];
    if (!valid_formation_id(f)) return;
    const Formation form = loaded(f);
    int32_t count = 0;
    for (int32_t s = 0; s < kFormationSlots; ++s) {
        const int32_t id = form.slots[size_t(s)].id;
        // Empty slots are passed over before the enemy is compared, so -1 matches any enemy but
        // never a free slot.
        if (id < 0 || (enemy != -1 && id != enemy)) continue;
        // n counts matches from 0, and -1 never equals the count, so the loop then runs to the
        // end. With enemies 5, none, 7 and 5 in the first four slots and no more, asking for enemy
        // 5 gives slot 3 for n = 1, -1 for n = 2 and the count 2 for n = -1.
        if (count == n) {
            script_command_result = s;
            return;
        }
        ++count;
    }
    script_command_result = n == -1 ? count : -1;
}

void delete_enemy_from_formation() {
    const int32_t f = script_args[0], s = script_args[1];
    if (!valid_formation_slot(f, s)) return;
    Formation form = loaded(f);
    // A negative id alone marks the slot as free; its old position stays until an enemy is added
    // there.
    form.slots[size_t(s)].id = -1;
    SaveWorkingFormation(form, f);
}

void formation_slot_enemy() {
    // Replaces the dispatcher's 0, which would read as enemy 0, before the arguments are checked.
    script_command_result = -1;
    if (valid_formation_slot(script_args[0], script_args[1]))
        script_command_result = loaded(script_args[0]).slots[size_t(script_args[1])].id;
}

// The inverse of add_enemy_to_formation's placement: the bottom centre.
void formation_slot_x() {
    if (!valid_formation_slot(script_args[0], script_args[1])) return;
    const FormationSlot slot = loaded(script_args[0]).slots[size_t(script_args[1])];
    // Half the size is rounded as in add_enemy_to_formation, so a position that was not clamped
    // comes back exactly: 75 + 25 = 100 for a 50 pixel picture. An empty slot has no size and
    // answers its stored x.
    script_command_result = slot.x + (slot.id >= 0 ? enemy_size(slot.id) / 2 : 0);
}

void formation_slot_y() {
    if (!valid_formation_slot(script_args[0], script_args[1])) return;
    const FormationSlot slot = loaded(script_args[0]).slots[size_t(script_args[1])];
    // The whole height goes back on: 70 + 50 = 120.
    script_command_result = slot.y + (slot.id >= 0 ? enemy_size(slot.id) : 0);
}

void set_formation_background() {
    const int32_t f = script_args[0], backdrop = script_args[1];
    // This gen word is a count, unlike the highest ids tested elsewhere, so the last valid
    // backdrop is one less.
    if (!valid_formation_id(f) || backdrop < 0 || backdrop > gen[genNumBackdrops] - 1) return;
    Formation form = loaded(f);
    form.backdrop = backdrop;
    // Frame count and speed are clamped where a bad backdrop is refused: 0 frames becomes 1.
    form.backdrop_frames = std::clamp(script_args[2], 1, kMaxBackdropFrames);
    form.backdrop_speed = std::clamp(script_args[3], 0, kMaxBackdropSpeed);
    SaveWorkingFormation(form, f);
}

void get_formation_background() {
    if (valid_formation_id(script_args[0])) script_command_result = loaded(script_args[0]).backdrop;
}

void last_formation_command() { script_command_result = last_formation; }

void random_formation() {
    if (formation_set(script_args[0])) script_command_result = pick_formation(script_args[0]);
}

void formation_set_frequency() {
    if (!formation_set(script_args[0])) return;
    FormationSet set;
    LoadFormationSet(set, script_args[0]);
    script_command_result = set.frequency;
}

// The share of the set's used entries that are the formation, in per cent
// to the nearest (halves to even).
void formation_probability() {
    if (!formation_set(script_args[0])) return;
    FormationSet set;
    LoadFormationSet(set, script_args[0]);
    int32_t total = 0, matches = 0;
    for (int32_t f : set.formations) {
        // A negative entry is unused and stays out of the total.
        if (f >= 0) ++total;
        if (f == script_args[1]) ++matches;
    }
    // The test for 0 keeps a set without used entries from dividing by zero. One match in 3 gives
    // 33, and one in 8 gives 12.5, which rounds to 12.
    script_command_result = total == 0 ? 0 : int32_t(std::nearbyint(matches * 100.0 / total));
}

// Shared by the read and the write, so both keep to the same words, 0 to 106, of an existing
// enemy.
bool enemy_word_args() { return enemy_id(script_args[0]) && script_args[1] >= 0 && script_args[1] <= kLastEnemyWord; }

void read_enemy_data() {
    if (enemy_word_args()) script_command_result = enemy_word(script_args[0], script_args[1]);
}

// The word keeps the value's low 16 bits.
void write_enemy_data() {
    // The word goes straight to the enemy file, without the load and save of a whole record that
    // formations need.
    if (enemy_word_args())
        write_short_to_file(enemy_file(true), enemy_word_position(script_args[0], script_args[1]), script_args[2]);
}

const ScriptCommandEntry kCommands[] = {
    {189, get_formation_song_plus_one, 1, "getformationsongplusone"},
    {190, set_formation_song, 2, "setformationsong"},
    {230, read_enemy_data, 2, "readenemydata"},
    {231, write_enemy_data, 3, "writeenemydata"},
    {307, get_formation_song, 1, "getformationsong"},
    {308, add_enemy_to_formation, 5, "addenemytoformation"},
    {309, find_enemy_in_formation, 3, "findenemyinformation"},
    {310, delete_enemy_from_formation, 2, "deleteenemyfromformation"},
    {311, formation_slot_enemy, 2, "formationslotenemy"},
    {312, formation_slot_x, 2, "formationslotx"},
    {313, formation_slot_y, 2, "formationsloty"},
    {314, set_formation_background, 4, "setformationbackground"},
    {315, get_formation_background, 1, "getformationbackground"},
    {316, last_formation_command, 0, "lastformation"},
    {317, random_formation, 1, "randomformation"},
    {318, formation_set_frequency, 1, "formationsetfrequency"},
    {319, formation_probability, 2, "formationprobability"},
};

}  // namespace

void register_formation_commands() { register_command_family(kCommands); }
