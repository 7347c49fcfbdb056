// tempcopies.h - working copies of lumps in the temporary folder: the
// battle's enemy and formation lumps, and the map lumps that the editor's
// live changes are compared against
#pragma once
#include <cstdint>

// What copy_battle_lumps_to_temp (foundation/services.h) runs: ".dt1"
// to tmpdir "dt1.tmp" and ".for" to "for.tmp".
void copy_battle_lumps_to_tmpdir();
// The map's "t", "p" and "l" lumps to tmpdir "mapbackup.t", ".p" and ".l",
// and ".map" to "mapbackup.map".
void backup_map_lumps(int32_t map);
