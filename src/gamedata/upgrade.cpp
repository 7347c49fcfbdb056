// upgrade.cpp
#include "gamedata/upgrade.h"

#include <cmath>
#include <cstdint>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/hirestimer.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/commandline.h"
#include "gamedata/formatstages.h"
#include "gamedata/generaldata.h"
#include "gamedata/recordcounts.h"
#include "gamedata/upgradeconsole.h"
#include "gamedata/upgradefixes.h"
#include "gamedata/upgradelumps.h"
#include "presentation/frame.h"
#include "presentation/videopages.h"

namespace {

constexpr int fixNumElements = 20;  // the element count was set to 16 once
constexpr int kDefaultElements = 16;
constexpr int kConsoleTop = 20;
constexpr int32_t kDefaultErrorLevel = 5;  // gen(genErrLvl) is the level + 1

// The state of one upgrade, reset at its start.
bool console_started = false;
bool step_timed = false;  // a step's end time is in last_step_end
double last_step_end = 0;
double upgrade_start = 0;
double message_seconds = 0;  // time spent reporting, not upgrading
int last_map = -1;

int shown_page_height() {
    if (vpage < 0 || size_t(vpage) >= vpages.size() || !vpages[size_t(vpage)]) return 200;
    return vpages[size_t(vpage)]->h;
}

}  // namespace

std::string upgrade_time_text(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    decimals = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
    const double scale = std::pow(10.0, decimals);
    // Halves go to the even digit, as everywhere numbers are rounded.
    const double scaled = std::nearbyint(std::fabs(value) * scale);
    if (scaled >= 9.0e18) return value < 0 ? "-" + std::to_string(INT64_MAX) : std::to_string(INT64_MAX);
    const int64_t units = int64_t(scaled);
    const int64_t unit = int64_t(scale);
    std::string whole = units / unit ? std::to_string(units / unit) : "";
    std::string fraction = std::to_string(units % unit + unit).substr(1);  // zero-padded to decimals digits
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text = whole;
    if (!fraction.empty()) text += "." + fraction;
    if (text.empty()) return "0";
    return value < 0 ? "-" + text : text;
}

int upgrade_last_map() { return last_map; }

void upgrade_message(const std::string& text) {
    if (!console_started) {
        console_started = true;
        upgrade_console_start(kConsoleTop, shown_page_height() - kConsoleTop, -1);
        upgrade_console_newline("Auto-Updating obsolete RPG file");
    }
    if (time_upgrade) {
        const double now = timer_now();
        message_seconds -= now;
        if (step_timed) debug_info("...done in " + upgrade_time_text((now - last_step_end) * 1000, 1) + "ms");
    }
    debug_info("rpgfix:" + text);
    upgrade_console_newline(text);
    if (time_upgrade) {
        last_step_end = timer_now();
        step_timed = true;
        message_seconds += last_step_end;
    }
}

void upgrade_game_data() {
    console_started = false;
    step_timed = false;
    last_step_end = 0;
    upgrade_start = timer_now();
    message_seconds = 0;

    if (!is_folder_writable(workingdir)) {
        fatal_error("Upgrade failure: " + workingdir + " not writeable");
        return;
    }
    debug_info(full_upgrade ? "Full game data upgrade..." : "Partial game data upgrade...");

    if (!get_fixbit(fixNumElements)) {
        set_fixbit(fixNumElements, 1);
        gen[genNumElements] = kDefaultElements;
    }
    if (gen[genNumElements] < 1) {
        upgrade_message("genNumElements was " + std::to_string(gen[genNumElements]) + ", fixing");
        gen[genNumElements] = 1;
    }

    // The steps that visit every map go by the maps the game has: the
    // highest map number the general data holds may be too low or too high
    // until the map count below corrects it.
    last_map = find_last_map(false);

    upgrade_format_stages();
    upgrade_lumps_and_sizes();
    upgrade_fixbit_fixes();
    upgrade_record_counts();

    if (time_upgrade) {
        upgrade_message("Upgrades complete.");
        debug_info("Total upgrade time = " + upgrade_time_text(timer_now() - upgrade_start, 3) +
                   "s, time wasted on messages = " + upgrade_time_text(message_seconds, 3) + "s");
    }
    if (gen[genErrLvl] == 0) gen[genErrLvl] = kDefaultErrorLevel;
    save_gen(gen_lump_path());
}
