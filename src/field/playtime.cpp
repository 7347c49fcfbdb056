// playtime.cpp
#include "field/playtime.h"

#include <time.h>

#include <cmath>

#include "field/runstate.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/globalstrings.h"
#include "presentation/frametiming.h"
#include "presentation/screenshots.h"

// Advances the play time kept in the general data, puts such a time into words and writes numbered
// checkpoint screenshots. update_play_time, called once a tick, compares the clock with the last
// counted second, carries into the larger units, then takes a checkpoint when one is due.
double playtime_last_second = 0.0;
int32_t checkpoint_count = 0;

namespace {

constexpr int32_t kMaxDays = 32767;
constexpr double kClockBackLimit = 3600.0;  // seconds the clock may go back before we follow it
constexpr int kUnitWordChars = 10;
constexpr int kCheckpointDigits = 5;

double monotonic_seconds() {
    timespec ts{};
    // Setting the system's date does not move this clock, so it cannot add play time.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

PlaytimeClock playtime_clock = monotonic_seconds;

// Singular and plural words of a unit: global text strings first, first + 1.
struct UnitWords {
    int first;
    const char* one;
    const char* many;
};
constexpr UnitWords kUnits[3] = {{154, "day", "days"}, {156, "hour", "hours"}, {158, "minute", "minutes"}};

}  // namespace

void set_playtime_clock(PlaytimeClock clock) { playtime_clock = clock ? clock : monotonic_seconds; }

void update_play_time() {
    const double t = playtime_clock();
    // With 100 stored, 100.9 does nothing and 101.0 counts. A clock slightly behind just waits
    // until it catches up; one more than an hour behind is adopted at once, or play time would
    // stand still that long.
    if (t >= playtime_last_second + 1.0 || playtime_last_second - t > kClockBackLimit) {
        // Rounding down keeps late ticks from adding up: 101.03 stores 101, so the next second is
        // due at 102. After a stall until 109.4 it stores 109, and the missed seconds are not made
        // up.
        playtime_last_second = std::floor(t);
        gen[genSeconds] += 1;
        while (gen[genSeconds] >= 60) {
            gen[genSeconds] -= 60;
            gen[genMinutes] += 1;
        }
        while (gen[genMinutes] >= 60) {
            gen[genMinutes] -= 60;
            gen[genHours] += 1;
        }
        while (gen[genHours] >= 24) {
            gen[genHours] -= 24;
            // At the limit the hours still wrap to 0.
            if (gen[genDays] < kMaxDays) gen[genDays] += 1;
        }
    }
    // The test for above 0 also keeps the remainder from dividing by zero.
    if (autosnap > 0 && tickcount() % autosnap == 0) save_checkpoint_screenshot();
}

std::string playtime_string(int32_t days, int32_t hours, int32_t minutes) {
    const int32_t amounts[3] = {days, hours, minutes};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (amounts[i] < 1) continue;
        const UnitWords& u = kUnits[i];
        const std::string word = amounts[i] == 1 ? read_global_string(u.first, u.one, kUnitWordChars)
                                                 : read_global_string(u.first + 1, u.many, kUnitWordChars);
        text += std::to_string(amounts[i]) + " " + word + " ";
    }
    return text;
}

void save_checkpoint_screenshot() {
    // Zero-padded to five digits, but never cut: past 99999 the names grow
    // rather than start again over the first checkpoints.
    std::string number = std::to_string(checkpoint_count);
    if (number.size() < size_t(kCheckpointDigits)) number.insert(0, size_t(kCheckpointDigits) - number.size(), '0');
    bmp_screenshot(absolute_path_from_start_dir("checkpoint" + number, false));
    checkpoint_count += 1;
}
