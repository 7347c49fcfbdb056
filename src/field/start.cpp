// start.cpp
#include "field/start.h"

#include "field/editorchannel.h"
#include "field/lineedit.h"
#include "field/livereload.h"
#include "field/playeroptions.h"
#include "field/programexit.h"
#include "field/tempcopies.h"
#include "field/textcodes.h"
#include "foundation/services.h"
#include "foundation/writeguard.h"

// Points eight members of field_hooks at field routines, which gives callers below the field a way
// up into it without including its headers. It only stores the pointers and runs none of them, so
// calling it again does no harm.
void start_field() {
    field_hooks.exit_program = field_exit_program;
    field_hooks.game_setoption = player_setoption;
    field_hooks.copy_battle_lumps_to_temp = copy_battle_lumps_to_tmpdir;
    field_hooks.game_file_write_filter = working_folder_write_filter;
    field_hooks.reload_changed_global_lumps = apply_changed_global_lumps;
    field_hooks.fatal_editor_version_mismatch = field_fatal_editor_version_mismatch;
    field_hooks.expand_text_codes = field_expand_text_codes;
    field_hooks.edit_line_string = field_edit_line_string;
}
