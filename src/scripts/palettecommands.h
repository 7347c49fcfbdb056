// palettecommands.h - the script commands that fade the screen, edit and
// reload the master palette in memory and show it, and pack and unpack
// 32-bit colour values
//
// Scripts see a colour's channels as 6-bit levels 0..63 (the game data's
// palette scale: readcolor, writecolor, fadescreenout) or as bytes
// (rgb, extractcolor, getcolor, setcolor).
#pragma once

// Puts the family's commands into the command table.
void register_palette_commands();
