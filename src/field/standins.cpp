// standins.cpp
#include "field/standins.h"

std::vector<std::string> standin_calls;
void (*standin_advance_textbox_effect)() = nullptr;

void clear_standin_calls() { standin_calls.clear(); }

void refresh_caravan_sprites() { standin_calls.push_back("refresh_caravan_sprites"); }

void showtextbox(int32_t box) { standin_calls.push_back("showtextbox " + std::to_string(box)); }

void advance_textbox() {
    standin_calls.push_back("advance_textbox");
    if (standin_advance_textbox_effect) standin_advance_textbox_effect();
}

void quit_playing_prompt() { standin_calls.push_back("quit_playing_prompt"); }

int32_t leader_x() { return 0; }
int32_t leader_y() { return 0; }
