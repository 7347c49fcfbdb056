// legacysprites_test.cpp
#include "presentation/legacysprites.h"

#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "support/pixels.h"
#include "presentation/videopages.h"
#include "support/pagesfixture.h"

namespace {

// Feeds hand-packed sprite and palette words to the legacy drawing calls and compares the
// resulting frames, video pages and word buffers with values worked out by hand. Sprites hold a
// width word, a height word, then four pixels to an element, column by column with the first pixel
// in the highest nibble. The drawing tests read the pages back as image[y * 320 + x], while the
// grab test fills a page first and reads the words back.
class LegacySpritesTest : public PagesTest {};

IntArray ints(std::initializer_list<int32_t> values) {
    IntArray a(0, int(values.size()) - 1);
    int i = 0;
    for (int32_t v : values) a[i++] = v;
    return a;
}

TEST_F(LegacySpritesTest, TwoByTwoHoldsColumnsInOneElement) {
    // Left column 1 over 2, right column 3 over 4.
    IntArray buf = ints({7, 2, 2, 0x1234});
    // The 1 is the element where the sprite starts, so the leading 7 is skipped and the width is
    // read from buf[1].
    Frame* f = legacy_sprite_to_frame(buf, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pixels_of(f), (std::vector<std::string>{"13", "24"}));
    frame_unload(&f);
}

TEST_F(LegacySpritesTest, ShortBuffersGiveNothing) {
    IntArray buf = ints({4, 4, 0x1111, 0x1111, 0x1111});  // 16 pixels need 4 elements
    EXPECT_EQ(legacy_sprite_to_frame(buf, 0), nullptr);
    EXPECT_EQ(legacy_sprite_to_frame(ints({-1, 4}), 0), nullptr);
    EXPECT_EQ(legacy_palette_from_words(ints({1, 2, 3}), 0), nullptr);
    EXPECT_NE(read_log().find("legacy_sprite_to_frame: sprite buffer at 0 is too short"), std::string::npos);
}

TEST_F(LegacySpritesTest, PaletteFromAnOddByteOffset) {
    IntArray pal(0, 9);
    for (int i = 0; i <= 9; ++i) pal[i] = (2 * i) | (2 * i + 1) << 8;  // byte k holds k
    // The offset counts bytes, low byte of an element first. Byte 3 is the high half of pal[1], so
    // the sixteen colours straddle elements and end in the low half of pal[9], with value 18.
    Palette16* p = legacy_palette_from_words(pal, 3);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p->col[i], 3 + i);
    palette16_free(&p);
}

TEST_F(LegacySpritesTest, DrawMapsThroughThePaletteAndFoldsX) {
    IntArray buf = ints({2, 2, 0x1204});  // left 1 over 2, right 0 over 4
    IntArray pal(0, 7);
    for (int i = 0; i <= 7; ++i) pal[i] = (20 + 2 * i) | (21 + 2 * i) << 8;  // colour v is 20 + v
    legacy_sprite_draw(buf, 0, pal, 0, 321, 10, 0, true);  // x 321 is (1, 11)
    const Frame* page = vpages[0];
    EXPECT_EQ(page->image[11 * 320 + 1], 21);
    EXPECT_EQ(page->image[12 * 320 + 1], 22);
    EXPECT_EQ(page->image[11 * 320 + 2], 0);  // value 0 is transparent
    EXPECT_EQ(page->image[12 * 320 + 2], 24);

    // Mirroring puts the right column first, so the transparent 0 lands on x 100 and the 1 on x
    // 101.
    legacy_sprite_draw_flipped(buf, 0, pal, 0, 100, 0, 1, true);
    EXPECT_EQ(vpages[1]->image[100], 0);
    EXPECT_EQ(vpages[1]->image[101], 21);
    EXPECT_EQ(vpages[1]->image[320 + 100], 24);
    EXPECT_EQ(vpages[1]->image[320 + 101], 22);

    legacy_sprite_draw_2x(buf, pal, 0, 0, 0, 2, false);
    EXPECT_EQ(vpages[2]->image[0], 21);
    // Each pixel becomes a 2 by 2 block; index 321 is (1, 1), the far corner of the first one.
    EXPECT_EQ(vpages[2]->image[321], 21);
    EXPECT_EQ(vpages[2]->image[2], 20);  // opaque: value 0 drawn as colour 20
}

TEST_F(LegacySpritesTest, GrabAndPageBytesRoundTrip) {
    Frame* page = vpages[0];
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) page->image[(5 + y) * 320 + 10 + x] = uint8_t(0x10 + x * 2 + y);
    IntArray buf(0, 9);
    // Only the low nibble of each page byte is kept, so 0x10 to 0x15 become 0 to 5. Six pixels
    // fill one element and half of the next, whose unused nibbles are zero.
    legacy_sprite_grab(buf, 1, 10, 5, 3, 2, 0);
    EXPECT_EQ(buf[1], 3);
    EXPECT_EQ(buf[2], 2);
    EXPECT_EQ(buf[3], 0x0123);
    EXPECT_EQ(buf[4], 0x4500);

    IntArray bytes(0, 9);
    legacy_bytes_from_page(bytes, 0, 318, 5, 3, 1, 0);  // 2 bytes, running onto the next row
    page->image[5 * 320 + 318] = 0xAB;
    page->image[5 * 320 + 319] = 0xCD;
    legacy_bytes_from_page(bytes, 0, 318, 5, 3, 1, 0);
    EXPECT_EQ(bytes[2], 0xABCD);
    legacy_bytes_to_page(bytes, 0, 0, 0, 1);
    EXPECT_EQ(vpages[1]->image[0], 0xAB);
    EXPECT_EQ(vpages[1]->image[1], 0xCD);
    legacy_bytes_to_page(bytes, 0, 319, 199, 1);  // the second byte falls past the page
    EXPECT_EQ(vpages[1]->image[199 * 320 + 319], 0xAB);
}

}  // namespace
