// dialogs.cpp
#include "ui/dialogs.h"

#include <algorithm>
#include <utility>

#include "foundation/boundedarray.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/helpviewer.h"
#include "ui/listmenus.h"
#include "ui/menudefs.h"
#include "ui/menudraw.h"
#include "ui/menustate.h"
#include "ui/modalscreens.h"
#include "ui/rectslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/textfit.h"
#include "ui/textpanel.h"
#include "ui/textslices.h"

namespace {

// Shows modal windows that each run their own key loop until dismissed: a scrolling notice, a
// one-line text prompt and a menu of choices. Each opens a ModalScreen before its loop, draws the
// modal background under its window on every frame and closes the screen at the end. The notice
// and the prompt are slice trees drawn on dpage and shown by a page swap, and deleting the root
// ends them. The choice dialog draws straight on vpage instead, and the two-choice and yes/no
// questions are thin wrappers round it.
constexpr int32_t kTrue = -1;

// The notification: a box in style 2 inside a 20-pixel margin, 15 lines.
constexpr int32_t kNoticeMargin = 20;
constexpr int32_t kNoticePadding = 8;
constexpr int32_t kNoticeBoxStyle = 2;
constexpr int32_t kNoticeLines = 15;

// The text prompt: a 300 x 64 box of style 1 with the field below the prompt.
constexpr int kPromptTickMs = 40;
constexpr int32_t kPromptWidth = 300, kPromptHeight = 64;
constexpr int32_t kPromptPadding = 16;
constexpr int32_t kPromptBoxStyle = 1;
constexpr int32_t kPromptFieldPadding = 2;
constexpr int32_t kPromptDefaultLength = 40;
constexpr int kUiMenuText = 1;

// The choice dialog: the prompt in a box centred at 160, 70 over the menu.
constexpr int kChoiceTickMs = 55;
constexpr int32_t kChoiceWrap = 37;
constexpr int32_t kChoiceMaxRows = 10;
constexpr int32_t kChoiceCentreX = 160, kChoiceCentreY = 70;
constexpr int32_t kChoiceCenterboxStyle = 2;  // as centerbox counts styles
constexpr int32_t kChoiceLineHeight = 10;

void set_padding(Slice* sl, int32_t pad) {
    sl->PaddingTop = sl->PaddingLeft = sl->PaddingRight = sl->PaddingBottom = pad;
}

// The slice is created under parent and goes when that tree's root is deleted, so callers do not
// delete it themselves.
Slice* filling_container(Slice* parent, int32_t pad) {
    Slice* sl = NewSliceByType(slContainer, parent);
    sl->Fill = kTrue;
    set_padding(sl, pad);
    return sl;
}

// ---- Notification -----------------------------------------------------------

struct NoticeScreen {
    ModalScreen screen;
    Slice* root;
    // The data of the text slice under root. It has to be set before the first frame is drawn and
    // must not be used once root is deleted.
    TextSliceData* text;
};

// Takes a void pointer because slide_panel_down also calls it, as a callback, while the notice
// leaves the screen; context must point to a NoticeScreen.
void draw_notice_frame(void* context) {
    NoticeScreen& n = *static_cast<NoticeScreen*>(context);
    draw_modal_background(n.screen, dpage);
    DrawSlice(n.root, dpage);
    draw_text_scrollbar(*n.text, kNoticeLines, dpage);
    std::swap(vpage, dpage);
    present_page(vpage);
}

// ---- Text prompt ------------------------------------------------------------

struct PromptScreen {
    ModalScreen screen;
    Slice* root;
};

void draw_prompt_frame(const PromptScreen& p) {
    draw_modal_background(p.screen, dpage);
    DrawSlice(p.root, dpage);
    std::swap(vpage, dpage);
    present_page(vpage);
}

// ---- Choices ----------------------------------------------------------------

struct ChoiceScreen {
    ModalScreen screen;
    StrArray lines;  // the prompt, wrapped
    // Length in characters of the longest wrapped line, from which the box gets its width.
    int32_t widest;
    MenuDef menu;
    MenuState state;
    // When empty, F1 does nothing and its hint is not drawn.
    std::string helpkey;
};

void draw_choice_frame(ChoiceScreen& c) {
    const int32_t page = vpage;
    draw_modal_background(c.screen, page);
    const int32_t n = c.lines.count();
    // A character counts as 8 pixels wide and a line as 10 high, with 16 and 6 pixels over for the
    // margins: three lines, the longest of 20 characters, make a box of 176 x 36.
    centerbox(kChoiceCentreX, kChoiceCentreY, 8 * c.widest + 16, kChoiceLineHeight * n + 6, kChoiceCenterboxStyle,
              page);
    const int32_t colour = ui_colour(kUiMenuText);
    for (int32_t i = 0; i < n; ++i) {
        const std::string& line = c.lines[i];
        // The first line moves up 5 pixels for each further line, which keeps the block centred:
        // one line sits at 65, three at 55, 65 and 75.
        print_outlined(line, text_center_x(line, kChoiceCentreX), 65 - 5 * (n - 1) + kChoiceLineHeight * i, colour,
                       page, false);
    }
    draw_menu(c.menu, c.state, page);
    if (!c.helpkey.empty()) print_outlined("F1 Help", 0, 190, colour, page, false);
    present_page(page);
}

}  // namespace

void show_notification(const std::string& text, bool close_on_focus_loss) {
    NoticeScreen n;
    n.screen = open_modal_screen();
    n.root = NewSliceByType(slRoot);
    n.root->Y = 200;  // below the screen, to slide up
    Slice* margin = filling_container(n.root, kNoticeMargin);
    Slice* box = NewRectangleSlice(margin);
    box->Fill = kTrue;
    set_padding(box, kNoticePadding);
    ChangeRectangleSlice(box, kNoticeBoxStyle);
    TextSliceData dat;
    dat.s = text;
    dat.wrap = kTrue;
    dat.line_limit = kNoticeLines;
    Slice* textsl = NewTextSlice(box, dat);
    textsl->Fill = kTrue;
    n.text = GetTextSliceData(textsl);

    for (int frame = 0;; ++frame) {
        setwait(kPanelTickMs);
        refresh_keys(false);
        // Tested ahead of the quiet frames, so losing the focus closes the notice even while keys
        // are still ignored.
        if (close_on_focus_loss && window_lost_focus()) break;
        // For the first frames keys neither close nor scroll the notice, so a press meant for
        // whatever came before cannot dismiss it unread.
        if (frame >= kPanelQuietFrames) {
            if (keyval(kScEsc) > 1 || enter_or_space()) break;
            int32_t& first = n.text->first_line;
            if (keyval(kScUp) > 1) --first;
            if (keyval(kScDown) > 1) ++first;
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow: 20 lines give 0..5, 9 lines give 0..0.
            first = std::clamp(first, 0, std::max(0, n.text->line_count - kNoticeLines));
        }
        slide_panel_up(n.root);
        draw_notice_frame(&n);
        dowait();
    }
    // The closing slide draws its frames from n, so the slices and the modal screen have to
    // outlive this call.
    slide_panel_down(n.root, draw_notice_frame, &n);
    DeleteSlice(&n.root);
    close_modal_screen(n.screen);
}

bool prompt_for_text(std::string& text, const std::string& prompt, int32_t max_length) {
    // A length of 0 or less asks for the default of 40.
    if (max_length <= 0) max_length = kPromptDefaultLength;
    PromptScreen p;
    p.screen = open_modal_screen();
    p.root = NewSliceByType(slRoot);
    Slice* box = NewRectangleSlice(p.root);
    box->Width = kPromptWidth;
    box->Height = kPromptHeight;
    box->AlignHoriz = box->AlignVert = box->AnchorHoriz = box->AnchorVert = 1;  // centred
    set_padding(box, kPromptPadding);
    ChangeRectangleSlice(box, kPromptBoxStyle);
    TextSliceData caption;
    caption.s = prompt;
    caption.col = ui_colour(kUiText);
    NewTextSlice(box, caption);
    Slice* below = NewSliceByType(slContainer, box);
    below->Fill = kTrue;
    // The box's own padding leaves 32 of its 64 pixels in height; 16 more off the top keep the
    // caption clear and leave a 16-pixel strip for the field.
    below->PaddingTop = kPromptPadding;
    Slice* field = NewRectangleSlice(below);
    field->Fill = kTrue;
    set_padding(field, kPromptFieldPadding);
    ChangeRectangleSlice(field, -2, ui_colour(kUiOutline), ui_colour(kUiText));
    // Editing works on a copy, so Esc leaves the caller's text as it was; only Enter writes the
    // copy back.
    std::string typed = text;
    TextSliceData entry;
    entry.s = typed;
    entry.col = ui_colour(kUiMenuText);
    entry.bgcol = ui_colour(kUiOutline);
    Slice* entrysl = NewTextSlice(field, entry);

    bool accepted = false;
    for (;;) {
        setwait(kPromptTickMs);
        refresh_keys(true);
        if (keyval(kScEsc) > 1) break;
        // Enter alone accepts here, not enter_or_space, since a space is part of what may be
        // typed.
        if (keyval(kScEnter) > 1) {
            accepted = true;
            break;
        }
        // The slice shows the text it was last given, so each change to typed has to be handed on
        // to it.
        if (edit_line_string(typed, max_length)) ChangeTextSlice(entrysl, typed);
        draw_prompt_frame(p);
        dowait();
    }
    if (accepted) text = typed;
    DeleteSlice(&p.root);
    close_modal_screen(p.screen);
    return accepted;
}

// default_choice and the answer count from 0 in choices. esc_value is returned as it is, so a
// number outside that range lets the caller tell Esc from a choice.
int32_t choice_dialog(const std::string& prompt, const std::vector<std::string>& choices, int32_t default_choice,
                      int32_t esc_value, const std::string& helpkey) {
    ChoiceScreen c;
    c.helpkey = helpkey;
    // The wrapping comes first because both the box's size and the menu's position depend on the
    // number of lines.
    split_text(word_wrap(prompt, kChoiceWrap), c.lines);
    c.widest = 0;
    for (int32_t i = 0; i < c.lines.count(); ++i)
        c.widest = std::max(c.widest, static_cast<int32_t>(c.lines[i].size()));
    const int32_t n = c.lines.count();
    for (const std::string& caption : choices) append_menu_item(c.menu, caption);
    c.menu.maxrows = kChoiceMaxRows;
    // The centred box grows 5 pixels downwards with each extra line and the menu follows it: the
    // offset is -20 for one line and -10 for three.
    c.menu.offset.y = 5 * (n - 1) - 20;  // the menu's top 10 pixels below the prompt's box
    c.menu.anchor.y = -1;
    c.state.active = kTrue;
    c.state.pt = default_choice;
    // The items, the row limit and the starting entry are all in place before the menu state is
    // set up from them.
    init_menu_state_for_def(c.state, c.menu);
    c.screen = open_modal_screen();

    int32_t result = esc_value;
    for (;;) {
        setwait(kChoiceTickMs);
        refresh_keys(false);
        if (keyval(kScEsc) > 1) break;
        if (keyval(kScF1) > 1 && !helpkey.empty()) show_help(helpkey);
        if (enter_or_space()) {
            result = c.state.pt;
            break;
        }
        // Moving comes after the test for Enter, so the entry accepted is the one highlighted in
        // the last frame shown, not one that an arrow key in the same tick would reach.
        menu_navigate(c.state);
        draw_choice_frame(c);
        dowait();
    }
    // Both ways out of the loop lead here, so the items are released after Esc as well.
    delete_menu_items(c.menu);
    close_modal_screen(c.screen);
    return result;
}

int32_t two_choice_dialog(const std::string& prompt, const std::string& first, const std::string& second,
                          int32_t default_choice, int32_t esc_value, const std::string& helpkey) {
    return choice_dialog(prompt, {first, second}, default_choice, esc_value, helpkey);
}

bool yes_no_question(const std::string& question, bool default_answer, bool answer_on_esc) {
    // Yes is entry 0 and No entry 1, and Esc is given the number of the answer it stands for, so
    // one comparison with 0 covers every way out: with answer_on_esc false, Esc returns 1 and the
    // answer is false.
    return two_choice_dialog(question, "Yes", "No", default_answer ? 0 : 1, answer_on_esc ? 0 : 1) == 0;
}
