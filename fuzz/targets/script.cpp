// script.cpp - compiled scripts read and checked by the script cache, in
// both file forms, and read again after the cache lets them go. Input: a
// byte choosing the older file form, then the script file.
#include "foundation/gamestate.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptinstances.h"
#include "support/fuzzharness.h"
#include "support/scriptasm.h"

namespace {

constexpr int32_t kScriptId = 7;

}  // namespace

FUZZ_TARGET(data, size) {
    FuzzReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
    const bool older = in.take_byte() & 1;
    fuzz_write_file(tmpdir + std::to_string(kScriptId) + (older ? ".vlx" : ".vlz"), in.rest);
    reset_scripts();
    load_script(kScriptId);
    load_script(kScriptId);  // from the cache
    evict_scripts(0);
    load_script(kScriptId);
    reset_scripts();
}

FUZZ_SEEDS(seeds) {
    // Assembled by our script writer: every header length, both code
    // widths, strings, and the node kinds the check knows.
    const char* sources[] = {
        "vars 1\ndo(if(<=(l0, 1), then(return(1)), else(return(multiply(l0, call7(subtract(l0, 1)))))))",
        "format 0\nheader 8\nvars 2\ndo(setvar(&l1, add(l0, 3)), while(<(l1, 10), do(inc(&l1))), return(l1))",
        "header 4\nvars 1\ndo(return(g5))",
        "header 10\ndo(switch(l0, 1, do(return(2)), 3, do(break(1))), cmd12(\"hi\"))",
        "do(for(&l0, 1, 10, 1, do(continue(1))), exitreturn(0), kind6.3(1, 2))",
        "args 1\nvars 3\ndo(setvar(&l2, \"text\"), &&(l0, ||(l1, not(l2))), random(1, 6))",
    };
    int k = 0;
    for (const char* source : sources) {
        const std::string bytes = assemble_script(source);
        seeds.add("script" + std::to_string(k), (k % 2 ? std::string("\1") : std::string("\0", 1)) + bytes);
        ++k;
    }
}
