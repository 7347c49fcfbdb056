// start.cpp
#include "scripts/start.h"

#include "field/fieldhooks.h"
#include "foundation/services.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"

void start_scripts() {
    script_hooks.report_script_or_debug = script_error_or_debug;
    script_hooks.scriptname = script_display_name;
    field_script_hooks.in_script_command = [] { return inside_interpreter; };
    field_script_hooks.read_global = [](int32_t n) { return n >= 0 && n <= kMaxGlobal ? globals[size_t(n)] : 0; };
    field_script_hooks.scripterr = [](const std::string& message, int level) { scripterr(message, level); };
    field_script_hooks.kill_all_scripts = kill_all_scripts;
    field_script_hooks.reset_scripts = reset_scripts;
    field_script_hooks.reload_scripts = reload_scripts;
    field_script_hooks.clear_globals = [] { globals.fill(0); };
    init_word_stack(script_stack);
    reset_scripts();
}
