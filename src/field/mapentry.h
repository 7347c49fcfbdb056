// mapentry.h - the party entering a map: after a door, a battle, a script's
// map change, a loaded game or the live preview's "Reload map"
#pragma once

// Saves the state of the map being left (by its state modes), then brings
// in curmap.id (which the caller has set, with the leader's position): its
// general data, music, name, layers, NPCs and doors, the caravan on the
// leader, and its autorun (or, after a battle, its after-battle) script.
// After a battle the NPCs, the map's slices and the caravan stay as they
// were; after a load the caravan's trail is respaced instead of stacked.
void prepare_map(bool afterbattle, bool afterload);
