// debugkeys.h - the game author's testing keys, read once a tick while the
// map runs (unless the game turns them off), and the overlays they show
#pragma once

extern bool tag_debug_on;     // the tag list is drawn over the map
extern bool npc_id_debug_on;  // NPC ids are drawn over the map

// One tick of the debug keys.
void handle_debug_keys();
// The overlays, drawn each frame while on.
void draw_tag_debug();
void draw_npc_id_overlay();
