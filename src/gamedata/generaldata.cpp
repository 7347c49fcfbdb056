// generaldata.cpp
#include "gamedata/generaldata.h"

#include "foundation/arrayfiles.h"
#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"

namespace {

// Words 361..499 of the last loaded lump. This program has no use for them,
// but a newer editor may: they are written back as they were read.
IntArray gen_tail(kGenLastWord + 1, kGenFileWords - 1);

}  // namespace

std::string gen_lump_path() {
    return lump_path_anycase(lumpbase + ".gen");
}

void clear_gen() {
    gen.redim(0, kGenLastWord);
    for (int i = 0; i <= kGenLastWord; ++i) gen[i] = 0;
    for (int i = kGenLastWord + 1; i < kGenFileWords; ++i) gen_tail[i] = 0;
}

void load_gen(const std::string& path) { load_gen(path, "general game data missing from " + gamefile); }

void load_gen(const std::string& path, const std::string& missing_message) {
    IntArray words(0, kGenFileWords - 1);  // zeroed, so a short lump leaves nothing of the last game
    load_bsave_array(path, words, missing_message);
    gen.redim(0, kGenLastWord);
    for (int i = 0; i <= kGenLastWord; ++i) gen[i] = words[i];
    for (int i = kGenLastWord + 1; i < kGenFileWords; ++i) gen_tail[i] = words[i];
}

void save_gen(const std::string& path) {
    IntArray words(0, kGenFileWords - 1);
    for (int i = 0; i <= kGenLastWord && i <= gen.ubound(); ++i) words[i] = gen[i];
    for (int i = kGenLastWord + 1; i < kGenFileWords; ++i) words[i] = gen_tail[i];
    save_bsave_array(path, words, kGenFileWords * 2);
}
