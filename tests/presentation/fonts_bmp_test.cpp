// fonts_bmp_test.cpp - fonts built from bitmap files
#include <filesystem>

#include "foundation/filelayer.h"
#include "presentation/bmpfiles.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

// Gives the glyph as one string per row, with '.' for pixel value 0, so a failed comparison prints
// a readable picture. Rows have the glyph's own size, not the font's line height.
std::vector<std::string> glyph_of(const FontLayer* layer, int ch) {
    Frame f = font_glyph_frame(layer, ch);
    return pixels_of(&f);
}

class FontsBmpTest : public TempDirTest {
protected:
    // The tests build into the global fonts array, which outlives them. Its slots are released
    // here, ahead of the base class's teardown, so the next test finds them empty.
    void TearDown() override {
        release_font_slots();
        TempDirTest::TearDown();
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
    // An 8-bit BMP of the rows (digits as in pixels.h).
    std::string write_bmp(const std::string& name, const std::vector<std::string>& rows) {
        // The Frame is needed just long enough to be written out; the caller gets the path, not
        // the pixels.
        Frame* f = frame_of(rows);
        bmp_write_8(tmp.file(name), f, MasterPalette{});
        frame_unload(&f);
        return tmp.file(name);
    }
    // Call this before writing glyphs/N.bmp, so that the folder is there to write into. Calling it
    // again does no harm, as create_directories accepts an existing folder.
    std::string folder() {
        std::filesystem::create_directories(tmp.file("glyphs"));
        return tmp.file("glyphs");
    }
};

TEST_F(FontsBmpTest, GridGivesEachCharacterItsCell) {
    // Cells of 2 x 3: cell c has pixel (0, 0) = c % 8 and (1, 2) = 1; 'A' also
    // has (1, 1) = 9, the highest value in the picture.
    Frame* grid = frame_new(32, 48, 1, true);
    // The 32 x 48 picture is 16 cells across and 16 down. 'A' is 65, so it sits in cell row 4,
    // column 1, and its first byte is at 12 * pitch + 2.
    for (int c = 0; c < 256; ++c) {
        uint8_t* cell = grid->image + (c / 16) * 3 * grid->pitch + (c % 16) * 2;
        cell[0] = uint8_t(c % 8);
        cell[2 * grid->pitch + 1] = 1;
        if (c == 'A') cell[grid->pitch + 1] = 9;
    }
    const std::string path = tmp.file("grid.bmp");
    bmp_write_8(path, grid, MasterPalette{});
    frame_unload(&grid);

    Font& f = fonts[2];
    font_loadbmp_16x16(&f, path);
    EXPECT_EQ(f.initialised, -1);
    EXPECT_EQ(f.h, 3);
    // The grid loader takes cols from the highest pixel value in the picture, here the 9 inside
    // 'A'.
    EXPECT_EQ(f.cols, 9);
    EXPECT_EQ(f.offset_x, 0);
    EXPECT_EQ(f.offset_y, 0);
    EXPECT_EQ(f.layers[0], nullptr);
    ASSERT_NE(f.layers[1], nullptr);
    // 65 % 8 = 1 gives the top left pixel; in the same way 255 % 8 = 7 below.
    EXPECT_EQ(glyph_of(f.layers[1], 'A'), (std::vector<std::string>{"1.", ".9", ".1"}));
    EXPECT_EQ(glyph_of(f.layers[1], 0), (std::vector<std::string>{"..", "..", ".1"}));
    EXPECT_EQ(glyph_of(f.layers[1], 255), (std::vector<std::string>{"7.", "..", ".1"}));
    for (int c : {0, 17, int('A'), 255}) {
        EXPECT_EQ(f.w[size_t(c)], 2);
        // Glyphs are stored one after the other in code order at 2 * 3 = 6 bytes each, no longer
        // in the picture's grid. 'A' therefore starts at byte 390.
        EXPECT_EQ(f.layers[1]->chr[size_t(c)].offset, c * 6);
    }
}

TEST_F(FontsBmpTest, GridCellSizeFollowsThePicture) {
    // 128 / 16 = 8 and 192 / 16 = 12 give the cell size. With a blank picture the highest value is
    // 0, hence cols 0.
    const std::string path = write_bmp("big.bmp", std::vector<std::string>(192, std::string(128, '.')));
    font_loadbmp_16x16(&fonts[2], path);
    EXPECT_EQ(fonts[2].h, 12);
    EXPECT_EQ(fonts[2].w['x'], 8);
    EXPECT_EQ(fonts[2].layers[1]->chr['x'].h, 12);
    EXPECT_EQ(fonts[2].cols, 0);
}

TEST_F(FontsBmpTest, GridRefusalsLeaveTheFont) {
    // 160 divides by 16 but 100 does not, so the width alone causes the refusal.
    const std::string odd = write_bmp("odd.bmp", std::vector<std::string>(160, std::string(100, '.')));
    const std::string missing = tmp.file("none.bmp");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {odd, "font_loadbmp_16x16: " + odd + ": bad dimensions 100*160"},
        {missing, "font_loadbmp_16x16: couldn't load " + missing},
    };
    IntArray data;
    get_default_font(data);
    // The slot gets a working font first, so that a refusal which cleared or replaced it would
    // show up as a changed layer pointer or height.
    font_from_8x8_data(&fonts[2], data);
    const FontLayer* before = fonts[2].layers[1];
    for (const auto& c : cases) {
        font_loadbmp_16x16(&fonts[2], c.path);
        EXPECT_TRUE(logged(c.message)) << c.message;
        EXPECT_EQ(fonts[2].layers[1], before);
        EXPECT_EQ(fonts[2].h, 10);
    }
}

// Counts the bytes read from one file, through the file layer's open hook.
std::string watched_file;
// Running total for watched_file, set back to 0 before each load that is measured. Failed reads,
// which return a value below zero, are not added.
int64_t watched_bytes_read = 0;
int64_t counting_read(File* f, void* buf, int64_t count) {
    const int64_t got = disk_file_ops.read(f, buf, count);
    if (got > 0) watched_bytes_read += got;
    return got;
}
// Reading is the one operation replaced; the others go straight to the disk routines. The table
// has static lifetime because an opened File keeps a pointer to it.
const FileOps counting_ops = {counting_read, disk_file_ops.write, disk_file_ops.seek, disk_file_ops.tell,
                              disk_file_ops.close};
// The disk routine opens the file as usual, and the table is swapped only once that has succeeded.
// An error is passed on with the File's ops left as disk_open set them.
int counting_open(File* f) {
    const int err = disk_open(f);
    if (err == 0) f->ops = &counting_ops;
    return err;
}
// For other names *routine is left alone, so those files are not counted.
int watch_hook(const std::string& name, FileAccess, OpenRoutine* routine) {
    if (name == watched_file) *routine = counting_open;
    return 0;
}

// A picture whose cells cannot be a font is refused from its header: its
// pixels are never read.
TEST_F(FontsBmpTest, BadCellSizesAreRefusedBeforeThePictureIsRead) {
    // 3200 / 16 makes cells 200 wide and 1 high. The picture divides evenly by 16, so this tests
    // the limit on cell size and not the divisibility check.
    const std::string wide = write_bmp("wide.bmp", std::vector<std::string>(16, std::string(3200, '1')));
    const std::string dir = folder();
    const std::string glyph = write_bmp("glyphs/65.bmp", std::vector<std::string>(2, std::string(200, '1')));
    IntArray data;
    get_default_font(data);
    font_from_8x8_data(&fonts[0], data);
    set_open_hook(watch_hook);

    watched_file = wide;
    watched_bytes_read = 0;
    font_loadbmp_16x16(&fonts[2], wide);
    EXPECT_TRUE(logged("font_loadbmp_16x16: " + wide + ": bad dimensions 3200*16"));
    EXPECT_EQ(fonts[2].initialised, 0);
    // A BMP's 14-byte file header and 40-byte info header make 54 bytes, while the pixels of this
    // picture alone would take 3200 * 16 = 51200.
    EXPECT_LE(watched_bytes_read, 54);

    watched_file = glyph;
    watched_bytes_read = 0;
    font_loadbmps(&fonts[2], dir, &fonts[0]);
    // A fatal ASSERT between installing the hook and this call would return early and leave the
    // hook in place, so the checks in between are EXPECTs.
    set_open_hook(nullptr);
    EXPECT_TRUE(logged("font_loadbmps: " + glyph + ": bad dimensions 200*2"));
    EXPECT_LE(watched_bytes_read, 54);
    EXPECT_EQ(glyph_of(fonts[2].layers[1], 'A'), glyph_of(fonts[0].layers[1], 'A'));  // taken from the fallback
}

TEST_F(FontsBmpTest, PerCharacterFilesWithFallback) {
    const std::string dir = folder();
    write_bmp("glyphs/65.bmp", {"3.3", ".3.", "3.3", "...", "...", "...", "...", "...", "...", "...", "...", "333"});
    write_bmp("glyphs/66.bmp", {"12345", "....."});
    IntArray data;
    get_default_font(data);
    font_from_8x8_data(&fonts[0], data);
    // Values other than 0 here, and for 'C' below, make it visible that the offsets are carried
    // over from the fallback.
    fonts[0].offset_x = 2;
    fonts[0].offset_y = 3;
    fonts[0].layers[1]->chr['C'].offx = 1;

    font_loadbmps(&fonts[2], dir, &fonts[0]);
    const Font& f = fonts[2];
    EXPECT_EQ(f.initialised, -1);
    EXPECT_EQ(f.h, 12);  // the tallest glyph, taller than the fallback's 10
    // Unlike the grid loader, this one does not report the highest pixel value: 'B' contains a 5.
    EXPECT_EQ(f.cols, 1);
    EXPECT_EQ(f.offset_x, 2);
    EXPECT_EQ(f.offset_y, 3);
    ASSERT_NE(f.layers[1], nullptr);
    EXPECT_NE(f.layers[1], fonts[0].layers[1]);
    // A short glyph keeps its own two rows; it is not padded to the font's height of 12.
    EXPECT_EQ(glyph_of(f.layers[1], 'B'), (std::vector<std::string>{"12345", "....."}));
    EXPECT_EQ(glyph_of(f.layers[1], 'A').back(), "333");
    EXPECT_EQ(f.w['A'], 3);
    EXPECT_EQ(f.w['B'], 5);
    // Missing codes come from the fallback: pixels, size and offsets.
    EXPECT_EQ(glyph_of(f.layers[1], 'C'), glyph_of(fonts[0].layers[1], 'C'));
    EXPECT_EQ(f.layers[1]->chr['C'].offx, 1);
    EXPECT_EQ(f.w['C'], 8);
    // A glyph read from a file starts with no offset of its own; just the ones copied from the
    // fallback bring theirs.
    EXPECT_EQ(f.layers[1]->chr['B'].offx, 0);
}

TEST_F(FontsBmpTest, FallbackMayBeTheDestination) {
    const std::string dir = folder();
    write_bmp("glyphs/66.bmp", {"22", "22"});
    IntArray data;
    get_default_font(data);
    font_from_8x8_data(&fonts[0], data);
    // After this, fonts[0] and fonts[1] both hold the same main layer, with a reference count of
    // 2.
    createedgefont(&fonts[1], &fonts[0]);  // shares fonts[0]'s glyphs
    const std::vector<std::string> a = glyph_of(fonts[0].layers[1], 'A');

    // Source and destination are the same slot, so the old glyphs must be read before the old
    // layer is let go.
    font_loadbmps(&fonts[0], dir, &fonts[0]);
    EXPECT_EQ(glyph_of(fonts[0].layers[1], 'A'), a);
    EXPECT_EQ(glyph_of(fonts[0].layers[1], 'B'), (std::vector<std::string>{"22", "22"}));
    EXPECT_EQ(fonts[0].h, 10);
    // Rebuilding fonts[0] gave up its hold on the old layer. fonts[1] is now the sole holder and
    // still draws the old 'A'.
    EXPECT_EQ(fonts[1].layers[1]->refcount, 1);
    EXPECT_EQ(glyph_of(fonts[1].layers[1], 'A'), a);
}

TEST_F(FontsBmpTest, NoFallbackLeavesTheFont) {
    const std::string dir = folder();
    write_bmp("glyphs/0.bmp", {"1"});
    IntArray data;
    get_default_font(data);
    font_from_8x8_data(&fonts[2], data);
    const FontLayer* before = fonts[2].layers[1];
    // A Font that was never built counts as no fallback, just like a null pointer.
    const Font blank{};
    for (const Font* fallback : {static_cast<const Font*>(nullptr), &blank}) {
        font_loadbmps(&fonts[2], dir, fallback);
        EXPECT_EQ(fonts[2].layers[1], before);
        EXPECT_EQ(fonts[2].h, 10);
    }
    EXPECT_TRUE(logged("font_loadbmps: fallback font not provided"));
}

TEST_F(FontsBmpTest, EveryCodeFromFilesNeedsNoFallback) {
    const std::string dir = folder();
    // Widths run 1, 2, 3, 4 and repeat: code 7 is 7 % 4 + 1 = 4 wide, and code 254 is 3 wide.
    for (int c = 0; c < 256; ++c) write_bmp("glyphs/" + std::to_string(c) + ".bmp", {std::string(size_t(c % 4 + 1), '1')});
    font_loadbmps(&fonts[2], dir, nullptr);
    EXPECT_EQ(fonts[2].initialised, -1);
    EXPECT_EQ(fonts[2].h, 1);
    EXPECT_EQ(fonts[2].cols, 1);
    EXPECT_EQ(fonts[2].w[7], 4);
    EXPECT_EQ(glyph_of(fonts[2].layers[1], 254), (std::vector<std::string>{"111"}));
}

}  // namespace
