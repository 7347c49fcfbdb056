// localclock.cpp
#include "foundation/localclock.h"

#include <ctime>

namespace {

void system_clock_texts(std::string& time_text, std::string& date_text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char buf[32];
    // An unconvertible time (no time zone data, a clock out of range) reads
    // as midnight of no day rather than as garbage.
    if (now == std::time_t(-1) || !localtime_r(&now, &local)) {
        time_text = "00:00:00";
        date_text = "00-00-0000";
        return;
    }
    time_text = std::strftime(buf, sizeof buf, "%H:%M:%S", &local) ? buf : "00:00:00";
    date_text = std::strftime(buf, sizeof buf, "%m-%d-%Y", &local) ? buf : "00-00-0000";
}

LocalClockRoutine clock_routine = system_clock_texts;

}  // namespace

std::string local_time_text() {
    std::string time_text, date_text;
    clock_routine(time_text, date_text);
    return time_text;
}

std::string local_date_text() {
    std::string time_text, date_text;
    clock_routine(time_text, date_text);
    return date_text;
}

void set_local_clock_routine(LocalClockRoutine routine) { clock_routine = routine ? routine : system_clock_texts; }
