// doorcommands.h - the script commands that read the current map's doors
// and where the door links that apply now lead
#pragma once

// Puts the family's commands into the command table.
void register_door_commands();
