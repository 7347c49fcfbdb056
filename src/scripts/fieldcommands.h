// fieldcommands.h - the field's script commands for what the map view
// shows over the map (a backdrop, a value or a string at the bottom left),
// the vehicle, random enemies, the current map and the text box
#pragma once

// Puts the family's commands into the command table.
void register_field_commands();
