// start.cpp
#include "menus/start.h"

void start_menus() {}
