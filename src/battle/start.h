// start.h - battle's part of the program's start-up
#pragma once

// No lower layer calls up into battle: nothing to fill yet.
void start_battle();
