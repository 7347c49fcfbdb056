// upgradeconsole.cpp
#include "gamedata/upgradeconsole.h"

#include <algorithm>

#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/graphicscore.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"

// Prints the upgrade's report lines into a band of the shown page, keeping one shared record of
// the cursor and the band that each call reads and moves. The start call comes first, since it
// sets the band the later prints measure themselves against. A new line ends whatever the current
// one holds and hands the text to the print call, which wraps, scrolls, draws and presents in that
// order. Without a page the cursor still moves the same way and the drawing is left out.
UpgradeConsole upgrade_console;

namespace {

constexpr int32_t kCharWidth = 8;
constexpr int32_t kLineHeight = 8;
constexpr int32_t kScrollRows = 2 * kLineHeight;

// The shown page, or null when there is none to draw on (the upgrade may run
// before any page exists, as in a tool): the console then only logs.
Frame* shown_page() {
    if (vpage < 0 || size_t(vpage) >= vpages.size()) return nullptr;
    return vpages[size_t(vpage)];
}

// The band's last kScrollRows rows come free: the rest moves up to its top.
void scroll_band(Frame* page, UpgradeConsole& con) {
    const int32_t moved = con.h - kScrollRows;
    // A band of 16 rows or fewer has nothing left to keep after a scroll, so it is simply filled.
    if (moved > 0) {
        Frame* view = frame_new_view(page, 0, con.top + kScrollRows, page->w, moved);
        // The kept rows are copied out first because source and target overlap. With top 20 and
        // height 180, rows 36..199 are copied, filled, and drawn back at 20..183, which leaves
        // 184..199 blank.
        Frame* copy = frame_duplicate(view);
        frame_unload(&view);
        rectangle(page, 0, con.top + kScrollRows, page->w, moved, con.colour);
        frame_draw_onto(copy, nullptr, 0, con.top, 1, false, page);
        frame_unload(&copy);
    } else {
        rectangle(page, 0, con.top, page->w, con.h, con.colour);
    }
    con.y -= kScrollRows;
}

}  // namespace

void upgrade_console_start(int32_t top, int32_t height, int32_t fill) {
    UpgradeConsole& con = upgrade_console;
    con = UpgradeConsole{0, top, top, height, fill == -1 ? ui_colour(kUiBackground) : fill};
    if (Frame* page = shown_page()) rectangle(page, 0, top, page->w, height, con.colour);
}

void upgrade_console_newline(const std::string& text) {
    UpgradeConsole& con = upgrade_console;
    if (con.x > 0) {
        con.x = 0;
        con.y += kLineHeight;
    }
    upgrade_console_print(text);
}

void upgrade_console_print(const std::string& text) {
    UpgradeConsole& con = upgrade_console;
    const size_t last = text.find_last_not_of(' ');
    bool show = last == std::string::npos || text[last] != ',';
    Frame* page = shown_page();
    const int64_t width = int64_t(kCharWidth) * int64_t(text.size());
    // At column 0 there is no wrap: a text wider than the page would not fit on the next line
    // either.
    if (page && con.x > 0 && page->w < con.x + width) {
        con.x = 0;
        con.y += kLineHeight;
        show = true;
    }
    // With top 20 and height 180 the limit is row 192: a cursor at 196 scrolls and lands on 180,
    // so one more line (188) fits before the next scroll.
    if (con.y >= con.top + con.h - kLineHeight) {
        if (page)
            scroll_band(page, con);
        else
            con.y -= kScrollRows;
    }
    if (page) print_plain(text, con.x, con.y, vpage, false);
    // The sum is made in 64 bits and capped, so a very long text cannot overflow the column.
    con.x = int32_t(std::min<int64_t>(con.x + width, INT32_MAX));
    if (page && show) present_page(vpage);
}
