// upgradefixes.h - the upgrade's one-time fixes, each recorded by its bit in
// "fixbits.bin" once the game has received it
#pragma once

// Runs after the lump steps, on every load; a fix whose bit is set is skipped.
void upgrade_fixbit_fixes();
