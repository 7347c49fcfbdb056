// testgame.cpp
#include "support/testgamewriter.h"

#include <filesystem>

#include "foundation/boundedarray.h"
#include "foundation/buildversion.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"

namespace {

// Builds a small game on disk through the program's own lump writers, so tests can load, extend
// and pack it. The order matters: make_test_game points the global workingdir and lumpbase at the
// folder before record sizes and fix bits are set, since those calls take no path. A hero document
// can then be built as a tree and saved, or taken as literal bytes that owe nothing to the writer.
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
    // workingdir goes without the trailing slash that game.folder keeps: "tmp/game/" becomes
    // "tmp/game".
    workingdir = game.folder.substr(0, game.folder.size() - 1);
    lumpbase = join_path(workingdir, archinym);

    write_text_file_crlf(archinym + "\n" + short_version_text() + "\n", game.folder + "archinym.lmp");
    if (preset == TestGamePreset::current) {
        for (int i = 0; i < kRecordSizeCount; ++i) set_binsize(i, curbinsize(i));
        for (int bit = 0; bit < kFixBitsKnown; ++bit) set_fixbit(bit, 1);
    }
    fill_general_data(preset);
    save_gen(game.lump(".gen"));
    // Reading the lump back leaves gen holding what the file gives, not merely what was filled in.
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

// The size belongs to the current game, so make_test_game has to run first.
RecordBytes game_records(int binsize_index, int count) { return RecordBytes(getbinsize(binsize_index), count); }

TestHeroesDoc::TestHeroesDoc() : doc(CreateDocument()), root(CreateNode(doc, "heroes")) { SetRootNode(doc, root); }

TestHeroesDoc::~TestHeroesDoc() { FreeDocument(doc); }

ReloadNode* TestHeroesDoc::hero(int n) { return AppendChildInt(root, "hero", n); }

void TestHeroesDoc::save(const TestGame& game) const { SerializeBin(game.folder + "heroes.reld", doc); }

std::string hand_made_heroes_reld() {
    using namespace std::string_literals;
    // Each node's size leaves out its own four bytes: hero is 4 + (4 + 7) + (4 + 4) = 23, root 3 +
    // (4 + 23) = 30, and the table starts at 13 + 4 + 30 = 47. The s suffix keeps embedded zero
    // bytes, and the split literals stop \x03 from swallowing the hex digits of "Ada".
    return "RELD\x01"s                          // magic, version 1
           "\x0D\x00\x00\x00"s                   // header size 13
           "\x2F\x00\x00\x00"s                   // the string table at byte 47
           "\x1E\x00\x00\x00" "\x01\x00\x01"s     // root (30 bytes): name 1 "heroes", no value, 1 child
           "\x17\x00\x00\x00" "\x02\x01\x03\x02"s  // (23 bytes) name 2 "hero", int8 3, 2 children
           "\x07\x00\x00\x00" "\x03\x06\x03" "Ada" "\x00"s  // name 3 "name", string "Ada", no children
           "\x04\x00\x00\x00" "\x04\x01\x04\x00"s  // name 4 "default_level", int8 4, no children
           "\x04"s                                // string table: 4 names
           "\x06" "heroes" "\x04" "hero" "\x04" "name" "\x0D" "default_level"s;
}
