// testgame.h - small games of our own for tests (testgamewriter.h), and a
// fixture whose temporary folder holds one
#pragma once
#include "support/tempdir.h"
#include "support/testgamewriter.h"

// A fixture whose temporary folder holds a current test game.
class TestGameTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        game = make_test_game(tmp.path());
    }
    TestGame game;
};
