// textfiles.cpp
#include "ui/textfiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/dialogs.h"
#include "ui/filebrowser.h"
#include "ui/helpviewer.h"
#include "ui/textfit.h"
#include "ui/textpanel.h"
#include "ui/textslices.h"

namespace {

// Runs the text block editor, its file export and import, and the prompt for an output file name.
// The editor and the prompt are frame loops that set the wait, read the keys, act on them, draw
// and then wait. F2 and F3 hand the panel's own string to the export and import functions, which
// report their outcome in notices. Export takes its path from the prompt, import from the file
// browser.
constexpr int kEditorTickMs = 30;
constexpr int kPromptTickMs = 55;
constexpr int32_t kNameLength = 40;

// A text file is read whole into the text being edited, which holds at
// most 32767 characters: a file far beyond that is refused unread.
constexpr int64_t kMaxImportBytes = 1 << 20;

// UI colour words of the output-file prompt.
constexpr int kUiMenuItem = 1, kUiName = 3, kUiHighlight = 7;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Each line of the file, without its trailing blanks and zero bytes, then a
// line feed. False when it cannot be read (told in a notice).
bool read_import_text(const std::string& path, std::string& text) {
    File* f = open_file(path, ACCESS_READ);
    // A length of -1 marks a file that could not be opened; it passes the size test and ends at
    // the "could not be read" notice.
    const int64_t length = f ? file_length(f) : -1;
    close_file(f);
    if (length > kMaxImportBytes) {
        show_notice("File " + quoted(path) + " is too large to import");
        return false;
    }
    std::vector<std::string> lines;
    if (length < 0 || !read_text_lines(path, lines)) {
        show_notice("File " + quoted(path) + " could not be read");
        return false;
    }
    text.clear();
    for (std::string& line : lines) {
        // The explicit length 2 keeps the zero byte in the set; made from the bare literal, the
        // string would end before it.
        const size_t end = line.find_last_not_of(std::string(" \0", 2));
        // "ab" followed by two blanks gives end 1 and keeps 2 characters; a line of blanks alone
        // finds no end and becomes empty.
        line.resize(end == std::string::npos ? 0 : end + 1);
        text += line + "\n";
    }
    return true;
}

void draw_output_prompt(const std::string& prompt, const std::string& extension, const std::string& folder,
                        const std::string& name, int blink) {
    const int32_t page = dpage;
    clearpage(page, ui_colour(kUiBackground));
    set_text_color(ui_colour(kUiText), 0);
    // Half of an 8-pixel character is 4, so a prompt of 31 characters starts at 160 - 124 = 36.
    print_plain(prompt, 160 - 4 * int32_t(prompt.size()), 20, page, false);
    print_plain("Output directory: ", 88, 35, page, false);
    print_plain(folder, text_center_x(folder, 160), 45, page, false);
    // Name and extension are centred as one text, so the start moves 4 pixels left with each
    // character typed.
    const int32_t x = 160 - 4 * int32_t(name.size() + extension.size());
    set_text_color(ui_colour(kUiName + blink), ui_colour(kUiMenuItem));
    print_plain(name, x, 60, page, false);
    set_text_color(ui_colour(kUiText), ui_colour(kUiHighlight));
    print_plain(extension, x + 8 * int32_t(name.size()), 60, page, false);
    // The page just drawn becomes the shown one, and the next frame is drawn on the other.
    std::swap(vpage, dpage);
    present_page(vpage);
}

}  // namespace

std::string prompt_output_file(const std::string& prompt, const std::string& extension, std::string& folder,
                               const std::string& help_key, const std::string& default_name,
                               bool ask_before_overwrite) {
    // The folder is the caller's variable, so the directory chosen here is also handed back.
    if (folder.empty()) folder = simplify_path(absolute_path("."));
    // The size test keeps a bare "/" intact.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string name = filename_safe_chars(default_name).substr(0, kNameLength);
    int blink = 0;
    std::string result;
    for (;;) {
        setwait(kPromptTickMs);
        refresh_keys(true);
        if (keyval(kScEsc) > 1) break;
        if (keyval(kScF1) > 1 && !help_key.empty()) show_help(help_key);
        edit_line_string(name, kNameLength);
        // Filtered after every edit, so the name that is drawn and joined to the folder holds no
        // character the filter drops.
        name = filename_safe_chars(name);
        if (keyval(kScEnter) > 1) {
            // Trimmed only on Enter, which lets blanks be typed between words. A name of nothing
            // but blanks becomes empty and the prompt goes on.
            name = trim_blanks(name);
            if (!name.empty()) {
                const std::string path = join_path(folder, name);
                // The extension counts for this test but is left out of the result, so the caller
                // has to append it.
                if (!entry_exists(path + extension)) {
                    result = path;
                    break;
                }
                if (ask_before_overwrite) {
                    // After a No the loop goes on with the name still there to be changed.
                    if (yes_no_question("File already exists, overwrite?", false, false)) {
                        result = path;
                        break;
                    }
                } else {
                    show_message_wait(name + extension + " already exists");
                }
            }
        }
        draw_output_prompt(prompt, extension, folder, name, blink);
        blink ^= 1;
        dowait();
    }
    return result;
}

void export_string_to_file(const std::string& text) {
    std::string folder;
    std::string name = prompt_output_file("Name of text file to export to?", ".txt", folder, "export_string_to_file",
                                          "", true);
    if (name.empty()) return;
    name += ".txt";
    if (entry_exists(name) &&
        !yes_no_question(quoted(name) + " already exists. Do you want to overwrite it?", false, false))
        return;
    // Only a write that went through is reported as done; a failed one
    // leaves any old file as it was.
    if (write_text_file_crlf(text, name)) show_notice("Successfully wrote the text to " + quoted(name));
    else show_notice("File " + quoted(name) + "  is not writeable");
}

void import_string_from_file(std::string& text) {
    std::string kept;
    if (!text.empty()) {
        const int32_t choice = two_choice_dialog("Do you want to append to the text or replace it?", "Append",
                                                 "Replace", 0, -1, "import_string_from_file_append");
        // A negative answer means the question was cancelled; nothing has been changed yet.
        if (choice < 0) return;
        if (choice == 0) kept = text + "\n";
    }
    std::string start;
    bool need_fade = false;
    const std::string path = browse_files(kBrowseAny, start, "*.txt", tmpdir, need_fade, "import_string_from_file");
    if (path.empty()) return;
    std::string contents;
    if (!read_import_text(path, contents)) return;
    // The only assignment to text, made after the file has been read, so that cancelling or a
    // failed read leaves it alone. Appending a file holding "b" to "a" gives "a", "b" and a final
    // line feed.
    text = kept + contents;
}

std::string edit_text_block(const std::string& text, const std::string& help_key) {
    TextPanel panel;
    open_text_panel(panel, text, 0);
    text_panel_edit_look(panel);
    for (int frame = 0;; ++frame) {
        setwait(kEditorTickMs);
        refresh_keys(true);
        // Editing comes before the Esc test, so the comparison below sees this frame's changes
        // too.
        const int32_t cursor_line = edit_text_panel(panel);
        if (keyval(kScEsc) > 1) {
            if (panel.dat->s == text) break;
            // No puts the original back, Yes leaves with the edited text, and any other answer
            // returns to editing.
            const int32_t answer = two_choice_dialog("Keep changes to this text?", "Yes", "No", 0, -1);
            if (answer == 1) {
                panel.dat->s = text;
                break;
            }
            if (answer == 0) break;
        }
        if (frame >= kPanelQuietFrames) {
            if (keyval(kScF1) > 0 && !help_key.empty()) show_help(help_key);
            if (keyval(kScF2) > 0) export_string_to_file(panel.dat->s);
            if (keyval(kScF3) > 0) {
                import_string_from_file(panel.dat->s);
                // An import can leave a shorter text: an insertion point of 500 in a new text of
                // 20 characters is pulled back to 20.
                panel.dat->insert = std::min<int32_t>(panel.dat->insert, int32_t(panel.dat->s.size()));
            }
            text_panel_follow_cursor(panel, cursor_line);
            text_panel_clamp(panel);
        }
        slide_panel_up(panel.root);
        draw_text_panel(&panel);
        dowait();
    }
    // Copied before closing, because panel.dat belongs to the slice tree that close_text_panel
    // deletes.
    const std::string result = panel.dat->s;
    close_text_panel(panel);
    return result;
}
