// services.cpp
#include "foundation/services.h"

#include <cstdlib>

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/messagescreens.h"
#include "foundation/writeguard.h"

bool running_as_slave = false;
const ControlKeys default_control_keys = {72, 80, 75, 77, 57, 28, 29, 1, 119, 1, 15, 36, 51};
ControlKeys control_keys = default_control_keys;
std::array<bool, 2> joystick_present = {false, false};
std::string lumpbase;
std::string workingdir;
std::string gamefile;
std::string tmpdir;
std::string exedir;
int current_palette = 0;
IntArray gen(0, 360);
IntArray buffer(0, 16384);
BoundedArray<Slice*> plotslices(1, 64);

FieldServices field_services{};
ScriptServices script_services{};
MenuServices menu_services{};

void reset_services() {
    field_services = FieldServices{};
    script_services = ScriptServices{};
    menu_services = MenuServices{};
}

void exit_program(bool fade, int code) {
    if (field_services.exit_program) {
        field_services.exit_program(fade, code);
        std::exit(code);  // an installed routine must not come back
    }
    if (code == 0) finish_debug_log();
    std::exit(code);
}

int game_setoption(const std::string& name, const std::string& value) {
    return field_services.game_setoption ? field_services.game_setoption(name, value) : 0;
}

bool game_file_write_filter(const std::string& filename, bool write) {
    if (field_services.game_file_write_filter) return field_services.game_file_write_filter(filename, write);
    return working_folder_write_filter(filename, write);
}

void reload_changed_global_lumps() {
    if (field_services.reload_changed_global_lumps) field_services.reload_changed_global_lumps();
}

std::string editor_version_mismatch_text(const std::string& editor_version) {
    return "This version of Game differs from the version of Vantor which spawned it and cannot be used "
           "for the \"Test Game\" option. Download and place matching versions in the same directory "
           "before trying again.\nGame is version " +
           short_version_text() + "\nVantor is version " + editor_version;
}

void fatal_editor_version_mismatch() {
    if (field_services.fatal_editor_version_mismatch)
        field_services.fatal_editor_version_mismatch();
    else
        fatal_error(editor_version_mismatch_text(""));
}

std::string expand_text_codes(const std::string& text, int maxlen) {
    if (field_services.expand_text_codes) return field_services.expand_text_codes(text, maxlen);
    if (maxlen >= 1 && text.size() > static_cast<size_t>(maxlen)) return text.substr(0, static_cast<size_t>(maxlen));
    return text;
}

bool edit_line_string(std::string& text, int maxlen) {
    return field_services.edit_line_string && field_services.edit_line_string(text, maxlen);
}

void copy_battle_lumps_to_temp() {
    if (field_services.copy_battle_lumps_to_temp) field_services.copy_battle_lumps_to_temp();
}

void report_script_or_debug(const std::string& text, int level) {
    if (script_services.report_script_or_debug)
        script_services.report_script_or_debug(text, level);
    else
        debug(text);
}

std::string scriptname(int id) {
    if (script_services.scriptname) return script_services.scriptname(id);
    return id == 0 ? "[none]" : "[id " + std::to_string(id) + "]";
}

void calibrate_joystick() {
    if (menu_services.calibrate_joystick) menu_services.calibrate_joystick();
}

void load_joyset() {
    if (menu_services.load_joyset) menu_services.load_joyset();
}
