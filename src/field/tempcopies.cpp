// tempcopies.cpp
#include "field/tempcopies.h"

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/lumpnames.h"

// Copies lumps of the current game into the run's temporary folder under fixed names.
void copy_battle_lumps_to_tmpdir() {
    copy_file_writable(lump_path_anycase(lumpbase + ".dt1"), join_path(tmpdir, "dt1.tmp"));
    copy_file_writable(lump_path_anycase(lumpbase + ".for"), join_path(tmpdir, "for.tmp"));
}

// The backup names leave out the map number, so the folder holds one map's backup at a time.
void backup_map_lumps(int32_t map) {
    for (const char* letter : {"t", "p", "l"})
        copy_file_writable(maplumpname(map, letter), join_path(tmpdir, std::string("mapbackup.") + letter));
    copy_file_writable(lump_path_anycase(lumpbase + ".map"), join_path(tmpdir, "mapbackup.map"));
}
