// start.cpp
#include "ui/start.h"

void start_ui() {}
