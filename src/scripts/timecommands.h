// timecommands.h - the script commands that read the computer's clock and
// calendar and the fine timer, seed the random generator, and set up, read,
// pause and resize the script timers (field/plottimers.h)
#pragma once
#include <cstdint>

// t seconds as a count of 1 / per_second units wrapped into the signed
// 32-bit range, so that the count goes on growing through -2^31 after
// 2^31 - 1; a time that is not a number counts 0.
int32_t wrapped_time_count(double t, double per_second);

// Puts the family's commands into the command table.
void register_time_commands();
