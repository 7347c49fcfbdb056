// requestcommands.h - the script commands that ask the field for a text
// box, a door, a battle, an NPC's use or another map (carried out by the
// script tick after every script of the tick has run; the asking script
// waits a tick), and the ones that end play: game over and a new game
#pragma once

// Puts the family's commands into the command table.
void register_request_commands();
