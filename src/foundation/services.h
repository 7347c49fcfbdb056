// services.h - the routines of the field, the script engine and the menus
// that the lower layers call up to: one hook per routine.
//
// The lower layers call the free functions below. Each goes through a slot of
// a hooks table; the start routine of the layer that owns the routine fills
// its slot, and an empty (null) slot runs the neutral default given here.
// The shared game state is in foundation/gamestate.h.
#pragma once
#include <string>

struct FieldHooks {
    // Ends the program (never returns); the fade flag fades the screen first.
    void (*exit_program)(bool fade, int code);
    // A player option of the command line: arguments used, 0 when not its own.
    int (*game_setoption)(const std::string& name, const std::string& value);
    // Whether the open-file registry tracks the file (write: opened for writing).
    bool (*game_file_write_filter)(const std::string& filename, bool write);
    // Reloads the game data that the editor changed; returns within the tick.
    void (*reload_changed_global_lumps)();
    // The fatal error shown when the editor that spawned us is another version.
    void (*fatal_editor_version_mismatch)();
    // Replaces the embedded codes; then cuts to maxlen when that is 1 or more.
    std::string (*expand_text_codes)(const std::string& text, int maxlen);
    // One tick of line editing; true when the text changed.
    bool (*edit_line_string)(std::string& text, int maxlen);
    // Copies the enemy and formation lumps to their working copies in tmpdir.
    void (*copy_battle_lumps_to_temp)();
};

struct ScriptHooks {
    // Reports misuse at an error level: to the script-error reporter while a
    // script runs, else straight to the debug log.
    void (*report_script_or_debug)(const std::string& text, int level);
    // The script's name for display.
    std::string (*scriptname)(int id);
};

struct MenuHooks {
    void (*calibrate_joystick)();  // the calibration screen; sets gen word 60
    void (*load_joyset)();         // reads the joystick settings; sets gen word 60
};

extern FieldHooks field_hooks;
extern ScriptHooks script_hooks;
extern MenuHooks menu_hooks;

// Empties every slot, so the defaults run again.
void reset_service_hooks();

// Default: finish_debug_log when code is 0, then exit with code.
[[noreturn]] void exit_program(bool fade, int code);
int game_setoption(const std::string& name, const std::string& value);  // default 0
// Default: working_folder_write_filter (foundation/writeguard.h).
bool game_file_write_filter(const std::string& filename, bool write);
void reload_changed_global_lumps();  // default: nothing
// Default: the fatal error with an unknown editor version.
void fatal_editor_version_mismatch();
// The mismatch message, with the version text the editor reported.
std::string editor_version_mismatch_text(const std::string& editor_version);
std::string expand_text_codes(const std::string& text, int maxlen);  // default: only the cut
bool edit_line_string(std::string& text, int maxlen);  // default: unchanged, false
void copy_battle_lumps_to_temp();  // default: nothing
void report_script_or_debug(const std::string& text, int level);  // default: debug(text)
std::string scriptname(int id);  // default: "[none]" for 0, else "[id " + id + "]"
void calibrate_joystick();  // default: nothing
void load_joyset();         // default: nothing
