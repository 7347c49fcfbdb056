// upgradelumps.h - the upgrade's steps that look at the lumps themselves:
// lumps older games lack, record sizes grown to the current ones, defaults
// older games do not hold, the stored password
#pragma once
#include <cstdint>
#include <string>

// Runs after the format stages, on every load; each step tests for its own need.
void upgrade_lumps_and_sizes();

// Grows every record of file from the size stored for index (binsize.bin)
// to the one this program writes: each record keeps its bytes and gains
// zero bytes at its end, the first header bytes stay as they are, and a
// partial last record is dropped. Then the current size is recorded, unless
// keep_binsize (also for a missing file). Nothing happens when the stored
// size is not below the current one.
//
// The widened lump is written to file + ".resize.tmp" and moved over the
// file only once it is whole on disk, and the size is recorded after that:
// a failure or a stop before the move leaves the lump and its recorded size
// as they were, for the next upgrade to do again. A failed write or move
// ends the program ("Impossible to upgrade game: ...").
void resize_lump_records(const std::string& file, int index, int header, bool keep_binsize);

// Clamps value into low..high; when that changed it, logs "Clamped invalid "
// + description + " value " + old + " to " + new.
void clamp_with_message(int32_t& value, int32_t low, int32_t high, const std::string& description);
