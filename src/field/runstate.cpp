// runstate.cpp
#include "field/runstate.h"

// Gives the run-wide settings their storage and starting values: flags off, no editor channel and
// no song playing.
std::string exename;
std::string prefsdir;
std::string script_log_path;
bool game_preselected = false;
bool played_in_place = false;
bool game_from_browser = false;
bool tmpdir_made_by_run = false;
int errlvl = 0;
bool autotesting = false;
int32_t autosnap = 0;
IPCChannel* master_channel = nullptr;
std::string editor_version;
int32_t current_song = -1;
