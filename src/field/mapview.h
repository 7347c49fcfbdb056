// mapview.h - the map's part of the game's slice tree kept in step with the
// current map: the size, tile layer, tileset, visibility and drawing order
// of each map-layer slice, and the walkabout layers the walkers go under
//
// The map-layer slices point into maptiles, passmap and tilesets: whatever
// replaces those calls refresh_map_slice (or refresh_map_slice_tilesets)
// before the next frame is drawn.
#pragma once

// The map's size, layers and order: gmap word 31 layers (1 to the layer
// count) drawn below the walkabouts, the rest above them and the obsolete
// overhead slice on top; word 19 bit i - 1 shows layer i, layer 0 always
// shows. Then setup_walkabout_layers.
void refresh_map_slice();
// Each map-layer slice draws with its layer's tileset, the overhead slice
// with layer 0's.
void refresh_map_slice_tilesets();
// gmap word 16: 2 puts heroes and NPCs together in the walkabout layer,
// sorted by Y; otherwise a hero layer and an NPC layer, the NPCs over the
// heroes when it is 1, under them otherwise. Every walkabout is put back
// under its layer.
void setup_walkabout_layers();
// At a map entry: the NPC walkabouts go (the NPCs' visibility makes them
// again); with gen(177) bit 11 the map's slices are built afresh. Then
// refresh_map_slice.
void recreate_map_slices();

void reparent_hero_slices();
void orphan_hero_slices();
void reparent_npc_slices();
void orphan_npc_slices();
// Every walkabout, then the game's slice tree: a game ends.
void delete_all_walkabout_slices();
