// mapstandins.h - what is left of the stand-ins for routines that entering
// a map asks for: the switch on their record of calls in standin_calls
// (field/standins.h), and their reset between tests.
#pragma once

// Off while a benchmark measures what a tick allocates.
extern bool record_map_standin_calls;

// Nothing is kept between calls.
void reset_map_standins();
