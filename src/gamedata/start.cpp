// start.cpp
#include "gamedata/start.h"

#include "foundation/debuglog.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/browseinfo.h"
#include "gamedata/commandline.h"
#include "gamedata/globalstrings.h"
#include "gamedata/settingsfolder.h"
#include "gamedata/uicolors.h"
#include "foundation/messagescreens.h"
#include "presentation/presentationhooks.h"
#include "ui/uihooks.h"

void start_gamedata() {
    cmdline_args.redim(0, 0);
    cmdline_args[0].clear();
    settings_dir = find_settings_dir();
    if (!folder_exists(settings_dir) && !make_folder_with_parents(settings_dir))
        debug("Could not create the settings folder " + settings_dir);
    // Until a game's table is loaded, the presentation layer draws with the default one.
    DefaultUIColors(uicolors);
    presentation_hooks.ui_colour = uicolor_of;
    presentation_hooks.use_default_ui_colours = use_default_uicolors;
    message_screen_hooks.restore_game_look = restore_game_look;
    // Menu definitions name game records: their lump sizes and captions come from here.
    ui_hooks.stored_record_size = getbinsize;
    ui_hooks.global_string = read_global_string;
    // The file browser shows games by their long names.
    ui_hooks.browse_info = get_browse_info;
    ui_hooks.game_display_name = browse_or_default;
}
