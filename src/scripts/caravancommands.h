// caravancommands.h - the script commands that move, turn, place and query
// the caravan's walkers by rank 0..3 (0 the leader): their walker records
// and their points of the trail, which the field walks in the next ticks
#pragma once

// Puts the family's commands into the command table.
void register_caravan_commands();
