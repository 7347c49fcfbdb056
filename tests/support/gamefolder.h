// gamefolder.h - a fixture whose temporary folder is the game's working
// folder (lumpbase "game" in it), with the palette cache fresh
#pragma once
#include "foundation/gamestate.h"
#include "presentation/palette16.h"
#include "support/tempdir.h"

class GameFolderTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        palette16_init_cache();
        workingdir = tmp.path();
        lumpbase = tmp.file("game");
    }
    void TearDown() override {
        palette16_init_cache();
        lumpbase.clear();
        workingdir.clear();
        TempDirTest::TearDown();
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
};
