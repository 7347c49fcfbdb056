// localclock.h - the computer's local time and date as texts: "HH:MM:SS"
// (hours 00..23) and "MM-DD-YYYY", the forms the clock script commands read
// their fields from
#pragma once
#include <string>

std::string local_time_text();
std::string local_date_text();

// Tests give texts of their own: the routine fills both. Null puts the
// system's clock back.
using LocalClockRoutine = void (*)(std::string& time_text, std::string& date_text);
void set_local_clock_routine(LocalClockRoutine routine);
