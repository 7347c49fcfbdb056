// npcvisibility.h - which of the map's NPC instances are shown: each by its
// definition's two tag conditions and one-time tag
#pragma once
#include <cstdint>

// For every used instance (id non-zero): shown (id positive) when its
// definition exists, both tag conditions hold and its one-time tag is not
// yet set, else hidden (id negative). A hidden instance loses its walkabout
// and zone list; a shown one without a walkabout gets one.
void update_npc_visibility();

// Every shown instance's walkabout gets its definition's picture and
// palette again and is made visible; an instance whose definition is
// missing is left alone and logged.
void reloadnpc();

// The walkabouts of every shown instance of definition def get another
// picture (keeping their palette) or palette (keeping their picture); the
// definition itself and hidden instances stay as they are.
void set_npcdef_picture(int32_t def, int32_t picture);
void set_npcdef_palette(int32_t def, int32_t palette);
