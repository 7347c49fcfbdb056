// start.cpp
#include "battle/start.h"

void start_battle() {}
