// scripterrordialogs.cpp
#include "scripts/scripterrordialogs.h"

#include <vector>

#include "field/playstate.h"
#include "field/playtime.h"
#include "field/runstate.h"
#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptdebugger.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "ui/boxes.h"
#include "ui/helpviewer.h"
#include "ui/menudefs.h"
#include "ui/menudraw.h"
#include "ui/menustate.h"

namespace {

// Turns a script problem into a modal screen and carries out what the player picks there. Both
// public dialogs follow one path: fill a ProblemDialog with choices, call lay_out once the last
// item is in, let run_dialog loop until a choice comes back, then switch on it. The choice travels
// inside the menu item, so the switches do not depend on item positions. Two pieces of state
// outlive a dialog: the list of suppressed sources, consulted before an error dialog is built, and
// the count of open error dialogs, which decides how much a nested one offers.
constexpr int32_t kTrue = -1;
constexpr int kTickMs = 55;
constexpr int kWrapWidth = 38;
constexpr int kLevelDamagedData = 6;
constexpr int kLevelEngineFault = 7;
constexpr int kLevelError = 4;
constexpr int kLevelWarning = 2;
// Reports of a level above this are shown even after "Don't display any
// more script errors".
constexpr int kNoMoreErrorsLevel = 6;

constexpr int32_t kTitleBoxX = 160, kTitleBoxY = 12, kTitleBoxW = 310, kTitleBoxH = 15;
constexpr int32_t kTitleBoxStyle = 3;
constexpr int32_t kTitleY = 7;
constexpr int32_t kLinesX = 8, kLinesY = 25, kLineHeight = 10;
constexpr int32_t kMenuOffsetBase = -62;  // the menu's top from the screen centre, for one line
constexpr int32_t kMenuBorder = -4;
constexpr int32_t kHintY1 = 184, kHintY2 = 192;
constexpr int kUiTitle = 13;
constexpr int kUiHint = 3;

// What each item does; one numbering for both dialogs.
enum DialogChoice : int32_t {
    // Lies outside the item values, which start at 0. Neither switch has a case for it, so Escape
    // ends a dialog just as Ignore or Continue running does.
    chEscape = -1,
    chIgnore,
    chNoMoreErrors,
    chSetLevel,
    chSuppressSource,
    chExitGame,
    chDebugger,
    chReloadScripts,
    chContinue,
    chStopThread,
    chStopAll,
};

// A report's source: the script, the node and the depth it was at.
struct SourceKey {
    int32_t id, node, depth;
    bool operator==(const SourceKey&) const = default;
};
std::vector<SourceKey> suppressed_sources;  // only grows, for the whole run
// A count rather than a flag, because a report raised while a dialog is open can open another on
// top; only the one that brings it to 1 is outermost.
int open_dialogs = 0;

// Indexes running_scripts without a check, so callers first make sure that active_script is not
// negative.
SourceKey active_source() {
    const RunningScript& sc = running_scripts[size_t(active_script)];
    return {sc.id, sc.cur_node, sc.depth};
}

struct ProblemDialog {
    StrArray lines;
    MenuDef menu;
    MenuState state;
    std::string title;
    int32_t title_x = 0;
    std::string helpkey;
};

void add_choice(ProblemDialog& d, const std::string& caption, DialogChoice choice) {
    const int32_t i = append_menu_item(d.menu, caption);
    // The choice is stored in the item itself because the item list varies: the reload item, for
    // one, is present only when running_as_slave is set.
    d.menu.items[size_t(i)]->extra[0] = choice;
}

DialogChoice choice_under_cursor(const ProblemDialog& d) {
    // A cursor outside the item list reads as Escape, so an unusable position can never trigger an
    // action.
    if (d.state.pt < 0 || size_t(d.state.pt) >= d.menu.items.size()) return chEscape;
    return DialogChoice(d.menu.items[size_t(d.state.pt)]->extra[0]);
}

// The wrapped message, and the menu placed below its lines.
void lay_out(ProblemDialog& d, const std::string& message, int32_t cursor) {
    split_text(word_wrap(message, kWrapWidth), d.lines);
    d.menu.anchor.y = -1;
    // Each line beyond the first pushes the menu down by one line height: one line gives an offset
    // of -62, five lines give 10 * 4 - 62 = -22. Blank lines in the message count too.
    d.menu.offset.y = kLineHeight * (d.lines.count() - 1) + kMenuOffsetBase;
    d.menu.bordersize = kMenuBorder;
    d.state.active = kTrue;
    d.state.pt = cursor;
    init_menu_state_for_def(d.state, d.menu);
}

void draw_dialog(ProblemDialog& d) {
    // Read once, so that clearing, drawing and presenting all work on the same page.
    const int32_t page = vpage;
    clearpage(page);
    centerbox(kTitleBoxX, kTitleBoxY, kTitleBoxW, kTitleBoxH, kTitleBoxStyle, page);
    print_outlined(d.title, d.title_x, kTitleY, ui_colour(kUiTitle), page, false);
    for (int32_t i = 0; i < d.lines.count(); ++i)
        print_outlined(d.lines[i], kLinesX, kLinesY + kLineHeight * i, ui_colour(kUiText), page, false);
    draw_menu(d.menu, d.state, page);
    if (choice_under_cursor(d) == chDebugger) {
        print_outlined("The debugger is a usability train-wreck!", 0, kHintY1, ui_colour(kUiHint), page, false);
        print_outlined("Press F1 inside the debugger to see help", 0, kHintY2, ui_colour(kUiHint), page, false);
    }
    present_page(page);
}

// The dialog's frames until a choice: the item chosen with Enter or Space,
// or chEscape. Shown in the game's own palette; the one in use comes back.
DialogChoice run_dialog(ProblemDialog& d) {
    // The copy has to be taken before setpal(own) replaces the palette in use; it is what the end
    // of the function puts back.
    const MasterPalette saved = masterpal;
    MasterPalette own;
    loadpalette(own, current_palette);
    setpal(own);
    DialogChoice chosen = chEscape;
    for (;;) {
        setwait(kTickMs);
        refresh_keys(false);
        if (keyval(kScEsc) > 1) break;
        if (keyval(kScF1) > 1) show_help(d.helpkey);
        // Tested before menu_navigate moves the cursor, so once a frame has been drawn the choice
        // is the item that frame showed as selected.
        if (enter_or_space()) {
            chosen = choice_under_cursor(d);
            break;
        }
        menu_navigate(d.state);
        draw_dialog(d);
        // Comes after draw_dialog so that the screenshot is taken with the dialog already drawn.
        if (autotesting) {
            // A test run stops at the first problem a script shows.
            save_checkpoint_screenshot();
            delete_menu_items(d.menu);
            exit_program(false, -1);
        }
        dowait();
    }
    // From here on the menu has no items to consult; callers work from the returned value, which
    // was read out beforehand.
    delete_menu_items(d.menu);
    refresh_keys(false);
    setpal(saved);
    return chosen;
}

std::string error_title(int level, int32_t& x) {
    // Tested from the highest threshold down, so each title covers the levels up to the next one:
    // 7 and above an engine bug, 4 to 6 an error, 2 and 3 a warning, anything lower a diagnostic.
    if (level >= kLevelEngineFault) {
        x = 48;
        return "Impossible error/engine bug!";
    }
    if (level >= kLevelError) {
        x = 108;
        return "Script Error!";
    }
    if (level >= kLevelWarning) {
        x = 104;
        return "Script Warning";
    }
    x = 92;
    return "Script Diagnostic";
}

void open_debugger_screen() {
    // Assigns the whole word instead of setting a bit, so stepping bits such as 8 or 64 are
    // dropped as the screen is selected.
    script_debug_flags = 2;
    script_debugger(false);
}

}  // namespace

int open_script_error_dialogs() { return open_dialogs; }

bool script_error_source_suppressed() {
    if (active_script < 0) return false;
    const SourceKey key = active_source();
    // Id, node and depth must all match: the same node reached at another depth is a different
    // source and still gets its dialog.
    for (const SourceKey& k : suppressed_sources)
        if (k == key) return true;
    return false;
}

void script_error_dialog(std::string& message, int level) {
    if (script_error_source_suppressed()) return;
    open_dialogs += 1;
    const bool outermost = open_dialogs == 1;
    // The source as it was when the report came: the debugger may move on.
    const bool has_source = active_script >= 0;
    const SourceKey source = has_source ? active_source() : SourceKey{0, 0, 0};

    // This test and the next exclude each other, so a message gets at most one prefix: level 6
    // this one, level 7 and up the other.
    if (level == kLevelDamagedData) message = "Script data may be corrupt or unsupported:\n" + message;
    if (level >= kLevelEngineFault) message = "PLEASE REPORT THIS POSSIBLE ENGINE BUG\n" + message;
    message += "\n\n" + script_call_chain(true);

    ProblemDialog d;
    d.title = error_title(level, d.title_x);
    d.helpkey = "game_scripterr";
    add_choice(d, "Ignore", chIgnore);
    add_choice(d, "Don't display any more script errors", chNoMoreErrors);
    add_choice(d, "Set error suppression level to " + std::to_string(level), chSetLevel);
    add_choice(d, "Suppress errors from this source", chSuppressSource);
    add_choice(d, "Exit game (without saving)", chExitGame);
    int32_t cursor = 0;
    // A nested dialog offers neither the debugger nor a reload, since the dialog beneath it has
    // yet to finish.
    if (outermost) {
        if (script_debug_flags != 0) {
            // The size before the item is added is the index it will get: after the five fixed
            // items that is 5, so the cursor starts on "Return to debugger".
            cursor = int32_t(d.menu.items.size());
            add_choice(d, "Return to debugger", chDebugger);
        } else {
            add_choice(d, "Enter debugger", chDebugger);
        }
        if (running_as_slave) add_choice(d, "Reload scripts", chReloadScripts);
    }
    lay_out(d, message, cursor);

    switch (run_dialog(d)) {
    case chNoMoreErrors: errlvl = kNoMoreErrorsLevel; break;
    // Reports must be above errlvl to be shown, so choosing this on a level 4 report hides level 4
    // and below while level 5 still appears.
    case chSetLevel: errlvl = level; break;
    case chSuppressSource:
        // With no active script, source is only a zero placeholder and stays out of the list.
        if (has_source) suppressed_sources.push_back(source);
        break;
    case chExitGame:
        debug("scripterr: User opted to quit");
        open_dialogs -= 1;  // closed already: the program ends from here
        exit_program(false, 0);
    // open_dialogs is still raised while the debugger runs, so a report from inside it gets the
    // shorter nested menu.
    case chDebugger: open_debugger_screen(); break;
    case chReloadScripts: reload_scripts(); break;
    default: break;
    }
    open_dialogs -= 1;
    // Time spent reading the dialog must not count as time the script spent looping.
    push_script_interrupt_check();
}

bool script_stuck_dialog() {
    debug(script_call_chain(false));
    ProblemDialog d;
    d.title = "A script is stuck";
    d.title_x = 92;
    d.helpkey = "game_script_interrupt";
    add_choice(d, "Continue running", chContinue);
    add_choice(d, "Stop the script thread", chStopThread);
    add_choice(d, "Stop all scripts", chStopAll);
    add_choice(d, "Exit game", chExitGame);
    add_choice(d, "Enter script debugger", chDebugger);
    if (running_as_slave) add_choice(d, "Reload scripts", chReloadScripts);
    lay_out(d, "A script may be stuck in an infinite loop. Press F1 for more help\n\n" + script_call_chain(true), 0);

    // Stopping scripts sets this, and so does a visit to the debugger, without asking what the
    // player did there. Continuing, Escape and reloading leave it false.
    bool changed = false;
    switch (run_dialog(d)) {
    case chStopThread:
        killscriptthread();
        changed = true;
        break;
    case chStopAll:
        kill_all_scripts();
        changed = true;
        break;
    case chExitGame:
        debug("script_interrupt: User opted to quit");
        exit_program(false, 0);
    case chDebugger:
        open_debugger_screen();
        changed = true;
        break;
    case chReloadScripts: reload_scripts(); break;
    default: break;
    }
    // Replaces the dialog's picture with an empty page before the script goes on.
    clearpage(vpage);
    present_page(vpage);
    push_script_interrupt_check();
    return changed;
}
