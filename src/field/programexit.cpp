// programexit.cpp
#include "field/programexit.h"

#include <cctype>

#include "field/runstate.h"
#include "field/standins.h"
#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/osservices.h"
#include "foundation/paths.h"
#include "foundation/stacks.h"
#include "presentation/audio.h"
#include "presentation/graphicscore.h"
#include "ui/messageboxes.h"

namespace {

// Whether path lies strictly inside folder (both absolute, compared as written).
bool is_inside(const std::string& path, const std::string& folder) {
    // The added slash lets only whole folder names match: for folder /tmp/a the base is /tmp/a/,
    // so /tmp/ab/x is outside. The folder itself is outside too, because the path must be longer
    // than the base.
    const std::string base = without_trailing_slash(simplify_path(folder)) + "/";
    const std::string inner = without_trailing_slash(simplify_path(path));
    return inner.size() > base.size() && inner.compare(0, base.size(), base) == 0;
}

bool is_tmp_name(const std::string& name) {
    std::string ext = file_extension(name);
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold for non-ASCII letters. Lower case makes .TMP count as well.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "tmp";
}

// Deletes the folder's files (not its sub-folders, not hidden files).
void delete_files_in(const std::string& folder, bool only_tmp) {
    StrArray names;
    list_folder(folder, "*.*", true, false, names);
    for (int i = 0; i <= names.ubound(); ++i)
        if (!only_tmp || is_tmp_name(names[i])) remove_file(join_path(folder, names[i]));
}

}  // namespace

void cleanup_temp_files() {
    const bool own_tmpdir = tmpdir_made_by_run && !tmpdir.empty();
    if (!running_as_slave && !workingdir.empty()) {
        // Played in place, the working folder is not a throwaway copy, so the files without the
        // .tmp extension must survive.
        if (played_in_place)
            delete_files_in(workingdir, true);
        else if (own_tmpdir && is_inside(workingdir, tmpdir))
            delete_files_in(workingdir, false);
    }
    if (own_tmpdir) delete_files_in(tmpdir, false);
}

// The order of the steps matters: the fade needs graphics still open, and files are deleted before
// the folders that hold them. end_process comes last, since nothing after it runs.
void field_exit_program(bool fade, int code) {
    if (fade && message_screens_can_draw()) fade_out_and_mark(0, 0, 0);
    free_value_stack();
    free_script_stack();
    close_audio();
    cleanup_temp_files();
    if (tmpdir_made_by_run && !tmpdir.empty() && folder_exists(tmpdir)) {
        const std::string playing = join_path(tmpdir, "playing.tmp");
        // This folder lies inside tmpdir, so it has to go before tmpdir itself.
        if (!running_as_slave && folder_exists(playing)) delete_folder(playing, false);
        delete_folder(without_trailing_slash(tmpdir), false);
    }
    close_graphics();
    if (code == 0) finish_debug_log();
    end_process(code);
}
