// screenshots_test.cpp
#include "presentation/screenshots.h"

#include <filesystem>

#include "foundation/gamestate.h"
#include "presentation/bmpfiles.h"
#include "presentation/frame.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "presentation/videopages.h"
#include "support/inputfixture.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Screenshots are saved by bare name into the current folder, so the test moves into an
        // empty one and remembers where it came from.
        start_dir = fs::current_path();
        fs::create_directory(tmp.file("shots"));
        fs::current_path(tmp.file("shots"));
        fs::create_directory(tmp.file("temp"));
        tmpdir = tmp.file("temp/");
        // Only the name without folder and extension matters here: it gives the prefix "game" of
        // the numbered files.
        gamefile = "/games/game.rpg";
        Frame* page = vpages[size_t(vpage)];
        // A varied page is needed for the picture comparison to mean something. A period of 253
        // does not divide the 320-pixel row, so shifted rows would show.
        for (int i = 0; i < 64000; ++i) page->image[i] = uint8_t(i % 253);
        release();  // a fresh run: no burst, numbers from 0
    }
    void TearDown() override {
        // The current folder belongs to the whole process. It is put back before the base fixture
        // takes down its own set-up, so that later tests do not start inside this one's folder.
        fs::current_path(start_dir);
        InputTest::TearDown();
    }
    static void press() {
        // The key stays down until release() is called, so a bare tick() after press() counts as
        // holding it.
        testgfx_press_key(kScF12);
        tick();
    }
    static void release() {
        testgfx_release_key(kScF12);
        tick();
    }
    static bool here(const std::string& name) { return fs::exists(name); }
    static bool in_temp(const std::string& name) { return fs::exists(tmpdir + name); }
    fs::path start_dir;
};

TEST_F(ScreenshotTest, F12TakesTheNextFreeNumber) {
    // The two existing files have different extensions, and both make their number count as taken.
    write_test_file("game0000.bmp", "x");
    write_test_file("game0001.png", "x");
    press();
    ASSERT_TRUE(here("game0002.bmp"));
    // An 8-bit BMP has 54 bytes of headers, 256 palette entries of 4 bytes and here 64000 pixels:
    // 54 + 1024 + 64000 = 65078.
    EXPECT_EQ(fs::file_size("game0002.bmp"), 65078u);
    Frame* back = frame_import_bmp_raw("game0002.bmp");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::equal(back->image, back->image + 64000, vpages[size_t(vpage)]->image));
    frame_unload(&back);
    ASSERT_FALSE(backend().screenshots.empty());
    EXPECT_EQ(backend().screenshots.back(), "game0002");  // offered to the backend first

    release();
    press();  // numbering starts over, and the taken names are skipped again
    EXPECT_TRUE(here("game0003.bmp"));
}

TEST_F(ScreenshotTest, HoldingRecordsABurstKeptAtTheRepeat) {
    press();
    EXPECT_TRUE(here("game0000.bmp"));
    tick();  // held, no repeat yet: into the temporary folder
    tick();
    EXPECT_TRUE(in_temp("game0001.bmp"));
    EXPECT_TRUE(in_temp("game0002.bmp"));
    EXPECT_FALSE(here("game0001.bmp"));
    // The limit of 12 ticks makes a repeat that never comes fail the next check instead of looping
    // forever.
    for (int i = 0; i < 12 && !here("game0001.bmp"); ++i) tick();  // until the key repeats
    EXPECT_TRUE(here("game0001.bmp"));
    EXPECT_TRUE(here("game0002.bmp"));
    EXPECT_FALSE(in_temp("game0001.bmp"));

    // Keeping the burst moves its files out of the temporary folder, so no copies may stay behind.
    EXPECT_TRUE(fs::is_empty(tmpdir));
}

TEST_F(ScreenshotTest, ReleaseDropsTheBurstNotYetKept) {
    press();
    tick();
    EXPECT_TRUE(in_temp("game0001.bmp"));
    release();
    EXPECT_FALSE(in_temp("game0001.bmp"));
    EXPECT_FALSE(here("game0001.bmp"));
    press();
    EXPECT_TRUE(here("game0001.bmp"));  // the number was free again
}

TEST_F(ScreenshotTest, NamesWithoutAGameAndWhenAllAreTaken) {
    gamefile = "";
    // An empty gamefile gives no name to build on, so a fixed prefix takes its place.
    press();
    EXPECT_TRUE(here("torvanel0000.bmp"));
    release();

    gamefile = "/games/full.rpg";
    for (int n = 0; n < 10000; ++n) {
        // Three zeros are put in front and the last four characters kept: 42 becomes "00042" and
        // then "0042".
        const std::string digits = "000" + std::to_string(n);
        // Odd numbers are .jpg and even ones .dds, so the search must respect both. The files are
        // empty, which makes any overwriting visible in the size.
        write_test_file("full" + digits.substr(digits.size() - 4) + (n % 2 ? ".jpg" : ".dds"), "");
    }
    press();
    tick();
    tick();
    EXPECT_EQ(fs::file_size("full0000.dds"), 0u);  // nothing overwritten
    EXPECT_FALSE(here("full0000.bmp"));
    const std::string log = read_log();
    const std::string line = "screenshot_key: full0000 to full9999 are all taken";
    ASSERT_NE(log.find(line), std::string::npos);
    // The key was held for two more ticks after the press. The first and last match being the same
    // shows that the message was not repeated.
    EXPECT_EQ(log.find(line), log.rfind(line));  // logged once
}

TEST_F(ScreenshotTest, BackendThatSavesItself) {
    // A non-zero result from this slot means that the backend has saved the picture, so no BMP is
    // written.
    gfx_backend_slots.gfx_screenshot = [](const char*) { return 1; };
    screenshot("mine");
    EXPECT_FALSE(here("mine.bmp"));
    // The slot is global, so it is cleared here. An empty slot also leads screenshot() to write
    // the BMP itself.
    gfx_backend_slots.gfx_screenshot = nullptr;
    screenshot("mine");
    EXPECT_TRUE(here("mine.bmp"));
    bmp_screenshot("plain");
    EXPECT_EQ(fs::file_size("plain.bmp"), 65078u);
}

}  // namespace
