// zonecommands.h - the script commands that read and change the zones of
// the current map's zone map: which tiles a zone holds, the zones of a tile,
// and each zone's name, tile count and extra data
#pragma once

// Puts the family's commands into the command table.
void register_zone_commands();
