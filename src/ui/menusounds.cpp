// menusounds.cpp
#include "ui/menusounds.h"

#include "foundation/gamestate.h"
#include "presentation/audio.h"
#include "presentation/keyboard.h"

void play_menu_sound(int32_t n) {
    // A stored 0 is "none"; a negative one names no effect either.
    if (n <= 0) return;
    stop_sfx(n - 1);
    play_sfx(n - 1, false);
}

void menu_cursor_sound(int keya, int keyb) {
    for (int key : {keya, keyb, int(kScPageUp), int(kScPageDown), int(kScHome), int(kScEnd)})
        if (keyval(key) > 1) {
            play_menu_sound(gen[genCursorSFX]);
            return;
        }
}
