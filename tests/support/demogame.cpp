// demogame.cpp
#include "support/demogame.h"

#include "gamedata/browseinfo.h"
#include "support/presetgames.h"

TestGame make_demo_game(const std::string& folder) {
    TestGame game = make_complete_game(folder, "demo");
    set_browse_long_name(kDemoLongName, game.folder + "browse.txt");
    return game;
}

std::string make_demo_rpg(const std::string& rpg_path, const std::string& scratch_folder) {
    return pack_test_game(make_demo_game(scratch_folder), rpg_path);
}
