// spellcommands.h - the script commands on the party's spell lists: reading,
// writing and forgetting entries, whether a hero knows or can learn a
// spell, and the spells learned at the last level-up
//
// Spells are given in the lists' own form: attack id + 1, 0 none.
#pragma once

// Puts the family's commands into the command table.
void register_spell_commands();
