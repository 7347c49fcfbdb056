// fadein.cpp
#include "field/fadein.h"

#include "field/playstate.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"

// Shares a flag and a delay with fade_in_step: after a request of 1, its first call counts down
// and its second fades.
void request_fade_in(int32_t ticks) {
    fadein_pending = true;
    fadein_delay = ticks;
}

void fade_in_step() {
    if (!fadein_pending) return;
    if (fadein_delay > 0) {
        fadein_delay--;
        return;
    }
    fadein_pending = false;
    fade_in_and_mark();
    refresh_keys(false);
}
