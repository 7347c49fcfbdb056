// standins.cpp
#include "field/standins.h"

// Answers calls to engine routines with a line in standin_calls and, for the inn and the battle, a
// result set beforehand. leader_x and leader_y return 0 and record nothing. Clearing the calls
// leaves the set results and the battle effect as they are.
std::vector<std::string> standin_calls;
bool standin_inn_paid = false;
int32_t standin_battle_won = 0;
void (*standin_battle_effect)() = nullptr;

void clear_standin_calls() { standin_calls.clear(); }

int32_t leader_x() { return 0; }
int32_t leader_y() { return 0; }

void init_save_paths() { standin_calls.push_back("init_save_paths"); }

void reset_script_state() { standin_calls.push_back("reset_script_state"); }

void free_script_stack() { standin_calls.push_back("free_script_stack"); }


void shop_menu(int32_t shop) { standin_calls.push_back("shop_menu " + std::to_string(shop)); }

bool inn_screen(int32_t price, int32_t background_page) {
    // Records only whether a page was given, not its number.
    standin_calls.push_back("inn_screen " + std::to_string(price) + (background_page >= 0 ? " page" : " none"));
    return standin_inn_paid;
}

int32_t battle(int32_t formation) {
    standin_calls.push_back("battle " + std::to_string(formation));
    // Runs before the result is read, so it can still change standin_battle_won.
    if (standin_battle_effect) standin_battle_effect();
    return standin_battle_won;
}

void debug_array_editor(IntArray& array, const std::string& name) {
    standin_calls.push_back("debug_array_editor " + name + " " + std::to_string(array.ubound()));
}
