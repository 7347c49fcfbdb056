// start.cpp
#include "scripts/start.h"

void start_scripts() {}
