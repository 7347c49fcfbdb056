// gameopen.h - opening the chosen game: its preferences folder, the log
// moved beside it, its general data read, the working copy made, its font,
// upgrade and scripts, up to the restart point of play
#pragma once
#include <string>

// The game's preferences folder, made when missing.
void make_prefs_folder();
// Finishes the log and starts it again in the new current folder: the
// game's own folder when writable, else the program's, else the documents
// folder (a log folder given by "-log" stays). The save and script-log paths follow.
void move_log_beside_game();
// Reads the general data (a missing or damaged lump is a fatal error), makes
// the working copy and loads the rest, up to where play starts.
void load_chosen_game();
// All three, in order.
void open_chosen_game();

// The writability test of the game's folder and the folders the log may
// move to, replaceable for tests; null puts is_folder_writable back.
using FolderWritableCheck = int (*)(const std::string& folder);
void set_folder_writable_check(FolderWritableCheck check);

// "mm-dd-yyyy hh:mm:ss", local time.
std::string date_and_time_text();
