// npcdump.h - the current map's NPC definitions and instances written to
// the debug log, for tracking down a misplaced or missing NPC
#pragma once

void dump_npcs();
