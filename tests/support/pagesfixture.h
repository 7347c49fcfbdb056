// pagesfixture.h - a test fixture with the four video pages made fresh and
// released afterwards
#pragma once
#include "presentation/videopages.h"
#include "support/tempdir.h"

// Every video page there is, released.
inline void free_test_pages() {
    for (size_t i = 0; i < vpages.size(); ++i)
        if (vpages[i]) freepage(int32_t(i));
}

class PagesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        init_video_state();
    }
    void TearDown() override {
        free_test_pages();
        TempDirTest::TearDown();
    }
};
