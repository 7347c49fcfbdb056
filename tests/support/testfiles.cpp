// testfiles.cpp
#include "support/testfiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/filelayer.h"

// Test fixtures may use the standard streams directly: they set up and
// inspect files around the code under test. A file written here is one
// another program wrote and told the player about.
void write_test_file(const std::string& path, const std::string& bytes) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    note_file_change();
}

std::string read_test_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool test_file_exists(const std::string& path) { return std::filesystem::exists(path); }
