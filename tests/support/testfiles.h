// testfiles.h - whole files written and read by fixtures and by the game
// builder, straight through the standard streams
#pragma once
#include <string>

// Writes bytes to a file, for fixtures.
void write_test_file(const std::string& path, const std::string& bytes);
std::string read_test_file(const std::string& path);
bool test_file_exists(const std::string& path);
