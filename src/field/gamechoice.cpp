// gamechoice.cpp
#include "field/gamechoice.h"

#include <cctype>

#include "field/programexit.h"
#include "field/runstate.h"
#include "field/standins.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/tempfolder.h"
#include "gamedata/commandline.h"
#include "gamedata/uicolors.h"
#include "presentation/controls.h"
#include "presentation/fonts.h"
#include "presentation/graphicscore.h"
#include "presentation/masterpalettes.h"
#include "presentation/mouse.h"
#include "presentation/videopages.h"
#include "ui/filebrowser.h"

namespace {

constexpr int kBrowseGames = 7;  // the browser's kind for game files and folders

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The size test keeps the subtraction from wrapping round on names shorter than four characters.
// "A.RPG" passes, "a.rpgdir" does not.
bool ends_in_rpg(const std::string& path) {
    const std::string l = lower(path);
    return l.size() >= 4 && l.compare(l.size() - 4, 4, ".rpg") == 0;
}

// The existing plain file at path, its name in any letter case; "" when none.
std::string existing_game_file(const std::string& path) {
    // The search may also turn up a folder of that name, which does not count as a game file.
    std::string found = find_file_anycase(path);
    return !found.empty() && !folder_exists(found) ? found : "";
}

bool holds_archinym(const std::string& folder) { return !find_file_anycase(join_path(folder, "archinym.lmp")).empty(); }

void play_folder_in_place(const std::string& folder) {
    gamefile = folder;
    workingdir = folder;
    played_in_place = true;
}

std::string file_browser() {
    std::string start;
    bool need_fade = true;
    return browse_files(kBrowseGames, start, "*.rpg", tmpdir, need_fade, "game_browse_rpg");
}

// Called without a null test in choose_game, so it must always hold a routine; set_game_browser
// sees to that.
GameBrowser game_browser = file_browser;

// The first game the command line names; the scan stops at the first folder
// whether or not it holds a game.
void game_from_command_line() {
    for (int i = 1; i <= cmdline_args.ubound(); ++i) {
        const std::string& typed = cmdline_args[i];
        const std::string path = without_trailing_slash(simplify_path(absolute_path(typed)));
        if (ends_in_rpg(path)) {
            if (std::string file = existing_game_file(path); !file.empty()) {
                gamefile = file;
                game_preselected = true;
                return;
            }
        }
        // Also reached by a path ending in .rpg that is no plain file, so a folder with such a
        // name can still be played.
        if (folder_exists(path)) {
            if (holds_archinym(path)) {
                play_folder_in_place(path);
                game_preselected = true;
            }
            return;
        }
        show_notice("Unrecognised commandline argument " + typed + " ignored");
    }
}

}  // namespace

void default_controls() {
    control_keys = default_control_keys;
    joystick[joyUpThreshold] = 150;
    joystick[joyDownThreshold] = 650;
    joystick[joyLeftThreshold] = 150;
    joystick[joyRightThreshold] = 650;
}

void reset_for_game_choice() {
    for (int i = 0; i < 2; ++i) joystick_present[size_t(i)] = read_joystick(joystick, i);
    dpage = 1;
    vpage = 0;
    current_song = -1;
    gen[genJoy] = 0;
    // Has to come before load_joyset: run afterwards, it would overwrite any keys or thresholds
    // set there.
    default_controls();
    load_joyset();
    load_default_master_palette(masterpal);
    DefaultUIColors(uicolors);
    get_default_font(gamefont);
    setfonts_from_legacy(gamefont);
    setwindowtitle("T.O.R.VAN.E.L");
    show_mouse_cursor();
}

// Returns "" when no folder could be made, which choose_game turns into a fatal error. Otherwise
// the path ends in a slash, and tmpdir_made_by_run records that this run created the folder.
std::string make_run_temp_dir() {
    std::string dir = try_unique_temp_dir();
    if (dir.empty()) return "";
    dir = absolute_path(dir);  // the folder changes once a game is chosen
    if (dir.back() != '/') dir += '/';
    tmpdir_made_by_run = true;
    return dir;
}

// For the name "quest" it tries quest.rpg first and then the folder quest.rpgdir, so the file wins
// when both exist.
bool find_game_beside_program(const std::string& folder, const std::string& name) {
    const std::string base = join_path(folder, name);
    if (std::string file = existing_game_file(base + ".rpg"); !file.empty()) {
        gamefile = file;
        game_preselected = true;
        return true;
    }
    const std::string game_folder = base + ".rpgdir";
    if (folder_exists(game_folder) && holds_archinym(game_folder)) {
        play_folder_in_place(game_folder);
        game_preselected = true;
        return true;
    }
    return false;
}

void choose_game() {
    // Cleared at every call, so that nothing from an earlier choice carries over into this one.
    game_preselected = false;
    played_in_place = false;
    game_from_browser = false;
    if (tmpdir.empty() || !folder_exists(tmpdir)) {
        // Made anew under a new name: a folder of that name now may be
        // another run's.
        tmpdir = make_run_temp_dir();
        if (tmpdir.empty()) fatal_error("Unable to find any writable temp dir");
    }

    if (running_as_slave) {
        handshake_with_master();
        game_preselected = true;
        played_in_place = true;
        return;
    }

    // Set before the search, because play_folder_in_place may replace it with the game's own
    // folder.
    workingdir = join_path(tmpdir, "playing.tmp");
    if (folder_exists(workingdir))
        cleanup_temp_files();
    else
        makedir(workingdir);
    gamefile.clear();
    game_from_command_line();
    // Under its stock names the program skips this lookup; only a renamed copy looks for a game
    // called like itself.
    if (gamefile.empty() && lower(exename) != "game" && exename != "torvanel-game")
        find_game_beside_program(exedir, exename);
    if (!gamefile.empty()) return;

    std::string chosen = game_browser();
    // An empty answer means nothing was chosen, and the program ends here.
    if (chosen.empty()) exit_program(false, 0);
    gamefile = without_trailing_slash(absolute_path(chosen));
    game_from_browser = true;
    if (folder_exists(gamefile)) play_folder_in_place(gamefile);
}

void set_game_browser(GameBrowser browser) { game_browser = browser ? browser : file_browser; }
