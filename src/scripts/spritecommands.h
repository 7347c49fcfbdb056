// spritecommands.h - the script commands that show the game's sprite sets
// as Sprite slices: loading one of sprite types 0..9 under the script
// layer, replacing its set, changing its palette, frame, flips and
// transparency, placing, cloning and freeing it, and reading it back
//
// Every command addresses its slice by script handle (plotslicehandles.h).
#pragma once

// Puts the family's commands into the command table.
void register_sprite_commands();
