// startup.cpp
#include "field/startup.h"

#include "field/gamechoice.h"
#include "field/gameopen.h"
#include "field/gamereset.h"
#include "field/restartpoint.h"
#include "field/runstate.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/tempfolder.h"
#include "presentation/audio.h"
#include "presentation/graphicscore.h"

// Prepares the run's folders, graphics and sound once, then cycles through games for as long as
// the program lives. The documents path is made absolute while the starting directory still
// applies.
void start_run(const std::string& program) {
    exename = strip_extension(path_file_part(program));
    find_documents_folder();
    if (!documents_dir.empty()) documents_dir = absolute_path(documents_dir);
    tmpdir = make_run_temp_dir();
    if (tmpdir.empty()) fatal_startup_error("Unable to find any writable temp dir");
    init_graphics();
    init_audio();
}

// Each pass starts with a reset and ends with a cleanup, so a game begins without the state of the
// one before.
void play_games() {
    for (;;) {
        reset_for_game_choice();
        choose_game();
        open_chosen_game();
        restart_point();
        cleanup_after_game();
    }
}
