// scriptpackage.cpp - the compiled-script package's header and the name
// table of imported scripts. Input: the header, then "lookup1.bin".
#include <vector>

#include "foundation/gamestate.h"
#include "gamedata/scriptpackage.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 2);
    const std::string header_path = fuzz_write_file(tmpdir + "vl", parts[0]);
    fuzz_write_file(workingdir + "/lookup1.bin", parts[1]);
    ScriptPackageHeader header;
    load_vlp_header(header_path, header);
    std::vector<ScriptLookupEntry> table;
    load_script_lookup(table);
}

FUZZ_SEEDS(seeds) {
    // The header's two forms, and a name table of 20-word records: the id,
    // the name's length, the name.
    auto lookup = [](int id, const std::string& name) {
        std::string record = fuzz_words({id, int(name.size())}) + name;
        record.resize(40, '\0');
        return record;
    };
    const std::string table = lookup(16384, "greet") + lookup(16385, std::string(36, 'n')) + lookup(7, "");
    seeds.add("new_form", fuzz_join_parts({"Vellumscript\r\n3U,3,2023-01-01,1,600\r\n", table}));
    seeds.add("old_form", fuzz_join_parts({"Vellumscript\x05 version 1.2\n", table.substr(0, 40)}));
}
