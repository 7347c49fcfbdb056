// plotstrings.cpp
#include "field/plotstrings.h"

#include "gamedata/uicolors.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"

// Keeps the script strings and draws them in index order, so where two overlap the higher id lies
// on top. Whoever changes an entry draws nothing itself; the change shows at the next draw.
std::array<PlotString, kPlotStrings> plotstrings{};

void draw_plotstrings() {
    for (const PlotString& s : plotstrings) {
        if (!(s.bits & kPlotStringShown)) continue;
        if (s.bits & kPlotStringPlain) {
            set_text_color(s.col, s.bgcol);
            print_plain(s.text, s.x, s.y, dpage);
        } else {
            print_outlined(s.text, s.x, s.y, s.col, dpage);
        }
    }
}

void reset_plotstrings_color() {
    const int32_t colour = uicolor_of(kUiText);
    set_text_color(colour, 0);
    // Text, place, bits and bgcol stay as they are.
    for (PlotString& s : plotstrings) s.col = colour;
}
