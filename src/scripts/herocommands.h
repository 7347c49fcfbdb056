// herocommands.h - the script commands of hero_command_dispatch about the
// party's heroes: stats, pictures and palettes (and their reset from the
// definition), adding, removing and moving heroes between party slots,
// levels, experience, the spells learned at the last level-up and the
// elemental damage multipliers
#pragma once

// Puts the family's commands into the command table.
void register_hero_commands();
