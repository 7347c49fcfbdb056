// upgradelumps.h - the upgrade's steps that look at the lumps themselves:
// lumps older games lack, record sizes grown to the current ones, defaults
// older games do not hold, the stored password
#pragma once

// Runs after the format stages, on every load; each step tests for its own need.
void upgrade_lumps_and_sizes();
