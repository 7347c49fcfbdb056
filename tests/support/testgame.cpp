// testgame.cpp
#include "support/testgame.h"

#include <filesystem>

#include "foundation/boundedarray.h"
#include "foundation/buildversion.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"

namespace {

void fill_general_data(TestGamePreset preset) {
    clear_gen();
    if (preset == TestGamePreset::old) return;
    gen[genVersion] = 18;
    gen[genMaxMap] = 0;
    gen[genMaxHero] = 59;
    gen[genMaxTextbox] = 999;
    gen[genErrLvl] = 5;
    gen[genLevelCap] = 99;
    gen[genMaxLevel] = 99;
    gen[genNumElements] = 16;
    gen[genMaxItem] = 254;
}

}  // namespace

TestGame make_test_game(const std::string& folder, const std::string& archinym, TestGamePreset preset) {
    TestGame game{folder, archinym};
    if (game.folder.empty() || game.folder.back() != '/') game.folder += '/';
    std::filesystem::create_directories(game.folder);
    workingdir = game.folder.substr(0, game.folder.size() - 1);
    lumpbase = join_path(workingdir, archinym);

    write_text_file_crlf(archinym + "\n" + short_version_text() + "\n", game.folder + "archinym.lmp");
    if (preset == TestGamePreset::current) {
        for (int i = 0; i < kRecordSizeCount; ++i) set_binsize(i, curbinsize(i));
        for (int bit = 0; bit < kFixBitsKnown; ++bit) set_fixbit(bit, 1);
    }
    fill_general_data(preset);
    save_gen(game.lump(".gen"));
    load_gen(game.lump(".gen"));
    return game;
}

std::string pack_test_game(const TestGame& game, const std::string& rpg_path) {
    StrArray files;
    list_folder(game.folder, "", true, false, files);
    order_lumps_for_packing(files);
    lumpfiles(files, rpg_path, game.folder);
    return rpg_path;
}
