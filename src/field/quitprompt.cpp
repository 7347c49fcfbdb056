// quitprompt.cpp
#include "field/quitprompt.h"

#include <cstdlib>
#include <string>

#include "field/currentmap.h"
#include "field/centredview.h"
#include "field/playstate.h"
#include "field/playtime.h"
#include "field/walkabouts.h"
#include "foundation/numbers.h"
#include "gamedata/globalstrings.h"
#include "gamedata/uicolors.h"
#include "presentation/controls.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/textfit.h"

namespace {

// Asks whether to quit in a loop of its own, in which the left and right controls push the leader
// away from the middle. The offset in Prompt is the whole answer: its sign picks the side and its
// size says whether it counts. Each tick tests for an answer before it moves the leader, so a step
// is judged one tick after it is taken.
constexpr int32_t kStep = 5;         // pixels the leader moves a tick
constexpr int32_t kUseDistance = 20; // use answers only this far from the middle
constexpr int32_t kWalkDistance = 50;  // walking this far answers without use
constexpr int32_t kCharWidth = 8;

struct Prompt {
    std::string question, yes, no;
    int32_t offset = 0;  // the leader's sideways step: negative towards "Yes"
    int32_t facing = 2;
    int32_t walk = 0;    // 0..3, the walk frame is walk / 2
    bool blink = false;
};

bool held(int control) { return controls[size_t(control)] > 0; }
bool pressed(int control) { return controls[size_t(control)] > 1; }

int32_t answer_colour(bool selected, bool blink) {
    if (!selected) return uicolor_of(1);
    return uicolor_of(blink ? 4 : 3);
}

void draw_prompt(const Prompt& p, int32_t page) {
    centerbox(160, 95, 200, 42, 15, page);
    // Without a leader slice or its sprite the question and both answers are still drawn, and the
    // offset works the same.
    if (Slice* leader = herowalk[0].sl) {
        if (Slice* sprite = LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, leader)) {
            set_walkabout_frame(leader, p.facing, p.walk / 2);
            DrawSliceAt(sprite, 150 + p.offset, 90, 20, 20, page, true);
        }
    }
    print_outlined(p.question, text_center_x(p.question, 160), 80, uicolor_of(13), page);
    print_outlined(p.yes, 70, 96, answer_colour(p.offset < -kUseDistance, p.blink), page);
    // Places the word so that it ends at x 256 whatever its length: "No" has two characters and
    // starts at 240.
    const int32_t no_x = 256 - kCharWidth * int32_t(p.no.size());
    print_outlined(p.no, no_x, 96, answer_colour(p.offset > kUseDistance, p.blink), page);
}

}  // namespace

void quit_playing_prompt() {
    const int32_t page = snapshot_screen();
    Prompt p;
    p.question = read_global_string(55, "Quit Playing?", 20);
    p.yes = read_global_string(57, "Yes", 10);
    p.no = read_global_string(58, "No", 10);
    refresh_keys(false);
    for (;;) {
        setwait(tickms);
        refresh_keys(false);
        p.blink = !p.blink;
        // Play time goes on while the question is open.
        update_play_time();
        readcontrols();
        // Runs 0, 1, 2, 3 and round again; halved when drawn, each walk frame lasts two ticks.
        p.walk = wrap_add(p.walk, 0, 3, 1);
        if (pressed(ccCancel)) break;
        const int32_t distance = std::abs(p.offset);
        // The offset moves in steps of 5 and both limits are exclusive, so use first answers at 25
        // and walking alone at 55, eleven steps from the middle.
        if ((pressed(ccUse) && distance > kUseDistance) || distance > kWalkDistance) {
            // The offset cannot be 0 here, since both ways in need a distance above 20; not
            // negative therefore means "No".
            if (p.offset < 0) {
                // Only the flag is raised here; the field's loop is what stops play when it sees
                // it.
                quit_request = 1;
                fade_out_and_mark(0, 0, 0);
            }
            break;
        }
        if (held(ccLeft)) {
            p.offset -= kStep;
            p.facing = 3;
        }
        if (held(ccRight)) {
            p.offset += kStep;
            p.facing = 1;
        }
        if (page >= 0) draw_prompt(p, page);
        present_page(vpage);
        dowait();
    }
    refresh_keys(false);
    for (int i = 0; i <= 7; ++i) controls[size_t(i)] = 0;
    if (page >= 0) freepage(page);
}
