// maplumpfixture.h - a fixture whose temporary folder holds a test game being
// played (workingdir and lumpbase set), for tests of map lumps; a file-layer
// failure a test injects does not outlive it
#pragma once
#include "foundation/filelayer.h"
#include "gamedata/generaldata.h"
#include "support/tempdir.h"
#include "support/testgame.h"

class MapLumpTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        game = make_test_game(tmp.path() + "game");
    }
    void TearDown() override {
        fail_nth_file_write(0);
        clear_gen();
        TempDirTest::TearDown();
    }
    TestGame game;
};
