// mapdatacommands.h - the script commands that read and write the current
// map's general map data (gmap words 0..19, with what a change of some of
// them sets going) and that ask the size of any map
#pragma once

// Puts the family's commands into the command table.
void register_map_data_commands();
