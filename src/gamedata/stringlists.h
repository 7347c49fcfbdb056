// stringlists.h - plain lists of texts in a file, one entry per line with
// backslash escapes, so any text (line breaks too) fits on one line
#pragma once
#include <string>
#include <vector>

// Writes every entry escaped and ended by a line feed, replacing the file.
void save_string_list(const std::vector<std::string>& list, const std::string& path);
// One entry per line, its escapes decoded; a missing or empty file gives one
// empty entry.
void load_string_list(std::vector<std::string>& list, const std::string& path);
