// debuglog.h - the player's one log, "g_debug.txt", kept only when an error was logged
#pragma once
#include <string>

// Folder of the log files, ending in "/" when set; empty means the current folder.
extern std::string log_dir;
extern bool debug_log_errors;  // an error line was logged since the last finish_debug_log
extern bool debug_log_full;    // the "too much" line has been written
extern std::string kept_log_path;

// An error line: marks the log to be kept, then appends the text.
void debug(const std::string& text);
// An information line: appends the text with CR LF.
void debug_info(const std::string& text);
// The default callback of the levelled debug printer: levels >= 2 are errors.
void debug_with_level(const char* text, int level);
// Archives and deletes a log left from before.
void start_debug_log();
// Moves the log into folder (a "/" is added when missing): the lines this
// run has logged so far leave the old folder for the new one, after a log
// left there from before is archived.
void set_log_dir(const std::string& folder);
// Keeps the log when an error was logged, else deletes it.
void finish_debug_log();
