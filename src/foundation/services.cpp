// services.cpp
#include "foundation/services.h"

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/messagescreens.h"
#include "foundation/osservices.h"
#include "foundation/writeguard.h"

FieldHooks field_hooks{};
ScriptHooks script_hooks{};
MenuHooks menu_hooks{};

void reset_service_hooks() {
    field_hooks = FieldHooks{};
    script_hooks = ScriptHooks{};
    menu_hooks = MenuHooks{};
}

void exit_program(bool fade, int code) {
    if (field_hooks.exit_program) {
        field_hooks.exit_program(fade, code);
        end_process(code);  // an installed routine must not come back
    }
    if (code == 0) finish_debug_log();
    end_process(code);
}

int game_setoption(const std::string& name, const std::string& value) {
    return field_hooks.game_setoption ? field_hooks.game_setoption(name, value) : 0;
}

bool game_file_write_filter(const std::string& filename, bool write) {
    if (field_hooks.game_file_write_filter) return field_hooks.game_file_write_filter(filename, write);
    return working_folder_write_filter(filename, write);
}

void reload_changed_global_lumps() {
    if (field_hooks.reload_changed_global_lumps) field_hooks.reload_changed_global_lumps();
}

std::string editor_version_mismatch_text(const std::string& editor_version) {
    return "This version of Game differs from the version of Vantor which spawned it and cannot be used "
           "for the \"Test Game\" option. Download and place matching versions in the same directory "
           "before trying again.\nGame is version " +
           std::string(kPlayerVersionText) + "\nVantor is version " + editor_version;
}

void fatal_editor_version_mismatch() {
    if (field_hooks.fatal_editor_version_mismatch)
        field_hooks.fatal_editor_version_mismatch();
    else
        fatal_error(editor_version_mismatch_text(""));
}

std::string expand_text_codes(const std::string& text, int maxlen) {
    if (field_hooks.expand_text_codes) return field_hooks.expand_text_codes(text, maxlen);
    if (maxlen >= 1 && text.size() > static_cast<size_t>(maxlen)) return text.substr(0, static_cast<size_t>(maxlen));
    return text;
}

bool edit_line_string(std::string& text, int maxlen) {
    return field_hooks.edit_line_string && field_hooks.edit_line_string(text, maxlen);
}

void copy_battle_lumps_to_temp() {
    if (field_hooks.copy_battle_lumps_to_temp) field_hooks.copy_battle_lumps_to_temp();
}

void report_script_or_debug(const std::string& text, int level) {
    if (script_hooks.report_script_or_debug)
        script_hooks.report_script_or_debug(text, level);
    else
        debug(text);
}

std::string scriptname(int id) {
    if (script_hooks.scriptname) return script_hooks.scriptname(id);
    return id == 0 ? "[none]" : "[id " + std::to_string(id) + "]";
}

void calibrate_joystick() {
    if (menu_hooks.calibrate_joystick) menu_hooks.calibrate_joystick();
}

void load_joyset() {
    if (menu_hooks.load_joyset) menu_hooks.load_joyset();
}
