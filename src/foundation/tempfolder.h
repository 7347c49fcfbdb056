// tempfolder.h - the run's temporary folder, the documents folder, and the
// search for support files; small copy and move wrappers that tell the user
// when they fail.
#pragma once
#include <ctime>
#include <string>

// The run's temporary folder is tmpdir (foundation/services.h).
extern std::string documents_dir;  // no trailing "/"
extern std::string data_dir;       // installed support files; empty: not searched
// The platform's own temporary folder, tried after TEMP, TMP and TMPDIR.
extern std::string system_temp_folder;

// Creates a new private folder (mode 0700) "torvanel" + local date and time
// + "." + a random number + ".tmp" in the first writable of TEMP, TMP,
// TMPDIR, the system temporary folder, the program's folder and the current
// folder, and returns its path ending in "/". A name that exists already is
// never reused. Nothing writable is a fatal error.
std::string unique_temp_dir();
// The same, but "" when nothing is writable.
std::string try_unique_temp_dir();
// The clock the folder name is read from; tests fix it. Null: the system clock.
using WallClock = std::time_t (*)();
void set_temp_dir_clock(WallClock clock);

// Sets documents_dir: USERPROFILE's "My Documents" when it exists, else its
// "Documents"; without USERPROFILE the XDG documents folder when it exists,
// else the home folder.
void find_documents_folder();

// The first existing of: name as given, data_dir + name, the program's folder
// + name; else "".
std::string locate_file(const std::string& name);
std::string locate_folder(const std::string& name);
// An empty name tests the folder itself.
int file_exists_in_folder(const std::string& folder, const std::string& name);
// "1024 B", "1.0 KB", "146 KB", "2.5 MB"; "N/A" for a missing file.
std::string file_size_text(const std::string& path);

// -1 when done; else a notice is shown and the result is 0.
int copy_file_or_report(const std::string& source, const std::string& destination);
// A failed copy removes what it made of the destination.
int copy_folder_or_report(const std::string& source, const std::string& destination);
// Replaces destination (a file or a whole folder) with source: a rename, or a
// copy and delete across file systems. -1 when the destination exists after.
int os_shell_move(const std::string& source, const std::string& destination);
