// formations.cpp
#include "gamedata/formations.h"

#include <algorithm>

#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "foundation/recordfiles.h"
#include "gamedata/lumpnames.h"

namespace {

constexpr int kFormationWords = 40;  // slot i in words 4i..4i+3 (the last unused)
// Eight slots of four words fill words 0 to 31, so the backdrop follows at 32. Words 36 to 39 and
// each slot's fourth word are not decoded, and saving writes them as 0.
constexpr int kBackdropWord = 32;    // then music + 1, frames - 1, speed
constexpr int kSetWords = 25;        // frequency, 20 formations + 1, tag, 3 unused
constexpr int kSetTagWord = 21;

// v + d as the record stores it: only the low 16 bits are kept, so the sum may wrap.
int32_t stored_plus(int32_t v, int32_t d) { return int32_t(uint32_t(v) + uint32_t(d)); }

// Built on every call, so the path follows tmpdir as it stands at that moment.
std::string working_formations() { return tmpdir + "for.tmp"; }
std::string formation_sets_lump() { return lump_path_anycase(lumpbase + ".efs"); }

}  // namespace

void ClearFormation(Formation& form) { form = Formation{}; }

void LoadFormation(Formation& form, const std::string& path, int n) {
    IntArray buf(0, kFormationWords - 1);
    // A negative number would read the record at the file's position or fail.
    if (n < 0 || !loadrecord_file(buf, lump_path_anycase(path), kFormationWords, n, true)) {
        debug("LoadFormation: invalid index " + std::to_string(n));
        ClearFormation(form);
        return;
    }
    // The record keeps enemy + 1, so a zeroed slot decodes as empty: stored 0 gives -1 and stored
    // 5 gives enemy 4.
    for (int i = 0; i < kFormationSlots; ++i)
        form.slots[size_t(i)] = {buf[4 * i] - 1, buf[4 * i + 1], buf[4 * i + 2]};
    form.backdrop = buf[kBackdropWord];
    form.music = buf[kBackdropWord + 1] - 1;
    // With no backdrops counted the range is empty; a formation still has one frame.
    form.backdrop_frames = std::max(1, limit_int(buf[kBackdropWord + 2] + 1, 1, gen[genNumBackdrops]));
    form.backdrop_speed = buf[kBackdropWord + 3];
}

void SaveFormation(const Formation& form, const std::string& path, int n) {
    if (n < 0) {
        debug("SaveFormation: invalid index " + std::to_string(n));
        return;
    }
    // The whole record is built from a blank buffer; nothing of the stored record is read first or
    // carried over.
    IntArray buf(0, kFormationWords - 1);
    for (int i = 0; i < kFormationSlots; ++i) {
        const FormationSlot& s = form.slots[size_t(i)];
        // An empty slot goes back from -1 to 0, mirroring the decoding in LoadFormation. The
        // unsigned sum keeps the largest id from overflowing a signed integer.
        buf[4 * i] = stored_plus(s.id, 1);
        buf[4 * i + 1] = s.x;
        buf[4 * i + 2] = s.y;
    }
    buf[kBackdropWord] = form.backdrop;
    buf[kBackdropWord + 1] = stored_plus(form.music, 1);
    // One frame is stored as 0, which LoadFormation turns back into 1.
    buf[kBackdropWord + 2] = stored_plus(form.backdrop_frames, -1);
    buf[kBackdropWord + 3] = form.backdrop_speed;
    storerecord_file(buf, lump_path_anycase(path), kFormationWords, n);
}

void LoadWorkingFormation(Formation& form, int n) { LoadFormation(form, working_formations(), n); }

void SaveWorkingFormation(const Formation& form, int n) { SaveFormation(form, working_formations(), n); }

void LoadFormationSet(FormationSet& set, int n) {
    IntArray buf(0, kSetWords - 1);
    // Sets count from 1 and records from 0, so set 1 is record 0. The test on n comes first and
    // keeps set 0 from asking for record -1.
    if (n <= 0 || !loadrecord_file(buf, formation_sets_lump(), kSetWords, n - 1, false)) {
        debug("LoadFormationSet: invalid formation set " + std::to_string(n));
        // A fresh buffer replaces whatever a failed read left, and the decoding below then gives
        // every list entry as -1.
        buf = IntArray(0, kSetWords - 1);
    }
    set.frequency = buf[0];
    for (int i = 0; i < kFormationSetSize; ++i) set.formations[size_t(i)] = buf[1 + i] - 1;
    set.tag = buf[kSetTagWord];
}

void SaveFormationSet(const FormationSet& set, int n) {
    if (n <= 0) {
        debug("SaveFormationSet: invalid formation set " + std::to_string(n));
        return;
    }
    IntArray buf(0, kSetWords - 1);
    buf[0] = set.frequency;
    // The twenty entries take words 1 to 20, which ends just before the tag in word 21.
    for (int i = 0; i < kFormationSetSize; ++i) buf[1 + i] = stored_plus(set.formations[size_t(i)], 1);
    buf[kSetTagWord] = set.tag;
    storerecord_file(buf, formation_sets_lump(), kSetWords, n - 1);
}
