// writeguard.h - which files belong to the editor's working folder, for the
// open-file registry; while we run under the editor, opening one of them for
// writing is a fatal engine bug.
#pragma once
#include <string>

// The path with its folders resolved: links followed as far as the path
// exists, "." and ".." and doubled "/" removed, made absolute.
std::string canonical_path(const std::string& path);
// True when path names something below folder, compared canonically: a
// sibling whose name merely begins with the folder's does not count.
bool path_inside_folder(const std::string& path, const std::string& folder);

// Files in workingdir, except the debug log ("_debug.txt") and scratch files
// (".tmp"). Opening one for writing while running_as_slave is set is the
// fatal error "Engine bug: Illegally tried to write to " + filename. This is
// what game_file_write_filter (foundation/services.h) runs by default.
bool working_folder_write_filter(const std::string& filename, bool write);
