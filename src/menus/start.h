// start.h - the menus' part of the program's start-up
#pragma once

// Fills the menu hooks the lower layers call up through as the menus come
// to have them: for now the field's use of the party's bag.
void start_menus();
