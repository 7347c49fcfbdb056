// debugmenu.h - the debug key's menu of testing tools ("Misc. Debug"):
// test battles, the slice tree, and the gen and gmap arrays
#pragma once
#include <cstdint>

// The menu's last choice, offered first next time; kept for the run.
extern int32_t debug_menu_choice;

// Asks for a tool and runs it; Esc runs none.
void debug_menu();
