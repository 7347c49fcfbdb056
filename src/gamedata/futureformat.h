// futureformat.h - the signs that a game holds data of a newer kit, and the
// one warning a player gets about it
//
// Each sign is logged and the game is played as well as it can be; spawned
// by the editor, any sign ends the run (the two programs' versions differ).
#pragma once
#include <string>

#include "gamedata/binsize.h"

// Record sizes above this program's, unknown fix bits, more than 64
// elements (word 89 capped to 64), a newer compiled-script package.
void check_future_format();
// The stored record sizes against a table of current ones (this program's
// is curbinsize): an odd current size is fatal, a larger stored one warns.
void check_record_sizes(const int (&current)[kRecordSizeCount]);
// The warning screen, once per game file (gamefile) per run.
void warn_unsupported_rpg();
// Forgets the game warned about, as at the start of a run.
void forget_unsupported_warning();
