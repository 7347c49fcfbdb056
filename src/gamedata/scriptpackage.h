// scriptpackage.h - the compiled-script package's header lump "vl" and the
// name table of imported scripts, "lookup1.bin"
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScriptPackageHeader {
    bool valid = false;
    std::string compiler_version;
    int32_t package_format = 0;  // "package format version"
    int32_t script_format = 0;   // "script format version"
    int32_t max_function_id = 0;
    std::string plotscr_version;
};

// The header from the "vl" text file; valid is false (logged) when the file
// cannot be read or does not begin with the language's name.
void load_vlp_header(const std::string& path, ScriptPackageHeader& header);

struct ScriptLookupEntry {
    std::string name;
    int32_t id = 0;
};
// The imported scripts' names, from the working folder's "lookup1.bin".
extern std::vector<ScriptLookupEntry> script_lookup;
// Rebuilds the table; a missing file gives an empty table and creates nothing.
void load_script_lookup(std::vector<ScriptLookupEntry>& table);
