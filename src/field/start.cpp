// start.cpp
#include "field/start.h"

void start_field() {}
