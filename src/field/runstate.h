// runstate.h - the values that hold for the whole run or for the game
// being played: how the game was chosen, where its preferences and logs go,
// and the player's own command-line settings
//
// The paths of the running game itself (gamefile, workingdir, lumpbase,
// tmpdir, exedir) are in foundation/gamestate.h.
#pragma once
#include <cstdint>
#include <string>

struct IPCChannel;

extern std::string exename;          // the program's file name without folder and extension
extern std::string prefsdir;         // the game's preferences folder, inside settings_dir
extern std::string script_log_path;  // log_dir + "script_log.txt"

// The game was fixed without the file browser (the command line, a game
// beside the program, or the editor): leaving it ends the program.
extern bool game_preselected;
extern bool played_in_place;    // workingdir is the game's own folder
extern bool game_from_browser;  // the game was picked in the file browser

// The temporary folder is one this run made (and so may empty and remove).
extern bool tmpdir_made_by_run;

// Script errors above this level stop the game with the error dialog;
// 0..5 from an option or the game, the dialog may raise it to 6.
extern int errlvl;
extern bool autotesting;  // "-autotest"
extern int32_t autosnap;  // "-autosnap": a checkpoint screenshot every that many ticks; 0 off

extern IPCChannel* master_channel;  // the editor's channel while running_as_slave
extern std::string editor_version;  // the version text of the editor that spawned us
extern int32_t current_song;        // the song playing, -1 none
