// npcvisibility.h - which of the map's NPC instances are shown: each by its
// definition's two tag conditions and one-time tag
#pragma once

// For every used instance (id non-zero): shown (id positive) when its
// definition exists, both tag conditions hold and its one-time tag is not
// yet set, else hidden (id negative). A hidden instance loses its walkabout
// and zone list; a shown one without a walkabout gets one.
void update_npc_visibility();
