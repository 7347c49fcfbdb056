// sliceeditfixture.h - a fixture for the slice editor's screens: the
// dialog fixture (keys one step per frame shown, captured message screens,
// field line editing), a working folder of the test's own, a cached hero
// sprite set, and the tree Root{Container A{Rectangle B, Text C}, Sprite D}
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/keyboard.h"
#include "presentation/videopages.h"
#include "support/dialogfixture.h"
#include "support/slicetypesfixture.h"
#include "ui/gameslices.h"
#include "ui/rectslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/textslices.h"

class SliceEditTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        use_field_line_editing();
        saved_workingdir = workingdir;
        saved_cwd = std::filesystem::current_path().string();
        game = tmp.file("game");
        std::filesystem::create_directories(game);
        workingdir = game;
        std::filesystem::current_path(game);
        running_as_slave = false;
        cache_test_sprite_set(0, 0);
        root = NewSliceByType(slRoot);
        A = NewSliceByType(slContainer, root);
        A->X = 10;
        A->Y = 20;
        A->Width = 100;
        A->Height = 50;
        B = NewSliceByType(slRectangle, A);
        B->X = 5;
        B->Y = 6;
        C = NewSliceByType(slText, A);
        ChangeTextSlice(C, "hi");
        C->X = 30;
        C->Y = 2;
        D = NewSliceByType(slSprite, root);
    }
    void TearDown() override {
        DeleteSlice(&root);
        DestroyGameSlices(0);
        ScreenSlice->Width = 320;
        ScreenSlice->Height = 200;
        std::filesystem::current_path(saved_cwd);
        workingdir = saved_workingdir;
        running_as_slave = false;
        DialogTest::TearDown();
    }
    static std::vector<Slice*> kids(const Slice* sl) {
        std::vector<Slice*> out;
        for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) out.push_back(ch);
        return out;
    }
    static std::vector<int> kid_types(const Slice* sl) {
        std::vector<int> out;
        for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) out.push_back(ch->SliceType);
        return out;
    }
    // Steps that move the editor's cursor down n entries.
    static void down(int n) {
        for (int i = 0; i < n; ++i) press({kScDown});
    }

    Slice* root = nullptr;
    Slice *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
    std::string game;
    std::string saved_workingdir, saved_cwd;
};
