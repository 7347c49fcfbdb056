// upgrade.h - bringing an older game's data up to the layouts this program
// reads, in the working folder, before the game is played: the driver that
// runs the steps in order, the report each step gives, and its timing
#pragma once
#include <string>

// The whole upgrade, then ".gen" written (words 361..499 as read). An
// unwritable working folder ends the program ("Upgrade failure: ..."). With
// time_upgrade the log gets every step's time and the totals.
void upgrade_game_data();

// Reports one step that changes data: the console opens at the first report
// of an upgrade ("Auto-Updating obsolete RPG file"), the log gets "rpgfix:" +
// text, the console the text. With time_upgrade the log first gets the time
// the previous step took ("...done in N.Nms"); the time spent reporting is
// added up apart.
void upgrade_message(const std::string& text);

// The last map the upgrade found at its start, by the map count's rule (maps
// 0 to it each have at least one of their lumps; -1 none). The steps that go
// through every map use it, not gen(genMaxMap), which the record counts
// correct only at the end.
int upgrade_last_map();

// value with up to decimals digits after the point, trailing zeros and a
// leading 0 left out, as the upgrade's times are logged: 0.25 ".25", 12.5
// "12.5", 3 "3", 0 "0".
std::string upgrade_time_text(double value, int decimals);
