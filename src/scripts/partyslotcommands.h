// partyslotcommands.h - the script commands on the party by slot: where a
// hero stands and where an item goes, room in the active party, locking
// heroes in place, equipment and the default weapon, level MP and the
// heroes' weapon hand points
#pragma once

// Puts the family's commands into the command table.
void register_party_slot_commands();
