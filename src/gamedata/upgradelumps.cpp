// upgradelumps.cpp
#include "gamedata/upgradelumps.h"

void upgrade_lumps_and_sizes() {}
