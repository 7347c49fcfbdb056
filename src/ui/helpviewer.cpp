// helpviewer.cpp
#include "ui/helpviewer.h"

#include <algorithm>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/tempfolder.h"
#include "presentation/frametiming.h"
#include "presentation/keyboard.h"
#include "ui/dialogs.h"
#include "ui/modalscreens.h"
#include "ui/textpanel.h"
#include "ui/textslices.h"

namespace {

constexpr int kScE = 18;
constexpr int kScS = 31;
constexpr const char* kHelpFolderName = "tvnhelp";
constexpr const char* kHelpOfHelp = "share_helphelp";

// A help text is a page or two; a file far beyond what the editor takes
// (32767 characters) is not read into memory at all.
constexpr int64_t kMaxHelpFileBytes = 1 << 20;

constexpr int32_t kViewBoxStyle = 1;
constexpr int kScrollRepeatMs = 30;  // Up and Down repeat faster than the default

std::string help_file_name(const std::string& key) { return key + ".txt"; }

std::string not_found_text(const std::string& key) { return "No help found for \"" + key + "\""; }

// Latin-1 letters fold to lower case; so do the accented capitals but the
// multiplication sign.
unsigned char fold_case(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 32);
    return c;
}

// The first match of find in text at or after from, ignoring case; -1 for none.
int64_t find_folded(const std::string& text, const std::string& find, size_t from) {
    if (find.empty() || from > text.size()) return -1;
    auto same = [](char a, char b) {
        return fold_case(static_cast<unsigned char>(a)) == fold_case(static_cast<unsigned char>(b));
    };
    const auto hit = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), find.begin(),
                                 find.end(), same);
    return hit == text.end() ? -1 : hit - text.begin();
}

// Whether save_help_text could write the key's help, asked without making
// anything: a probe that created the file would leave an empty help file
// behind for a key that has none.
bool help_file_can_be_saved(const std::string& key) {
    const std::string folder = help_folder("");
    if (!folder_exists(folder)) return is_folder_writable(path_folder_part(folder)) != 0;
    // The text is written beside the file and renamed over it, so the
    // folder must take new files, and an existing file must not be read-only.
    if (!is_folder_writable(folder)) return false;
    const std::string path = join_path(folder, help_file_name(key));
    if (!file_exists(path)) return true;
    File* f = open_file(path, ACCESS_WRITE);
    if (!f) return false;
    close_file(f);
    return true;
}

// Ctrl+S: the next match after the cursor, else the first from the start.
void search_help(TextPanel& h, std::string& search) {
    if (!prompt_for_text(search, "Search") || search.empty()) return;
    const std::string& s = h.dat->s;
    int64_t at = find_folded(s, search, static_cast<size_t>(std::clamp<int64_t>(int64_t(h.dat->insert) + 1, 0, int64_t(s.size()))));
    if (at < 0) at = find_folded(s, search, 0);
    if (at >= 0) h.dat->insert = static_cast<int32_t>(at);
}

}  // namespace

std::string help_folder(const std::string& filename) {
    std::vector<std::string> candidates;
    if (!documents_dir.empty()) candidates.push_back(join_path(documents_dir, kHelpFolderName));
    candidates.push_back(join_path(exedir, kHelpFolderName));
    // The data folder is an empty setting in this build: no "tvnhelp" at the
    // root of the file system is ever looked at.
    if (!data_dir.empty()) candidates.push_back(join_path(data_dir, kHelpFolderName));
    for (const std::string& folder : candidates) {
        if (filename.empty() ? folder_exists(folder) : file_exists(join_path(folder, filename))) return folder;
    }
    return join_path(exedir, kHelpFolderName);
}

std::string load_help_text(const std::string& key) {
    const std::string path = join_path(help_folder(help_file_name(key)), help_file_name(key));
    File* f = open_file(path, ACCESS_READ);
    if (!f) return not_found_text(key);
    const int64_t length = file_length(f);
    close_file(f);
    if (length > kMaxHelpFileBytes) {
        debug("help file " + path + " is too large to show (" + std::to_string(length) + " bytes)");
        return not_found_text(key);
    }
    std::vector<std::string> lines;
    if (!read_text_lines(path, lines)) return not_found_text(key);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool save_help_text(const std::string& key, const std::string& text) {
    const std::string folder = help_folder("");
    if (!folder_exists(folder) && makedir(folder) != 0) {
        show_notice("\"" + folder + "\" does not exist and could not be created.");
        return false;
    }
    const std::string path = join_path(folder, help_file_name(key));
    const size_t end = text.find_last_not_of(" \r\n");
    const std::string body = (end == std::string::npos ? std::string() : text.substr(0, end + 1)) + "\n";
    // A write that fails part-way (a full disk) leaves the old file whole.
    if (!write_text_file_crlf(body, path)) {
        show_notice("help file \"" + path + "\" is not writeable.");
        return false;
    }
    return true;
}

void show_help(const std::string& key) {
    const std::string original = load_help_text(key);
    TextPanel h;
    open_text_panel(h, original, kViewBoxStyle);

    bool editing = false;
    std::string search;  // kept while the viewer stays open
    for (int frame = 0;; ++frame) {
        setwait(kPanelTickMs);
        refresh_keys(true);
        int32_t cursor_line = 0;
        if (editing) cursor_line = edit_text_panel(h);
        if (frame >= kPanelQuietFrames) {
            if (keyval(kScEsc) > 1) {
                if (h.dat->s == original) break;
                const int32_t answer =
                    two_choice_dialog("Save changes to help for \"" + key + "\"?", "Yes", "No", 0, -1);
                if (answer == 1) break;
                // A save that fails has told the user why and keeps the
                // editor open with the text, so nothing typed is lost.
                if (answer == 0 && save_help_text(key, h.dat->s)) break;
            }
            if (editing && keyval(kScCtrl) > 0 && keyval(kScS) > 1) search_help(h, search);
            if (!editing && keyval(kScE) > 1) {
                if (help_file_can_be_saved(key)) {
                    editing = true;
                    text_panel_edit_look(h);
                } else {
                    show_notification("Your \"" + help_folder("") +
                                      "\" folder is not writable. Try making a copy of it at \"" +
                                      join_path(documents_dir, kHelpFolderName) + "\"");
                }
            }
            if (key != kHelpOfHelp && keyval(kScF1) > 0) show_help(kHelpOfHelp);

            int32_t& first = h.dat->first_line;
            if (editing) {
                text_panel_follow_cursor(h, cursor_line);
            } else {
                if (keyval(kScUp, kScrollRepeatMs, kScrollRepeatMs) > 1) --first;
                if (keyval(kScDown, kScrollRepeatMs, kScrollRepeatMs) > 1) ++first;
                if (keyval(kScPageUp) > 1) first += 1 - kTextPanelLines;
                if (keyval(kScPageDown) > 1) first += kTextPanelLines - 1;
                if (keyval(kScHome) > 1) first = 0;
                if (keyval(kScEnd) > 1) first = text_panel_line_count(h);
            }
            text_panel_clamp(h);
        }
        slide_panel_up(h.root);
        draw_text_panel(&h);
        dowait();
    }
    close_text_panel(h);
}
