// standins.cpp
#include "field/standins.h"

std::vector<std::string> standin_calls;
void (*standin_advance_textbox_effect)() = nullptr;
void (*standin_restart_point_effect)() = nullptr;

void clear_standin_calls() { standin_calls.clear(); }


void showtextbox(int32_t box) { standin_calls.push_back("showtextbox " + std::to_string(box)); }

void advance_textbox() {
    standin_calls.push_back("advance_textbox");
    if (standin_advance_textbox_effect) standin_advance_textbox_effect();
}

void quit_playing_prompt() { standin_calls.push_back("quit_playing_prompt"); }

int32_t leader_x() { return 0; }
int32_t leader_y() { return 0; }

void init_save_paths() { standin_calls.push_back("init_save_paths"); }

void request_fade_in(int32_t ticks) { standin_calls.push_back("request_fade_in " + std::to_string(ticks)); }

void reset_script_state() { standin_calls.push_back("reset_script_state"); }

void free_script_stack() { standin_calls.push_back("free_script_stack"); }

void restart_point() {
    standin_calls.push_back("restart_point");
    if (standin_restart_point_effect) standin_restart_point_effect();
}
