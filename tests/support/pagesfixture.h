// pagesfixture.h - a test fixture with the four video pages made fresh and
// released afterwards
#pragma once
#include "presentation/videopages.h"
#include "support/tempdir.h"

class PagesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        init_video_state();
    }
    void TearDown() override {
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(int32_t(i));
        TempDirTest::TearDown();
    }
};
