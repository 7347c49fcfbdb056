// browseinfo.h - the game's long name and about line ("browse.txt") and its
// distribution information ("distrib.reld")
#pragma once
#include <string>

// From browse.txt at path, or in the working folder when path is empty;
// empty when there is none.
std::string get_browse_long_name(const std::string& path = "");
std::string get_browse_about(const std::string& path = "");
// Both fields from one read of the file.
void get_browse_info(const std::string& path, std::string& long_name, std::string& about);
// The long name, or the default when it is empty.
std::string browse_or_default(const std::string& default_name);
// Replace one field of record 0 (at most 38 characters).
void set_browse_long_name(const std::string& text, const std::string& path = "");
void set_browse_about(const std::string& text, const std::string& path = "");

struct DistribState {
    std::string pkgname, gamename, author, email, website, description, more_description, license,
        copyright_year;
};
// distrib.reld of the working folder, with the defaults for empty fields.
void load_distrib_state_file(DistribState& state);
void save_distrib_state_file(const DistribState& state);
// The defaults: pkgname from the game file's name, gamename the long name
// in printable characters (or pkgname), this year, "COPYRIGHT".
std::string distrib_default_pkgname();
std::string distrib_default_gamename();
