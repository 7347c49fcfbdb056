// paths.h - path text, file tests, folder listing, copying and deleting trees
//
// Paths use "/"; a "\" given by a caller is read as "/" where a routine says
// so. Absolute means a leading "/". File tests answer -1 or 0; makedir and
// rename_file answer 0 on success and 1 on failure; copydirectory answers an
// error text, empty on success.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"

struct File;

// The current folder at start-up (set by the main program).
extern std::string orig_dir;

// Path text.
std::string join_path(const std::string& folder, const std::string& name);  // "" folder: the current one
std::string normalize_slashes(const std::string& path);  // every "\" becomes "/"
std::string path_file_part(const std::string& path);     // "/games/" gives "games"
std::string path_folder_part(const std::string& path);   // "/x.rpg" gives "/", "x.rpg" ""
std::string strip_extension(const std::string& path);
std::string without_trailing_slash(const std::string& path);  // "/a/b/" gives "/a/b"; "/" stays
std::string file_extension(const std::string& path);     // without the dot
int is_absolute_path(const std::string& path);  // -1 for a leading "/" only
std::string absolute_path(const std::string& path);
std::string absolute_path_from_start_dir(const std::string& path, bool add_trailing_separator);
std::string simplify_path(const std::string& path);
std::string relative_path(const std::string& path, const std::string& folder);
std::string path_up_levels(const std::string& folder, int n);

// File tests: -1 true, 0 false.
int file_exists(const std::string& path);
int can_read_file(const std::string& path);
// Creates a missing file (left in place, empty).
int can_write_file(const std::string& path);
int folder_exists(const std::string& path);
// -1 when anything has that name: a file, a folder or a link (even a dangling one).
int entry_exists(const std::string& path);
int is_folder_writable(const std::string& folder);
// -1 for a regular file (or a link to one) that we may run.
int is_executable_file(const std::string& path);
// Lets everyone read and run the file, its owner write it; -1 on success,
// else 0 (logged).
int make_executable(const std::string& path);
// Game files are named without regard to case: path itself when it exists,
// else the entry of its folder whose name matches its file part in any case,
// else "".
std::string find_file_anycase(const std::string& path);

// Lengths count in 32 bits (larger totals wrap); 0 when unreadable.
int32_t file_length(const std::string& path);
int32_t folder_size(const std::string& folder);
void touch_file(const std::string& path);
void extend_file(File* f, int64_t length);
std::string replace_high_chars(const std::string& name);

// Resets names to the empty list (bounds -1..-1) and appends the names in
// folder that match mask (case-insensitive; "" and "*.*" mean all): files
// (and links) with want_files, else real sub-folders. Names starting with "."
// count only with include_hidden.
void list_folder(const std::string& folder, const std::string& mask, bool want_files, bool include_hidden,
                 StrArray& names);

void copy_file_writable(const std::string& source, const std::string& destination);
void copy_folder_files(const std::string& source, const std::string& destination, bool include_hidden);
// Links inside the tree are copied as links, never followed.
std::string copydirectory(const std::string& source, const std::string& destination, bool include_hidden);
// Links inside the tree are removed, never followed.
void delete_folder(const std::string& folder, bool recurse);
int makedir(const std::string& path);
void remove_file(const std::string& path);
int rename_file(const std::string& old_path, const std::string& new_path);
// Test support: the n-th rename_file from now fails with EIO (n = 1 is the
// next one); 0 switches the failure off.
void fail_nth_rename(int n);

// Text files: lines end at CR, LF or CR LF.
std::string read_first_line(const std::string& path);
std::string read_text_file(const std::string& path);
// Every line of the file in order (a last line without an ending counts);
// false, the list empty, when the file cannot be read.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines);
// Replaces the file safely (replace_file_bytes, foundation/filelayer.h),
// every "\n" written as "\r\n". A read-only file is kept as it is. True
// when the file holds the text; a failure is logged.
bool write_text_file_crlf(const std::string& text, const std::string& path);
