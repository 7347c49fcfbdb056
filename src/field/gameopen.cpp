// gameopen.cpp
#include "field/gameopen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "field/editorchannel.h"
#include "field/fadein.h"
#include "field/maploading.h"
#include "field/mapview.h"
#include "field/runstate.h"
#include "field/standins.h"
#include "field/tilesetcache.h"
#include "foundation/arrayfiles.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "foundation/stacks.h"
#include "foundation/tempfolder.h"
#include "gamedata/binsize.h"
#include "gamedata/browseinfo.h"
#include "gamedata/commandline.h"
#include "gamedata/futureformat.h"
#include "gamedata/generaldata.h"
#include "gamedata/globalstrings.h"
#include "gamedata/lumpnames.h"
#include "gamedata/settingsfolder.h"
#include "gamedata/tilemaps.h"
#include "gamedata/uicolors.h"
#include "gamedata/upgrade.h"
#include "presentation/audio.h"
#include "presentation/fonts.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/masterpalettes.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/gameslices.h"
#include "ui/textfit.h"

namespace {

// Opens the game that gamefile names, from its preferences folder up to a fresh slice tree. The
// general data is read before the lumps are put in place, because its format number helps decide
// whether a game folder may be played where it is. That choice settles workingdir and
// played_in_place, and lumpbase, built from workingdir afterwards, is the path prefix for the
// loads that follow. Much of this state is global and may be left from a game before, so old
// slices, tilesets and the value stack go before new ones are made.
constexpr int kNewestDataFormat = 18;  // genVersion this program writes
constexpr int kMaxDefaultErrLvl = 5;

FolderWritableCheck folder_writable = is_folder_writable;

// The game's file (or folder) name without folder and extension.
std::string game_name() { return strip_extension(path_file_part(without_trailing_slash(gamefile))); }

void show_loading_notice() {
    // No game's box borders are loaded yet (lumpbase may still name the
    // last game): the box has its edge line only.
    if (game_from_browser)
        edgeboxstyle(4, 3, 312, 14, 0, vpage, false, true);
    else
        setpal(masterpal);
    const std::string text = "Loading...";
    print_outlined(text, text_center_x(text, 160), 6, uicolor_of(13), vpage);
    present_page(vpage);
}

// Reads gen from the game; the lump-name prefix.
std::string read_general_data() {
    std::string prefix;
    if (played_in_place) {
        prefix = read_archinym(workingdir, gamefile);
        load_gen(lump_path_anycase(join_path(workingdir, prefix + ".gen")));
    } else {
        // This lump must come out first, since the prefix read from it names the ".gen" lump to
        // extract next.
        extract_lump(gamefile, "archinym.lmp", tmpdir, true);
        prefix = read_archinym(tmpdir, gamefile);
        extract_lump(gamefile, prefix + ".gen", tmpdir, true);
        load_gen(join_path(tmpdir, prefix + ".gen"));
    }
    return prefix;
}

// Puts the game's lumps where they are played from: a lumped file unpacked
// into "playing.tmp", a folder played in place unless it is unwritable or
// must_copy says so (the editor's folder always).
void make_working_copy(bool must_copy) {
    // A lumped file is unpacked in any case, so must_copy makes no difference to it.
    if (!played_in_place) {
        unlump_all(gamefile, workingdir, false);
        return;
    }
    if (running_as_slave) return;
    if (!folder_writable(workingdir)) {
        debug_info(workingdir + " not writeable");
        must_copy = true;
    }
    if (!must_copy) return;
    // gamefile goes on naming the original folder, which is the source of the copy. workingdir and
    // played_in_place describe the copy from here on, so later loads and writes through lumpbase
    // reach the copy.
    workingdir = join_path(tmpdir, "playing.tmp");
    copy_folder_files(gamefile, workingdir + "/", true);
    played_in_place = false;
}

void log_game_info() {
    debug_info(version_line());
    debug_info("Runtime info: " + gfxbackendinfo + "  " + musicbackendinfo);
    debug_info("Playing game " + gamefile + " (" + browse_or_default(" ") + ") " + date_and_time_text());
    if (running_as_slave) debug_info("Spawned from Vantor (" + editor_version + ")");
}

void set_game_window_title() {
    std::string title = browse_or_default(game_name());
    if (running_as_slave) title = "Testing " + title;
    setwindowtitle(title);
}

}  // namespace

std::string date_and_time_text() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The text has 19 characters and a terminator, so 32 bytes are enough.
    char text[32];
    std::strftime(text, sizeof text, "%m-%d-%Y %H:%M:%S", &local);
    return text;
}

// Null falls back to the real test, so callers can use the pointer without checking it.
void set_folder_writable_check(FolderWritableCheck check) { folder_writable = check ? check : is_folder_writable; }

void make_prefs_folder() {
    if (!folder_exists(settings_dir)) debug("Ooops! Why doesn't \"" + settings_dir + "\" exist yet?");
    // Named by the file name alone: two games called "quest.rpg" in different folders share one
    // preferences folder. The path is made absolute because move_log_beside_game changes the
    // current folder next.
    prefsdir = absolute_path(join_path(settings_dir, game_name()));
    if (!folder_exists(prefsdir)) makedir(prefsdir);
    debug_info("prefsdir=" + prefsdir);
}

void move_log_beside_game() {
    finish_debug_log();
    // For a game folder the slash is dropped first, so the log goes into the folder that holds it
    // and not in among its lumps.
    std::string folder = path_folder_part(without_trailing_slash(gamefile));
    if (folder.empty() || !folder_writable(folder)) folder = folder_writable(exedir) ? exedir : documents_dir;
    note_file_change();  // relative paths name other files now
    const bool moved = ::chdir(folder.c_str()) == 0;
    // Kept at once, as opening the log may change errno; the message has to wait until there is a
    // log to take it.
    const int reason = errno;
    start_debug_log();
    if (!moved) debug("Could not change to the folder " + folder + ": " + std::strerror(reason));
    // These paths are worked out again because the current folder and the log have just moved.
    init_save_paths();
    script_log_path = absolute_path(log_dir + "script_log.txt");
}

void load_chosen_game() {
    show_loading_notice();
    const std::string prefix = read_general_data();

    bool must_copy = false;
    // Format 18 may be played in place, 19 may not.
    if (gen[genVersion] > kNewestDataFormat) {
        debug("genVersion = " + std::to_string(gen[genVersion]));
        warn_unsupported_rpg();
        must_copy = true;  // never write newer data in place
    }
    make_working_copy(must_copy);
    log_game_info();

    // Must follow make_working_copy, which may have pointed workingdir at the copy.
    lumpbase = join_path(workingdir, prefix);
    gmap.redim(0, binsize_ubound(binMAP));
    set_game_window_title();
    check_future_format();
    load_bsave_array(lump_path_anycase(lumpbase + ".fnt"), gamefont, "font missing from " + gamefile);

    // A spawned game reads the editor's own folder, so the versions are compared there and no
    // upgrade is run on it.
    if (running_as_slave)
        check_editor_version();
    else
        upgrade_game_data();
    if (std::string scripts = find_file_anycase(lumpbase + ".vlp"); !scripts.empty()) unlump_all(scripts, tmpdir, false);

    fade_out_and_mark(0, 0, 0);
    request_fade_in(0);
    setfonts_from_legacy(gamefont);
    load_global_strings();
    load_stat_names();

    // An errlvl that is already set wins. Otherwise the game's word less one is used, held to 0 to
    // 5: 3 gives 2, 0 gives 0 and 9 gives 5.
    if (errlvl == 0) errlvl = std::clamp(gen[genErrLvl] - 1, 0, kMaxDefaultErrLvl);

    reset_script_state();
    free_value_stack();
    create_value_stack();
    // A tree left from a game before goes with the walkabouts that point
    // into it; its layers' tilesets are that game's pictures.
    delete_all_walkabout_slices();
    free_tileset_cache(tilesets);
    SetupGameSlices();
    init_hero_walkabouts();
}

void open_chosen_game() {
    // The preferences folder is settled while relative paths still mean the old current folder.
    // The load comes last, so that its messages go to the log beside the game.
    make_prefs_folder();
    move_log_beside_game();
    load_chosen_game();
}
