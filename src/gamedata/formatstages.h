// formatstages.h - the upgrade's steps through the data format versions of
// the kit's history (gen word genVersion): 0 to 6 one version at a time,
// then straight to 18
#pragma once

// Each stage tests genVersion as the stages before it left it, so a game of
// version 0 passes through all of them: 0 text boxes, 1 doors, font and tile
// animations, 2 record count defaults and the oldest password, 3 attack bit
// sets, 4 16-colour palettes, 5 formations. Every stage reports itself with
// upgrade_message. Lumps are rewritten whole, in one step each; a lump that
// cannot be written ends the program, and the stages only change records a
// lump holds (none of them grows a lump with blank records).
void upgrade_format_stages();
