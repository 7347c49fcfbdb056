// filebrowser.cpp
#include "ui/filebrowser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>

#include "foundation/buildversion.h"
#include "foundation/filelayer.h"
#include "foundation/folderentries.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "presentation/audio.h"
#include "presentation/bmpfiles.h"
#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/music_sdl.h"
#include "presentation/presentationhooks.h"
#include "presentation/textinput.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/helpviewer.h"
#include "ui/menustate.h"
#include "ui/textfit.h"
#include "ui/uihooks.h"

// Runs a full-screen file chooser. browse_files loops over frames: it reads keys, moves the
// cursor, opens folders and draws on dpage before swapping it with vpage. Each change of folder
// goes through browse_list_folder, which rebuilds the entries from br.nowdir and resets cursor,
// top and last, so row numbers and references from before it no longer hold. describe_entry then
// fills the alert line and starts a preview, requested through br.describe_next. This variable
// carries the last folder or chosen file over to a later call that gives no default path.
std::string browse_last_folder;

namespace {

constexpr int kTickMs = 55;  // the browser's own pace, whatever the game's tick
constexpr int kScH = 35;

// The distance from the first visible row to the last, so 17 and 18 rows show. Games get one less
// to leave room for the version bar at y = 190.
constexpr int32_t kGameRows = 16, kOtherRows = 17;
constexpr int32_t kListX = 10, kListY = 20, kRowHeight = 9;
constexpr int32_t kPadCaption = 38;         // rows with a background are padded to this
constexpr int32_t kProgressEvery = 16;      // entries per pixel of the progress bar
// The last step draws at x = 5 + 308 = 313, two pixels wide, which ends exactly where the
// 310-pixel strip cleared from x = 5 does.
constexpr int32_t kProgressMax = 308;
constexpr int32_t kPathWidth = 304;

// UI colour words.
constexpr int kUiMenuItem = 1, kUiDisabled = 2, kUiAlertBox = 18, kUiProgress = 19;

// Applies to compressed sound effects; test_file exempts WAV.
constexpr int64_t kSfxSizeLimit = 512000;
constexpr int kPreviewSoundId = -2;  // no game's effect number
constexpr int kScriptTestFields = 30;
constexpr int64_t kScriptTestBytes = 65536;  // the fields are looked for in the start of the file

constexpr int kAllMusic = FORMAT_TRM | FORMAT_MIDI | FORMAT_MOD | FORMAT_S3M | FORMAT_OGG | FORMAT_MP3 | FORMAT_XM |
                          FORMAT_IT;
constexpr int kSfxFormats = FORMAT_WAV | FORMAT_OGG | FORMAT_MP3;

const char kDriveRoot[] = "/";

// The two accepted starts of a ".mas" palette file: the array-file mark 253,
// then segment, offset and length as little-endian words.
const unsigned char kMasHeader[7] = {253, 13, 158, 0, 0, 0, 6};
const unsigned char kOlderMasHeader[7] = {253, 217, 158, 0, 0, 0, 7};

struct RowColours {
    int text, background;  // UI colour words; background 0: none
};
// Indexed by entry kind in draw_browser, so the order of the rows must follow the kEntry values.
const RowColours kRowColours[] = {
    {1, 7},   // drive
    {19, 2},  // path folder
    {19, 0},  // sub-folder
    {1, 0},   // file
    {19, 2},  // root
    {21, 2},  // special
    {2, 0},   // unselectable
};

// Changes just A to Z, whatever the locale; bytes of accented letters pass unchanged.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_text(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = lower_ascii(c);
    return out;
}

// The suffix must be given in lower case, because only the text's side is lowered.
bool ends_with_nocase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (lower_ascii(text[text.size() - n + i]) != suffix[i]) return false;
    return true;
}

// The patterns of a kind, listed in turn. For games the second pattern
// names folders (unpacked games), every other one files.
std::vector<std::string> kind_patterns(int kind, const std::string& fmask) {
    // To fnmatch "*.*" demands a dot and would miss a name such as README, so it is widened to
    // "*".
    const std::string mask = fmask.empty() || fmask == "*.*" ? "*" : fmask;
    switch (kind) {
        case kBrowseMasterPal: return {"*.mas", "*.bmp"};
        case kBrowseMusic: return {"*.trm", "*.mid", "*.xm", "*.it", "*.mod", "*.s3m", "*.ogg", "*.mp3"};
        case kBrowseSfx: return {"*.wav", "*.ogg", "*.mp3"};
        case kBrowseGame: return {mask, "*.rpgdir"};
        case kBrowseReload: return {"*.reld", "*.reload", "*.slice", "*.rsav", "*.editor"};
        case kBrowseScripts: return {"*.vl", "*.vls", "*.txt"};
        default: return {mask};
    }
}

// Without FNM_PERIOD a "*" also matches a leading dot, so the patterns do not hold back hidden
// files; show_hidden is passed to the folder reader for that.
bool matches(const std::string& name, const std::string& pattern) {
    return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// The first bytes of a file (fewer when it is shorter or unreadable).
std::string file_start(const std::string& path, int64_t count) {
    std::string bytes;
    File* f = open_file(path, ACCESS_READ);
    if (!f) return bytes;
    // Sized for the full request, then cut to what was really read; a failed read leaves it empty,
    // which no mark check accepts.
    bytes.resize(size_t(count));
    const int64_t got = file_read(f, bytes.data(), count);
    close_file(f);
    bytes.resize(got > 0 ? size_t(got) : 0);
    return bytes;
}

bool starts_with_bytes(const std::string& bytes, const char* magic) {
    return bytes.compare(0, std::strlen(magic), magic) == 0 && bytes.size() >= std::strlen(magic);
}

// The music format of the file when it is one of mask and its start looks
// right (TRM, MIDI and XM songs carry a mark; the rest are not read); else 0.
int music_magic(const std::string& path, int mask) {
    const int format = music_format_of(path);
    // Formats are bits, so one call can accept several: describe_entry leaves MP3 out of the mask
    // for previews, while test_file includes it for listing.
    if (!(format & mask)) return 0;
    if (format == FORMAT_TRM && !starts_with_bytes(file_start(path, 4), "CBMF")) return 0;
    if (format == FORMAT_MIDI && !starts_with_bytes(file_start(path, 4), "MThd")) return 0;
    if (format == FORMAT_XM && !starts_with_bytes(file_start(path, 17), "Extended Module: ")) return 0;
    return format;
}

std::string bmp_description(const BMPInfoHeader& ih) {
    // BMP files stored top row first have a negative height, hence the abs.
    return std::to_string(ih.width) + "*" + std::to_string(std::abs(ih.height)) + " pixels, " +
           std::to_string(ih.bits) + "-bit color";
}

// Classifies a BMP for a kind: the about text, and whether wanted says yes.
template <typename Wanted>
bool test_bmp(const std::string& path, BrowseEntry& e, Wanted wanted) {
    BMPInfoHeader ih{};
    // Forms 0 and 1 are refused with a reason in the about text; any other form gets its
    // description, and wanted decides on depth and size.
    const int form = bmp_check(path, ih);
    if (form == 0) {
        e.about = "Invalid BMP file";
        return false;
    }
    if (form == 1) {
        e.about = "Unsupported BMP file";
        return false;
    }
    e.about = bmp_description(ih);
    return wanted(ih.bits, ih.width, std::abs(ih.height));
}

bool test_mas(const BrowseState& br, const std::string& path, BrowseEntry& e) {
    // The whole seven bytes must agree, so a shorter file matches neither header.
    const std::string head = file_start(path, 7);
    if (head == br.mas_header) {
        e.about = "MAS format";
        return true;
    }
    if (head == br.older_mas_header) {
        e.about = "MAS format (Huesmith)";
        return true;
    }
    e.about = "Not a valid MAS file";
    return false;
}

bool test_reload(const std::string& path, BrowseEntry& e) {
    // Checked first so that a file without the mark never reaches LoadDocument.
    if (!starts_with_bytes(file_start(path, 4), "RELD")) {
        e.about = "Has no RELOAD file header.";
        return false;
    }
    ReloadDocument* doc = LoadDocument(path, 0);  // the root alone: children stay in the file
    if (!doc) {
        e.about = "Reload document not loadable.";
        return false;
    }
    bool ok = doc->root != nullptr;
    if (!ok) {
        e.about = "Reload document has broken root node";
    } else {
        // The root's name decides first. The file name is consulted just for an unnamed root, so a
        // root called "editor" in a file ending in .slice is still shown as an editor file.
        const std::string root = GetNodeName(doc->root);
        const std::string name = path_file_part(path);
        if (root == "rsav") e.about = "TORVANEL Save-game";
        else if (root == "editor") e.about = "TORVANEL editor definition file";
        else if (!root.empty()) e.about = "RELOAD document (" + root + ")";
        else if (ends_with_nocase(name, ".slice") || lower_text(name).rfind("slicetree_", 0) == 0)
            e.about = "Saved slice collection";
        else e.about = "RELOAD document";
    }
    // Reached with a good or a missing root alike; the about text is already a string of its own,
    // so the document can go.
    FreeDocument(doc);
    return ok;
}

// A script source: one of the first fields (split at commas and line ends)
// is an include of the kit's script definitions.
bool is_script_text(const std::string& path) {
    const std::string text = file_start(path, kScriptTestBytes);
    size_t at = 0;
    // Ends after 30 fields or past the end of the text, whichever comes first, so a long prose
    // file costs little.
    for (int field = 0; field < kScriptTestFields && at <= text.size(); ++field) {
        size_t end = text.find_first_of(",\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string f = lower_text(text.substr(at, end - at));
        const size_t first = f.find_first_not_of(" \t");
        // Leading blanks are skipped and the field is already lower case, so an indented "Include"
        // counts too.
        if (first != std::string::npos && f.compare(first, 7, "include") == 0 &&
            f.find("plotscr.vld") != std::string::npos)
            return true;
        // When no separator was found end is text.size(), so at becomes one more than the size and
        // the loop stops.
        at = end + 1;
        // CR LF is one line end, not an empty field between two.
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    }
    return false;
}

// The game's long name and about line, from its "browse.txt" put into the
// browser's folder for the moment.
void read_game_names(const BrowseState& br, const std::string& game, BrowseEntry& e) {
    // Without a temporary folder the game keeps its file name, which browse_list_folder uses for
    // an empty caption.
    if (br.tmp.empty()) return;
    const std::string copy = join_path(br.tmp, "browse.txt");
    extract_lump(game, "browse.txt", br.tmp, true);
    // The copy's presence tells whether the game had the lump; without it the names stay as they
    // were.
    if (!file_exists(copy)) return;
    std::string long_name, about;
    ui_browse_info(copy, long_name, about);
    // Must go before the next game is read: one without a browse.txt would otherwise find this
    // copy and show the wrong name.
    remove_file(copy);
    if (!long_name.empty()) e.caption = long_name;
    e.about = about;
}

// Tests a listed file for the kind: its about text (games: their names
// too), and kind 3 or 6. False when the file is not to be listed at all.
bool test_file(const BrowseState& br, const std::string& path, const FolderEntry& f, BrowseEntry& e) {
    // A file failing its test is normally still listed, as kEntryUnselectable with the reason in
    // its about text. Returning false drops it altogether, which happens for plain .txt files.
    bool ok = true;
    switch (br.kind) {
        case kBrowseTrm:
        case kBrowseMusic:
            ok = music_magic(path, kAllMusic) != 0;
            if (!ok) e.about = "Not a valid music file";
            break;
        case kBrowseSmallBmp:
            // A 4-bit 320 x 200 picture passes; one 321 wide or with 8 bits is listed but cannot
            // be chosen.
            ok = test_bmp(path, e, [](int bits, int w, int h) { return bits <= 4 && w <= 320 && h <= 200; });
            break;
        case kBrowseScreenBmp:
            ok = test_bmp(path, e, [](int bits, int w, int h) { return (bits == 8 || bits == 24) && w == 320 && h == 200; });
            break;
        case kBrowseMasterPal:
            if (ends_with_nocase(f.name, ".mas")) {
                ok = test_mas(br, path, e);
            } else {
                ok = test_bmp(path, e, [](int bits, int w, int h) { return bits == 8 || (bits == 24 && w == 16 && h == 16); });
                // The comma keeps the search on the depth: "320*200 pixels, 8-bit color" matches,
                // a ", 24-bit" text does not and keeps its size.
                if (ok && e.about.find(", 8-bit") != std::string::npos) e.about = "8-bit color BMP";
            }
            break;
        case kBrowseSfx: {
            const int format = music_magic(path, kSfxFormats);
            if (!format) {
                ok = false;
                e.about = "Not a valid sound effect file";
            } else if (format != FORMAT_WAV && f.size > kSfxSizeLimit) {
                ok = false;
                e.about = "File is too large (limit 500kB)";
            }
            break;
        }
        case kBrowseGame: read_game_names(br, path, e); break;
        case kBrowseReload: ok = test_reload(path, e); break;
        case kBrowseScripts:
            // The .vl and .vls files are taken by their extension; .txt is shared with ordinary
            // text, so it has to prove itself by content.
            if (ends_with_nocase(f.name, ".txt") && !is_script_text(path)) return false;
            break;
        case kBrowsePalettedBmp:
            ok = test_bmp(path, e, [](int bits, int, int) { return bits <= 8; });
            break;
        default: break;
    }
    e.kind = ok ? kEntryFile : kEntryUnselectable;
    return true;
}

// The line sits below the last row: 16 * 9 + 31 = 175 for games, 17 * 9 + 31 = 184 for the other
// kinds.
int32_t alert_y(const BrowseState& br) { return br.rows * kRowHeight + 31; }

void grow_progress(BrowseState& br, size_t added) {
    // Nothing is drawn during the first listing, when the browser's own screen is not up yet.
    // After that entries 16, 32 and so on each add a pixel, and the bar stops growing at 308 * 16
    // = 4928 entries.
    if (!br.progress_on || added % kProgressEvery != 0) return;
    if (br.progress < kProgressMax) ++br.progress;
    // Drawn straight on the page being shown, because the frame loop stands still while a folder
    // is listed.
    rectangle_page(5 + br.progress, alert_y(br) + 2, 2, 5, ui_colour(kUiProgress), vpage);
    present_page(vpage);
}

// An empty caption is filled with the file name at the end of browse_list_folder.
BrowseEntry make_entry(int kind, const std::string& filename, const std::string& caption = "") {
    BrowseEntry e;
    e.kind = kind;
    e.filename = filename;
    e.caption = caption;
    return e;
}

// Lower-cased characters one by one; a prefix sorts first.
bool caption_before(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after the ASCII letters instead of before
        // them.
        const unsigned char x = static_cast<unsigned char>(lower_ascii(a[i]));
        const unsigned char y = static_cast<unsigned char>(lower_ascii(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

void keep_cursor_visible(BrowseState& br) {
    if (br.cursor < br.top) br.top = br.cursor;
    // The window holds rows + 1 entries: with rows = 16 and top = 0, cursor 16 still fits and
    // cursor 20 moves top to 4.
    if (br.cursor > br.top + br.rows) br.top = br.cursor - br.rows;
    br.top = std::max(br.top, 0);
}

// The entry's description in the alert line, with the preview of a file.
void describe_entry(BrowseState& br, const std::vector<BrowseEntry>& entries) {
    if (br.cursor < 0 || br.cursor > br.last) return;
    const BrowseEntry& e = entries[size_t(br.cursor)];
    switch (e.kind) {
        case kEntryDrive: br.alert = "Drive"; return;
        case kEntryPathFolder: br.alert = "Directory"; return;
        case kEntrySubfolder: br.alert = "Subdirectory"; return;
        case kEntryRoot: br.alert = "Root"; return;
        case kEntryFile:
        case kEntryUnselectable: break;
        default: br.alert = e.about; return;
    }
    // Plain joining works because nowdir is kept ending in "/".
    const std::string path = br.nowdir + e.filename;
    switch (br.kind) {
        case kBrowseTrm:
            // Stopped before the file is checked, so an invalid file leaves silence instead of the
            // previous song.
            music_stop();
            if (music_magic(path, FORMAT_TRM)) play_music_file(path);
            else br.alert = e.filename + " is not a valid TRM file";
            break;
        case kBrowseMusic:
            music_stop();
            br.alert = e.about;
            if (music_format_of(path) == FORMAT_MP3) br.alert = "Cannot preview MP3, try importing";
            else if (e.kind == kEntryFile && music_magic(path, kAllMusic & ~FORMAT_MP3)) play_music_file(path);
            break;
        case kBrowseSfx:
            br.alert = e.about;
            // The previous preview is stopped and its slot released before another is loaded under
            // the same kPreviewSoundId. This comes before the kind check, so moving to an
            // unselectable file also ends the sound.
            if (br.preview_sound >= 0) {
                sound_stop(br.preview_sound, true);
                sound_unload_slot(br.preview_sound);
                br.preview_sound = -1;
            }
            if (e.kind != kEntryFile) break;
            if (music_format_of(path) == FORMAT_MP3) {
                br.alert = "Cannot preview MP3, try importing";
            } else if (music_magic(path, FORMAT_WAV | FORMAT_OGG)) {
                br.preview_sound = LoadSound(path, kPreviewSoundId);
                if (br.preview_sound >= 0) sound_play(br.preview_sound, false, true);
            }
            break;
        case kBrowseScripts:
            br.alert = ends_with_nocase(e.filename, ".vl") ? "Compiled Vellumscript scripts" : "Vellumscript scripts";
            break;
        default: br.alert = e.about; break;
    }
}

// The alert box with a message, drawn at once on the page shown.
void flash_alert(const BrowseState& br, const std::string& text) {
    // For messages shown just before slow work: the regular drawing of br.alert would not happen
    // until that work is over.
    edgeboxstyle(4, alert_y(br), 312, 14, 0, vpage, false, true);
    print_outlined(text, 8, alert_y(br) + 3, ui_colour(kUiText), vpage, false);
    present_page(vpage);
}

std::string version_bar_text() {
    return "TORVANEL " + build_release_label() + " " + build_date() + " " + gfxbackend + "/" + musicbackend;
}

void draw_browser(const BrowseState& br, const std::vector<BrowseEntry>& entries, int32_t page) {
    clearpage(page, ui_colour(kUiBackground));
    edgeboxstyle(4, 3, 312, 14, 0, page, false, true);
    std::string where = br.nowdir;
    // The game list shows captions that may be long names, so the top line gives the path of the
    // file under the cursor.
    if (br.kind == kBrowseGame && br.cursor >= 0 && br.cursor <= br.last) {
        const BrowseEntry& e = entries[size_t(br.cursor)];
        if (e.kind == kEntryFile || e.kind == kEntryUnselectable) where = ellipsize_start(br.nowdir + e.filename, kPathWidth);
    }
    print_outlined(where, 8, 6, ui_colour(kUiText), page, false);
    edgeboxstyle(4, alert_y(br), 312, 14, 0, page, false, true);
    print_outlined(br.alert, 8, alert_y(br) + 3, ui_colour(kUiText), page, false);
    if (br.kind == kBrowseGame) {
        // Starts at y = 190, just under the alert box, which covers 175 to 188 with the game
        // list's 16 rows.
        rectangle_page(0, 190, 320, 10, ui_colour(kUiDisabled), page);
        set_text_color(ui_colour(kUiMenuItem), 0);
        print_plain(version_bar_text(), 8, 190, page, false);
    }
    if (br.cursor >= br.top && br.cursor <= br.top + br.rows) {
        set_text_color(ui_colour(kUiText), 0);
        print_plain(">", 0, kListY + kRowHeight * (br.cursor - br.top), page, false);
    }
    // Includes top + rows, matching keep_cursor_visible. With br.last = -1 the loop does not run.
    for (int32_t i = br.top; i <= std::min(br.top + br.rows, br.last); ++i) {
        const BrowseEntry& e = entries[size_t(i)];
        // The clamp keeps an unexpected kind inside the seven-row table.
        const RowColours& c = kRowColours[std::clamp(e.kind, 0, 6)];
        std::string caption = e.caption;
        // Padding makes the coloured strips equally long. The size test matters, as resize would
        // cut a caption longer than 38.
        if (c.background > 0 && caption.size() < size_t(kPadCaption)) caption.resize(size_t(kPadCaption), ' ');
        set_text_color(ui_colour(c.text), c.background > 0 ? ui_colour(c.background) : 0);
        print_plain(caption, kListX, kListY + kRowHeight * (i - br.top), page, false);
    }
}

// The folder above: up to and including the second-to-last "/".
std::string parent_folder(const std::string& folder) {
    if (folder.size() <= 1) return folder;
    // The search starts before the closing slash: "/home/me/" has size 9, so it looks back from
    // index 7, finds the slash at 5 and gives "/home/". The root "/" has no parent and is returned
    // as it is.
    const size_t slash = folder.rfind('/', folder.size() - 2);
    return slash == std::string::npos ? folder : folder.substr(0, slash + 1);
}

// The first letter typed moves to the next folder or file after the
// cursor (round the list) whose caption starts with it.
void jump_to_letter(BrowseState& br, const std::vector<BrowseEntry>& entries, char typed) {
    const char c = lower_ascii(typed);
    const int32_t count = br.last + 1;
    // Steps from 1 to count, so the current entry is tried last and repeated typing of a letter
    // walks through its matches. Callers must make sure the list is not empty, because count is
    // the divisor.
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t i = (br.cursor + step) % count;
        const BrowseEntry& e = entries[size_t(i)];
        if (e.kind != kEntryPathFolder && e.kind != kEntrySubfolder && e.kind != kEntryFile) continue;
        if (!e.caption.empty() && lower_ascii(e.caption[0]) == c) {
            br.cursor = i;
            keep_cursor_visible(br);
            br.describe_next = true;
            return;
        }
    }
}

void set_browser_font() {
    IntArray data;
    get_default_font_alt(data);
    setfonts_from_legacy(data);
}

void set_game_font() {
    // The game's own font is used only when it has the full word count; otherwise the default font
    // stands in.
    if (gamefont.count() == kFont8x8Words) {
        setfonts_from_legacy(gamefont);
        return;
    }
    IntArray data;
    get_default_font(data);
    setfonts_from_legacy(data);
}

void stop_previews(BrowseState& br) {
    if (br.kind == kBrowseTrm || br.kind == kBrowseMusic) music_stop();
    // A slot of -1 means no preview is loaded, so calling this again does no harm to the sound.
    if (br.preview_sound >= 0) {
        sound_stop(br.preview_sound, true);
        sound_unload_slot(br.preview_sound);
        br.preview_sound = -1;
    }
}

}  // namespace

void browse_list_folder(BrowseState& br, std::vector<BrowseEntry>& entries) {
    // Empties the strip that grow_progress fills; skipped on the first listing for the same reason
    // as the bar itself.
    if (br.progress_on) rectangle_page(5, alert_y(br) + 1, 310, 12, ui_colour(kUiAlertBox), vpage);
    br.progress = 0;

    // The drive row stays unless it is to be listed again.
    if (br.volume_labels) br.drives = 0;
    // Keeps the drive rows and drops everything after them; with drives at 0 the list is rebuilt
    // from nothing.
    entries.resize(size_t(br.drives));
    if (br.drives == 0) {
        entries.push_back(make_entry(kEntryDrive, kDriveRoot, kDriveRoot));
        br.drives = int32_t(entries.size());
        br.volume_labels = false;
    }

    // An empty nowdir means that no folder is open, and the list then consists of the drive row.
    if (!br.nowdir.empty()) {
        std::vector<FolderEntry> found;
        // A path that does not start at "/" is treated like an unreadable folder.
        if (br.nowdir[0] != '/' || !read_folder_entries(br.nowdir, br.show_hidden, found)) {
            br.alert = "Disk not readable";
            br.describe_next = false;
            br.cursor = br.top = 0;
            // Falls back to the drive list, so the user can still get out. As this path returns
            // early, it has to set last, cursor and top itself.
            br.nowdir.clear();
            br.last = int32_t(entries.size()) - 1;
            br.progress_on = true;
            return;
        }
        // entries[0] exists here because a missing drive row was added above.
        entries.push_back(make_entry(kEntryRoot, kDriveRoot, entries[0].caption));
        // The folders on the way down, each with its trailing "/".
        size_t at = 1;
        while (at < br.nowdir.size()) {
            const size_t slash = br.nowdir.find('/', at);
            if (slash == std::string::npos) break;
            // For "/home/me/" this adds "home/" and then "me/". Together with the root's "/" the
            // pieces join back into the path, which browse_files relies on when one of them is
            // chosen.
            entries.push_back(make_entry(kEntryPathFolder, br.nowdir.substr(at, slash + 1 - at)));
            at = slash + 1;
        }

        const std::vector<std::string> patterns = kind_patterns(br.kind, br.fmask);
        // Files (and game folders) by the pattern they fit, listed pattern by pattern.
        std::vector<std::pair<size_t, const FolderEntry*>> files;
        size_t added = 0;
        for (const FolderEntry& f : found) {
            if (f.is_folder) {
                // Folders ending in .tmp are left out for every kind, before the game check.
                if (ends_with_nocase(f.name, ".tmp")) continue;
                if (br.kind == kBrowseGame && ends_with_nocase(f.name, ".rpgdir")) {
                    // Index 1 is the place of "*.rpgdir" in the game patterns, so unpacked games
                    // follow the packed ones and are tested like files.
                    files.push_back({1, &f});
                    continue;
                }
                // Folders ending in .saves are shown just to the RELOAD browser.
                if (br.kind != kBrowseReload && ends_with_nocase(f.name, ".saves")) continue;
                entries.push_back(make_entry(kEntrySubfolder, f.name + "/"));
                grow_progress(br, ++added);
                continue;
            }
            for (size_t p = 0; p < patterns.size(); ++p) {
                if (br.kind == kBrowseGame && p == 1) break;  // that one names folders
                if (matches(f.name, patterns[p])) {
                    files.push_back({p, &f});
                    // Stops at the first fit, so a file that suits two patterns is listed once.
                    break;
                }
            }
        }
        // This sets the order of testing. The sort by caption further down overrides it, except
        // between entries of one kind whose captions are equal apart from case.
        std::stable_sort(files.begin(), files.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [pattern, f] : files) {
            BrowseEntry e = make_entry(kEntryFile, f->name);
            if (!test_file(br, br.nowdir + f->name, *f, e)) continue;
            entries.push_back(std::move(e));
            grow_progress(br, ++added);
        }
    }

    // Has to come before the sort, which compares captions.
    for (BrowseEntry& e : entries)
        if (e.caption.empty()) e.caption = e.filename;

    // Sub-folders, then files, then files that cannot be chosen, each by caption.
    auto first_listed = std::find_if(entries.begin(), entries.end(), [](const BrowseEntry& e) {
        return e.kind == kEntrySubfolder || e.kind == kEntryFile || e.kind == kEntryUnselectable;
    });
    // Starts at the first sub-folder or file: the drive, root and path rows before it must keep
    // their order, since their names are joined into a path.
    std::stable_sort(first_listed, entries.end(), [](const BrowseEntry& a, const BrowseEntry& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return caption_before(a.caption, b.caption);
    });

    br.last = int32_t(entries.size()) - 1;
    int32_t first_file = -1, first_sub = -1, last_path = -1;
    // Begins after the drive rows, so the cursor lands on one of them only when no folder is open.
    for (int32_t i = br.drives; i <= br.last; ++i) {
        const int kind = entries[size_t(i)].kind;
        if (kind == kEntryFile && first_file < 0) first_file = i;
        if (kind == kEntrySubfolder && first_sub < 0) first_sub = i;
        if (kind == kEntryPathFolder || kind == kEntryRoot) last_path = i;
    }
    // Prefers a file, then a sub-folder, then the innermost folder of the path.
    br.cursor = first_file >= 0 ? first_file : first_sub >= 0 ? first_sub : std::max(last_path, 0);
    // Leaves two rows above the cursor unless that would waste space below: cursor 30, last 40 and
    // rows 16 give min(28, 24) = 24, and the window ends on row 40. A short list gives a negative
    // value, raised to 0.
    br.top = std::max(std::min(br.cursor - 2, br.last - br.rows), 0);
    br.progress_on = true;
}

std::string browse_files(int kind, std::string& default_path, const std::string& fmask, const std::string& tmp_folder,
                         bool& need_fade, const std::string& help_key) {
    BrowseState br;
    br.kind = kind;
    br.fmask = fmask;
    br.tmp = tmp_folder.empty() ? tmpdir : tmp_folder;
    br.rows = kind == kBrowseGame ? kGameRows : kOtherRows;
    // Assigned with an explicit length because the tables contain zero bytes, where a plain string
    // conversion would stop.
    br.mas_header.assign(reinterpret_cast<const char*>(kMasHeader), sizeof kMasHeader);
    br.older_mas_header.assign(reinterpret_cast<const char*>(kOlderMasHeader), sizeof kOlderMasHeader);

    // The caller's path comes first, then the place of the previous call, then the current folder.
    std::string start = default_path.empty() ? browse_last_folder : default_path;
    if (start.empty()) start = absolute_path(".") + "/";
    start = absolute_path(start);
    std::string select;  // the file to put the cursor on
    // The closing slash decides: "/a/b/" opens b itself, while "/a/b" opens "/a/" and puts the
    // cursor on b.
    if (start.back() == '/') {
        br.nowdir = simplify_path(start);
    } else {
        start = simplify_path(start);
        select = path_file_part(start);
        br.nowdir = path_folder_part(start);
    }
    if (br.nowdir.empty() || br.nowdir.back() != '/') br.nowdir += '/';

    set_browser_font();
    std::vector<BrowseEntry> entries;
    entries.reserve(256);
    browse_list_folder(br, entries);
    // A message left by the listing, such as an unreadable disk, is kept instead of being replaced
    // by a description.
    if (br.alert.empty()) br.describe_next = true;
    if (!select.empty()) {
        for (int32_t i = 0; i <= br.last; ++i)
            if (entries[size_t(i)].filename == select || entries[size_t(i)].filename == select + "/") br.cursor = i;
        // The cursor may have moved to the selected file, so the window is placed again by the
        // listing's rule.
        br.top = std::max(std::min(br.cursor - 2, br.last - br.rows), 0);
    }

    if (need_fade) {
        MasterPalette black{};
        // Black before the first frame is presented, so that frame stays unseen until
        // fade_in_and_mark brings it up.
        setpal(black);
    }
    bool first_frame = true;

    std::string result;
    for (;;) {
        setwait(kTickMs);
        refresh_keys(true);
        // Leaves with an empty result, which is how the caller recognises a cancel.
        if (keyval(kScEsc) > 1) break;
        if (keyval(kScF1) > 1 && !help_key.empty()) show_help(help_key);
        // menu_navigate stands first so that it handles the keys in each frame, even when a
        // description is already due.
        if (menu_navigate(br.cursor, br.top, 0, br.last, br.rows) || br.describe_next) {
            br.alert.clear();
            br.describe_next = false;
            describe_entry(br, entries);
        }
        if (enter_or_space() && br.cursor >= 0 && br.cursor <= br.last) {
            br.alert.clear();
            // Set before the entry is opened, so that a failure can switch it off again and keep
            // its message on screen.
            br.describe_next = true;
            if (kind == kBrowseTrm || kind == kBrowseMusic) music_stop();
            // Refers into entries, so it must not be used once browse_list_folder has rebuilt
            // them; each case takes the file name first.
            const BrowseEntry& e = entries[size_t(br.cursor)];
            switch (e.kind) {
                case kEntryDrive:
                    flash_alert(br, "Reading...");
                    if (folder_is_listable(e.filename)) {
                        br.nowdir = e.filename;
                        browse_list_folder(br, entries);
                    } else {
                        br.alert = "No media";
                        br.describe_next = false;
                    }
                    break;
                case kEntryPathFolder:
                case kEntryRoot: {
                    std::string folder;
                    // Choosing "home/" in "/home/me/" joins "/" and "home/" into "/home/". The
                    // drive rows are skipped, as the root row already supplies the first slash.
                    for (int32_t i = br.drives; i <= br.cursor; ++i) folder += entries[size_t(i)].filename;
                    br.nowdir = folder;
                    browse_list_folder(br, entries);
                    break;
                }
                case kEntrySubfolder:
                    br.nowdir += e.filename;
                    browse_list_folder(br, entries);
                    break;
                case kEntryFile: result = br.nowdir + e.filename; break;
                default: break;
            }
            // The break inside the switch leaves just the switch; this one ends the loop once a
            // file was chosen.
            if (!result.empty()) break;
        }
        const std::string typed = getinputtext();
        // With Ctrl held the typed text is ignored, so Ctrl+H toggles hidden files without also
        // jumping to a caption starting with h.
        if (keyval(kScCtrl) > 0) {
            if (keyval(kScH) > 1) {
                br.show_hidden = !br.show_hidden;
                browse_list_folder(br, entries);
                br.describe_next = br.alert.empty();
            }
        } else if (!typed.empty() && br.last >= 0) {
            jump_to_letter(br, entries, typed[0]);
        }
        if (keyval(kScF5) > 1) {
            // Either of these two settings makes the listing drop the drive row and build it
            // again.
            br.drives = 0;
            br.volume_labels = true;
            browse_list_folder(br, entries);
            br.describe_next = br.alert.empty();
        }
        // With no folder open there is nothing above to go to; at the root this lists the same
        // folder again.
        if (keyval(kScBackspace) > 1 && !br.nowdir.empty()) {
            br.nowdir = parent_folder(br.nowdir);
            browse_list_folder(br, entries);
            br.describe_next = br.alert.empty();
        }

        // Painted on the hidden page and then swapped, so a half-drawn screen never shows.
        draw_browser(br, entries, dpage);
        std::swap(vpage, dpage);
        present_page(vpage);
        if (first_frame && need_fade) fade_in_and_mark();
        first_frame = false;
        // A reference parameter: the caller also learns that the fade has been done.
        need_fade = false;
        dowait();
    }

    // Reached by both ways out of the loop, so the browser's font and previews do not stay behind.
    set_game_font();
    stop_previews(br);
    // After a cancel the caller's path becomes the folder last open, so a later call can continue
    // there.
    default_path = result.empty() ? br.nowdir : result;
    browse_last_folder = default_path;
    return result;
}

std::string game_display_name(const std::string& default_name) {
    // The hook is optional; without one the default name is returned unchanged.
    if (ui_hooks.game_display_name) return ui_hooks.game_display_name(default_name);
    return default_name;
}
