// formations.h - battle formations (records of ".for", and of its working
// copy "for.tmp" in the temporary folder, which scripts may change during
// play) and formation sets (".efs"), the weighted lists random battles draw from
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int kFormationSlots = 8;
constexpr int kFormationSetSize = 20;

struct FormationSlot {
    int32_t id = -1;  // enemy, -1 an empty slot
    int32_t x = 0;
    int32_t y = 0;
};

// A default-constructed formation is a cleared one (ClearFormation).
struct Formation {
    std::array<FormationSlot, kFormationSlots> slots{};
    int32_t music = -1;  // song played in the battle, -1 none
    int32_t backdrop = 0;
    int32_t backdrop_frames = 1;  // frames of the backdrop's animation, 1 or more
    int32_t backdrop_speed = 0;   // ticks per backdrop frame
};

struct FormationSet {
    int32_t frequency = 0;
    int32_t tag = 0;
    std::array<int32_t, kFormationSetSize> formations = empty_formations();  // -1 empty

    static constexpr std::array<int32_t, kFormationSetSize> empty_formations() {
        std::array<int32_t, kFormationSetSize> f{};
        f.fill(-1);
        return f;
    }
};

// Record n of the formation file at path; an unreadable record or a negative
// number is logged and gives a cleared formation.
void LoadFormation(Formation& form, const std::string& path, int n);
// Writes record n (the file is created when missing); a negative number is
// logged and nothing is written.
void SaveFormation(const Formation& form, const std::string& path, int n);
// The same on the working copy, tmpdir + "for.tmp".
void LoadWorkingFormation(Formation& form, int n);
void SaveWorkingFormation(const Formation& form, int n);
void ClearFormation(Formation& form);

// Formation set n, counted from 1 (record n - 1 of ".efs"). A number below 1
// or an unreadable record is logged and gives frequency 0, tag 0 and no formations.
void LoadFormationSet(FormationSet& set, int n);
// A number below 1 is logged and nothing is written.
void SaveFormationSet(const FormationSet& set, int n);
