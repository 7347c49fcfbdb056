// maptilecommands.h - the script commands on the current map's tiles: read
// and write tile layers and the wall map, choose the layers' tilesets (for
// now, or in the map data), and read and set the tile animations
#pragma once

// Puts the family's commands into the command table.
void register_map_tile_commands();
