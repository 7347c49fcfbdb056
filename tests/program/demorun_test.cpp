// demorun_test.cpp - the demo game played from start to end by the player
// program itself, driven by an input recording of our own: the title, the
// new-game script's welcome box in the cellar and its hatch up into the
// meadow, a wall that stops the party, the villager's text box, the stairs
// to the cellar, the main menu's "Quit Playing?" and Esc on the title, which
// ends the program with exit code 0. The F12 screenshots show each moment; the
// checkpoint pictures and the log are checked too.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gamedata/uicolors.h"
#include "presentation/bmpfiles.h"
#include "presentation/frame.h"
#include "presentation/keyboard.h"
#include "program/playerrun.h"
#include "support/demogame.h"
#include "support/recordedinput.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace demo;

constexpr int kTile = 20;

// Where the pixels of one colour lie in a picture, in whole tiles.
struct Spot {
    int count = 0;
    int tile_x = -1;
    int tile_y = -1;
};

class DemoRun : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* d : {"run", "games", "temp"}) fs::create_directory(tmp.file(d));
        game = make_demo_rpg(tmp.file("games/demo.rpg"), tmp.file("build/"));
    }
    void TearDown() override {
        for (Frame*& f : shots) frame_unload(&f);
        TempDirTest::TearDown();
    }
    // Screenshot n of the F12 key, saved beside the game, where the player
    // moves its current folder.
    Frame* shot(int n) {
        const std::string path = tmp.file("games/demo000" + std::to_string(n) + ".bmp");
        Frame* f = fs::exists(path) ? frame_import_bmp_raw(path) : nullptr;
        if (f) shots.push_back(f);
        return f;
    }
    static int pixel(const Frame* f, int x, int y) { return f->image[y * f->pitch + x]; }
    // The middle of the pixels of that colour inside the rectangle (cut to
    // the picture), as a tile.
    static Spot find(const Frame* f, int colour, int x0 = 0, int y0 = 0, int w = 320, int h = 200) {
        Spot s;
        int64_t sx = 0, sy = 0;
        for (int y = y0; y < std::min(y0 + h, f->h); ++y)
            for (int x = x0; x < std::min(x0 + w, f->w); ++x)
                if (pixel(f, x, y) == colour) {
                    ++s.count;
                    sx += x;
                    sy += y;
                }
        if (s.count) {
            s.tile_x = int(sx / s.count) / kTile;
            s.tile_y = int(sy / s.count) / kTile;
        }
        return s;
    }
    // A pixel of the tile's own colour: the patterns keep off its border.
    static int tile_colour(const Frame* f, int tx, int ty) { return pixel(f, tx * kTile + 1, ty * kTile + 1); }

    std::string game;
    std::vector<Frame*> shots;
};

// What a player does: look at the title and start (the screenshot key is a
// key like any other there), read the welcome box and close it, walk into
// the wall, talk to the villager, take the stairs, then quit by the main
// menu and leave from the title. Waits are
// generous: a tick of the recording is a key reading of the player, and the
// screens and fades read the keys too.
std::vector<HeldKeysStep> demo_course() {
    InputScript s;
    s.wait(30).press(kScF12).wait(30);                           // shot 0: the title; a new game
    s.press(kScF12);                                             // shot 1: the welcome box in the cellar
    s.wait(5).press(kScEnter).wait(30);                          // it closes; the hatch leads up
    s.hold(kScRight, 50).wait(5).press(kScF12);                  // shot 2: stopped by the wall
    s.wait(5).hold(kScDown, 30).wait(5);                         // down to the villager
    s.press(kScEnter).wait(30).press(kScF12);                    // shot 3: his text box
    s.wait(5).press(kScEnter).wait(10);                          // the box closes
    s.hold(kScLeft, 50).wait(30).press(kScF12);                  // shot 4: down the stairs, in the cellar
    s.wait(5).press(kScEsc).wait(10).press(kScDown).wait(5);     // the main menu, onto "Quit"
    s.press(kScEnter).wait(10).press(kScF12);                    // shot 5: "Quit Playing?"
    s.wait(5).hold(kScLeft, 6).wait(3).press(kScEnter).wait(40); // walk to "Yes" and take it
    s.press(kScEsc);  // on the title again, Esc leaves: in play it would open the main menu
    s.wait(60);       // the player is gone before the recording ends
    return s.steps();
}

TEST_F(DemoRun, ARecordingPlaysTheDemoFromTheTitleToTheEnd) {
    const std::string recording = tmp.file("run/demo.tvn");
    write_input_recording(recording, demo_course());
    const int code = run_player(tmp.file("run/"),
                                {"-replayinput", recording, "-runfast", "-autosnap", "40", game}, tmp.file("temp"));
    const std::string output = read_test_file(tmp.file("run/output.txt"));
    // The log of the start, kept in the start-up folder for the error line
    // of the checkpoints, and the log of play beside the game, kept only
    // when an error was logged: a recording that lagged behind the player
    // would have logged one.
    const std::string start_log = read_test_file(tmp.file("run/g_debug.txt"));
    const std::string play_log = read_test_file(tmp.file("games/g_debug.txt"));
    ASSERT_EQ(code, 0) << output << start_log << play_log;
    EXPECT_NE(start_log.find("Replaying keyboard input from: \"" + recording + "\""), std::string::npos) << start_log;
    EXPECT_NE(start_log.find("Autosnap mode enabled every 40 ticks"), std::string::npos) << start_log;
    EXPECT_FALSE(fs::exists(tmp.file("games/g_debug.txt"))) << play_log;
    EXPECT_TRUE(fs::is_empty(tmp.file("temp"))) << "the temporary folder is left";

    UIColorTable colours;
    DefaultUIColors(colours);
    const int box_fill = colours[18];  // box style 0

    // 0: the title backdrop.
    Frame* title = shot(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(pixel(title, 5, 5), kTitleSkyColour);

    // 1: a new game wakes in the cellar, where the new-game script shows its
    // box at the top of the screen, over the map.
    Frame* welcome = shot(1);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(tile_colour(welcome, 10, 8), kPlanksColour);
    EXPECT_EQ(tile_colour(welcome, kCellarHatchX, kCellarHatchY), kStairsColour);
    const Spot woken = find(welcome, kHeroShirtColour, 0, 60);
    EXPECT_EQ(woken.tile_x, kWakeX);
    EXPECT_EQ(woken.tile_y, kWakeY);
    EXPECT_GT(find(welcome, box_fill, 8, 8, 300, 36).count, 300 * 36 / 3) << "the welcome box is drawn";

    // 2: once the box is closed the script takes the hatch up to the
    // meadow's hatch; walking right from there, the inner wall stops the hero.
    Frame* wall = shot(2);
    ASSERT_NE(wall, nullptr);
    const Spot hero_at_wall = find(wall, kHeroShirtColour);
    EXPECT_GT(hero_at_wall.count, 0);
    EXPECT_EQ(hero_at_wall.tile_x, kInnerWallX - 1);
    EXPECT_EQ(hero_at_wall.tile_y, kStartY);
    EXPECT_EQ(tile_colour(wall, kInnerWallX, kStartY), kStoneColour);
    EXPECT_EQ(tile_colour(wall, kStartX, kStartY), kStairsColour);

    // 3: walking down, the villager stops him; using the villager shows
    // box 1 at the top of the screen, over the map.
    Frame* box = shot(3);
    ASSERT_NE(box, nullptr);
    const Spot hero_at_villager = find(box, kHeroShirtColour, 0, 60);
    EXPECT_EQ(hero_at_villager.tile_x, kVillagerX);
    EXPECT_EQ(hero_at_villager.tile_y, kVillagerY - 1);
    const Spot villager = find(box, kVillagerShirtColour, 0, 60);
    EXPECT_EQ(villager.tile_x, kVillagerX);
    EXPECT_EQ(villager.tile_y, kVillagerY);
    EXPECT_GT(find(box, box_fill, 8, 8, 300, 36).count, 300 * 36 / 3) << "the box is drawn";
    EXPECT_EQ(find(wall, box_fill, 8, 8, 300, 36).count, 0) << "no box before";

    // 4: west along the row to the stairs, then the cellar.
    Frame* cellar = shot(4);
    ASSERT_NE(cellar, nullptr);
    EXPECT_EQ(tile_colour(cellar, 10, 8), kPlanksColour);
    EXPECT_EQ(tile_colour(cellar, 0, 0), kCellarWallColour);
    const Spot hero_in_cellar = find(cellar, kHeroShirtColour);
    EXPECT_GT(hero_in_cellar.count, 0);
    EXPECT_EQ(hero_in_cellar.tile_y, kCellarDoorY);
    EXPECT_LT(hero_in_cellar.tile_x, kCellarDoorX);
    const Spot cellar_villager = find(cellar, kVillagerShirtColour);
    EXPECT_EQ(cellar_villager.tile_x, kCellarVillagerX);
    EXPECT_EQ(cellar_villager.tile_y, kCellarVillagerY);

    // 5: the quit prompt over the cellar: its box in the middle of the
    // screen, the hero standing in it.
    Frame* prompt = shot(5);
    ASSERT_NE(prompt, nullptr);
    EXPECT_NE(pixel(prompt, 100, 95), pixel(cellar, 100, 95));
    const Spot hero_in_prompt = find(prompt, kHeroShirtColour, 60, 74, 200, 42);
    EXPECT_GT(hero_in_prompt.count, 0);

    EXPECT_FALSE(fs::exists(tmp.file("games/demo0006.bmp")));

    // The checkpoints of the ticks of play, in the folder the player started in.
    int checkpoints = 0;
    bool meadow = false, in_cellar = false;
    for (; checkpoints < 100; ++checkpoints) {
        char name[32];
        std::snprintf(name, sizeof name, "run/checkpoint%05d.bmp", checkpoints);
        if (!fs::exists(tmp.file(name))) break;
        Frame* f = frame_import_bmp_raw(tmp.file(name));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->w, 320);
        EXPECT_EQ(f->h, 200);
        meadow = meadow || tile_colour(f, 10, 8) == kGrassColour;
        in_cellar = in_cellar || tile_colour(f, 10, 8) == kPlanksColour;
        frame_unload(&f);
    }
    EXPECT_GE(checkpoints, 3);
    EXPECT_TRUE(meadow);
    EXPECT_TRUE(in_cellar);
}

}  // namespace
