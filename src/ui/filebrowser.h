// filebrowser.h - the full-screen chooser of one file: the drive, the path
// down to the current folder, its sub-folders and the files that fit the
// kind of file asked for, each kind with its own patterns and its own test
// of which listed files can be chosen
//
// There is one drive here, "/". Hidden entries are those whose name starts
// with "."; patterns ignore case; links are followed, and entries that
// cannot be looked at are left out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The kinds of file browse_files chooses.
enum BrowseKind : int {
    kBrowseAny = 0,          // fmask, anything
    kBrowseTrm = 1,          // fmask (TRM songs), a music file of a known format
    kBrowseSmallBmp = 2,     // fmask, a BMP of at most 4 bits and 320 x 200
    kBrowseScreenBmp = 3,    // fmask, a BMP of 8 or 24 bits, exactly 320 x 200
    kBrowseMasterPal = 4,    // ".mas" palettes, and BMPs to take a palette from
    kBrowseMusic = 5,        // every music format
    kBrowseSfx = 6,          // WAV, OGG and MP3 sound effects
    kBrowseGame = 7,         // fmask (".rpg" files), then ".rpgdir" game folders
    kBrowseReload = 8,       // tree documents
    kBrowseScripts = 9,      // script sources and compiled scripts
    kBrowsePalettedBmp = 10, // fmask, a BMP of at most 8 bits
};

// The kinds of row.
enum BrowseEntryKind : int {
    kEntryDrive = 0,
    kEntryPathFolder = 1,   // a folder on the path to the current folder
    kEntrySubfolder = 2,
    kEntryFile = 3,
    kEntryRoot = 4,         // the drive root of the current path
    kEntrySpecial = 5,      // drawn and handled like an unselectable row
    kEntryUnselectable = 6, // a listed file that cannot be chosen
};

struct BrowseEntry {
    int kind = kEntryDrive;
    std::string filename;  // the drive root, a folder name with its trailing "/", or a file name
    std::string caption;   // what the row shows
    std::string about;     // the line under the list while the cursor is on the row
};

struct BrowseState {
    std::string nowdir;      // the current folder, ending in "/"; empty: only the drive is shown
    std::string tmp;         // where a game's "browse.txt" is put for reading
    int32_t cursor = 0, top = 0;
    int32_t last = -1;       // index of the last entry
    int32_t rows = 17;       // visible rows less one: 16 for games, 17 otherwise
    int kind = kBrowseAny;
    bool progress_on = false;  // the progress bar is drawn while listing
    int32_t progress = 0;
    int32_t drives = 0;      // drive rows at the top of the list (0: not listed yet)
    std::string alert;       // the line in the box under the list
    std::string mas_header, older_mas_header;  // the two accepted starts of a ".mas" file
    bool show_hidden = false;
    bool volume_labels = false;  // list the drive again (F5)
    bool describe_next = false;  // at the next tick the alert describes the row under the cursor
    std::string fmask;
    int32_t preview_sound = -1;  // sound slot of a sound being previewed
};

// The folder the browser was last in, kept for the whole run ("" before
// the first call: the current folder).
extern std::string browse_last_folder;

// Lists br.nowdir into entries (the drive rows kept unless volume_labels),
// tests each file, sorts the folders and files, and puts the cursor on the
// first file. A folder that cannot be opened leaves the drive alone with
// the alert "Disk not readable".
void browse_list_folder(BrowseState& br, std::vector<BrowseEntry>& entries);

// The file chooser. default_path: a folder ending in "/" starts there, a
// file (or a folder without the "/") in its folder with the cursor on it,
// "" in browse_last_folder; on return it holds the chosen path, or the
// folder the browser was left in. fmask is the caller's pattern; tmp_folder
// is where games' "browse.txt" are put for reading (tmpdir when empty).
// need_fade set: the palette goes black and the screen fades in after the
// first frame; it is cleared then. F1 shows the help of help_key. Returns
// the absolute path chosen, "" when cancelled.
std::string browse_files(int kind, std::string& default_path, const std::string& fmask, const std::string& tmp_folder,
                         bool& need_fade, const std::string& help_key);

// The current game's long name from its "browse.txt", or default_name when
// it has none (window titles, the script log).
std::string game_display_name(const std::string& default_name);
