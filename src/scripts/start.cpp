// start.cpp
#include "scripts/start.h"

#include "field/fieldhooks.h"
#include "foundation/services.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"

void start_scripts() {
    script_hooks.report_script_or_debug = script_error_or_debug;
    script_hooks.scriptname = script_display_name;
    field_script_hooks.in_script_command = [] { return inside_interpreter; };
    init_word_stack(script_stack);
    reset_scripts();
}
