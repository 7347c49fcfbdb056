// mapstandins.cpp
#include "field/mapstandins.h"

// Holds one switch, initially on, and a reset that does nothing.
bool record_map_standin_calls = true;

void reset_map_standins() {}
