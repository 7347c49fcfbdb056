// upgradefixes.cpp
#include "gamedata/upgradefixes.h"

void upgrade_fixbit_fixes() {}
