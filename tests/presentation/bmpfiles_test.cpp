// bmpfiles_test.cpp
#include "presentation/bmpfiles.h"

#include "presentation/frame.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

// Low byte first, and anything above 16 bits is masked away: 1078 (0x0436) becomes the bytes 36
// 04.
std::string le16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// The low half comes first, so 1078 becomes 36 04 00 00.
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
// Each char goes through uint8_t first, since a signed char of 0x80 or more would extend its sign
// over the higher bytes. The top byte is widened to uint32_t before the shift so that it cannot
// run into the sign bit of an int.
uint32_t at32(const std::string& s, size_t i) {
    return uint8_t(s[i]) | uint8_t(s[i + 1]) << 8 | uint8_t(s[i + 2]) << 16 | uint32_t(uint8_t(s[i + 3])) << 24;
}

// A BMP built byte by byte: headers, then the colour table, then data.
std::string bmp_bytes(int32_t w, int32_t h, int bits, uint32_t compression, const std::string& table,
                      const std::string& data, uint32_t headersize = 40) {
    // The pixels start after the 14-byte file header, the info header and the table: 14 + 40 +
    // 1024 = 1078 for a 256-entry table.
    const uint32_t offset = 14 + headersize + uint32_t(table.size());
    std::string s = "BM" + le32(offset + uint32_t(data.size())) + le32(0) + le32(offset);
    // A negative height survives the cast as two's complement, so -2 is written as FE FF FF FF.
    // The field order fixes the offsets that the tests read and patch: width at 18, height at 22,
    // bit count at 28, data size at 34.
    s += le32(headersize) + le32(uint32_t(w)) + le32(uint32_t(h)) + le16(1) + le16(uint32_t(bits)) +
         le32(compression) + le32(uint32_t(data.size())) + le32(2834) + le32(2834) + le32(0) + le32(0);
    // A longer header is filled up with zeros. The subtraction is unsigned, so headersize must be
    // at least 40; a test that wants a smaller value patches the finished bytes instead.
    s += std::string(headersize - 40, '\0');
    return s + table + data;
}

// Entry i of a colour table is (blue, green, red) = (i, 2i, 3i) mod 256.
std::string ramp_table(int entries) {
    // Four bytes per entry, so entry 200 is 200, 144, 88, 0. The braced list keeps the zero bytes,
    // which a plain C string would take as its end.
    std::string t;
    for (int i = 0; i < entries; ++i) t += std::string{char(i), char(2 * i), char(3 * i), 0};
    return t;
}

// The same ramp as ramp_table, in palette form and the same channel order. Entry i of one equals
// entry i of the other, so a picture with this table should map onto equal indices.
MasterPalette ramp_palette() {
    MasterPalette pal{};
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
    return pal;
}

class BmpFilesTest : public TempDirTest {
protected:
    // Returns the full path, so a call can stand directly as the argument of an import.
    std::string write(const std::string& name, const std::string& bytes) {
        write_test_file(tmp.file(name), bytes);
        return tmp.file(name);
    }
};

// The width of 321 is not a multiple of 4, so each stored row grows to 324 bytes, and 200 of them
// make 64800.
TEST_F(BmpFilesTest, EightBitExportPadsRows) {
    Frame* f = frame_new(321, 200);
    // Neighbouring rows and columns differ by one, so a flipped or shifted picture would not
    // compare equal.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 321; ++x) f->image[y * 321 + x] = uint8_t(x + y);
    const std::string path = tmp.file("wide.bmp");
    bmp_write_8(path, f, ramp_palette());
    const std::string s = read_test_file(path);
    // 54 bytes of headers, 256 table entries of 4 bytes, then the padded rows.
    ASSERT_EQ(s.size(), size_t(54 + 1024 + 64800));
    EXPECT_EQ(s.substr(0, 2), "BM");
    EXPECT_EQ(at32(s, 2), 54u + 1024 + 64800);
    EXPECT_EQ(at32(s, 10), 1078u);
    EXPECT_EQ(at32(s, 14), 40u);
    EXPECT_EQ(at32(s, 18), 321u);
    EXPECT_EQ(at32(s, 22), 200u);
    EXPECT_EQ(s[28], 8);
    EXPECT_EQ(at32(s, 34), 64800u);
    EXPECT_EQ(at32(s, 38), 2834u);
    // Palette entry 7 is 7, 14, 21, 0. The explicit length keeps the closing zero byte in the
    // expected string.
    EXPECT_EQ(s.substr(54 + 4 * 7, 4), std::string("\x07\x0e\x15\x00", 4));
    // The bottom row comes first, then three bytes of padding.
    EXPECT_EQ(uint8_t(s[1078]), uint8_t(199));
    // The last pixel of the bottom row is 320 + 199 = 519, which is 7 in a byte.
    EXPECT_EQ(uint8_t(s[1078 + 320]), uint8_t(320 + 199));
    EXPECT_EQ(s.substr(1078 + 321, 3), std::string(3, '\0'));
    // The next stored row starts 324 bytes on, not 321, and belongs to y = 198.
    EXPECT_EQ(uint8_t(s[1078 + 324]), uint8_t(198));

    Frame* back = frame_import_bmp_raw(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixels_of(back), pixels_of(f));
    EXPECT_EQ(count_colour(back, 7), count_colour(f, 7));
    // pixels_of shows every value above 9 as the same sign, so only this comparison proves the
    // exact bytes. It reads both pictures as one unbroken block, which needs a pitch equal to the
    // width of 321.
    EXPECT_TRUE(std::equal(back->image, back->image + 321 * 200, f->image));
    frame_unload(&back);
    frame_unload(&f);
}

TEST_F(BmpFilesTest, FourBitExportPacksNibbles) {
    Frame* f = frame_of({"12345", "6789."});
    // Entry i of the file's table takes its colour from palette entry indices[i]. The array
    // changes the table only; the pixels keep their own values.
    const uint8_t indices[16] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    const std::string path = tmp.file("four.bmp");
    bmp_write_4(path, f, ramp_palette(), indices);
    const std::string s = read_test_file(path);
    // Sixteen table entries take 64 bytes. Five pixels need three bytes, and padding makes each of
    // the two rows four.
    ASSERT_EQ(s.size(), size_t(54 + 64 + 2 * 4));
    EXPECT_EQ(at32(s, 10), 118u);
    EXPECT_EQ(at32(s, 34), 8u);
    // Table entry 0 is palette colour 10: 10, 20, 30, 0.
    EXPECT_EQ(s.substr(54, 4), std::string("\x0a\x14\x1e\x00", 4));
    // The bottom row 6 7 8 9 0 comes first. The left pixel of a pair is the high nibble, so the
    // odd fifth pixel of the top row is stored as 50.
    EXPECT_EQ(s.substr(118, 8), std::string("\x67\x89\x00\x00\x12\x34\x50\x00", 8));
    Frame* back = frame_import_bmp_raw(path);
    ASSERT_NE(back, nullptr);
    // The raw import returns the stored nibbles and does not look them up in the table, which
    // would have given 11 for the first pixel.
    EXPECT_EQ(pixels_of(back), pixels_of(f));
    frame_unload(&back);
    frame_unload(&f);
}

TEST_F(BmpFilesTest, TwentyFourBitExportAndImport) {
    // Two pixels: master colour 5 exactly, and something nearest colour 9.
    const uint8_t pixels[8] = {5, 10, 15, 0xEE, 9, 19, 26, 0xEE};
    const std::string path = tmp.file("true.bmp");
    // Each source pixel has four bytes. The fourth, 0xEE here, must not reach the file, which
    // stores three bytes a pixel.
    frame_export_bmp(path, ImageSurface{2, 1, SURFACE_32BIT, pixels}, ramp_palette());
    const std::string s = read_test_file(path);
    // There is no colour table at this depth, and the six pixel bytes are padded to eight.
    ASSERT_EQ(s.size(), size_t(54 + 8));
    EXPECT_EQ(s[28], 24);
    EXPECT_EQ(s.substr(54), std::string("\x05\x0a\x0f\x09\x13\x1a\x00\x00", 8));
    Frame* f = frame_import_bmp24(path, ramp_palette());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->image[0], 5);
    // Ramp entry 9 is 9, 18, 27, so the pixel 9, 19, 26 is off by one in two channels and still
    // nearest to it.
    EXPECT_EQ(f->image[1], 9);
    frame_unload(&f);
    // The raw import takes indexed pictures only, so a 24-bit file gives null and a log entry.
    EXPECT_EQ(frame_import_bmp_raw(path), nullptr);
    EXPECT_NE(read_log().find("frame_import_bmp_raw should not have been called!"), std::string::npos);

    const uint8_t indexed[3] = {1, 2, 3};
    // Without the 32-bit flag the surface has one byte a pixel, and the export writes a file that
    // the raw import can read.
    frame_export_bmp(tmp.file("eight.bmp"), ImageSurface{3, 1, 0, indexed}, ramp_palette());
    Frame* g = frame_import_bmp_raw(tmp.file("eight.bmp"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(pixels_of(g), (std::vector<std::string>{"123"}));
    frame_unload(&g);
}

TEST_F(BmpFilesTest, RefusedFiles) {
    // result is what open_bmp returns and check what bmp_check returns for the same file. A file
    // that is no BMP pairs -1 with 0, and a BMP of an unsupported kind pairs -2 with 1.
    struct Case { const char* name; std::string bytes; int result; int check; const char* message; };
    // The text is longer than 54 bytes, so it fails on its signature, while the short file has the
    // signature but no complete header. The core header is made by overwriting the size field at
    // byte 14, because bmp_bytes cannot build one of 12 bytes.
    const Case cases[] = {
        {"text.bmp", "Hello, this is plain text and not a picture at all, no header.", -1, 0,
         " is not a valid BMP file"},
        {"short.bmp", "BM\x10", -1, 0, " is not a valid BMP file"},
        {"deep.bmp", bmp_bytes(2, 2, 16, 0, "", std::string(8, '\0')), -2, 1, "Unsupported bitdepth 16 in "},
        {"core.bmp", bmp_bytes(2, 2, 8, 0, "", std::string(8, '\0')).replace(14, 4, le32(12)), -2, 1,
         "Unsupported DIB header size 12 in "},
        {"rle8.bmp", bmp_bytes(2, 2, 8, 1, "", std::string(8, '\0')), -2, 1, "Unsupported compression scheme 1 in "},
        {"topdown.bmp", bmp_bytes(2, -2, 8, 0, "", std::string(8, '\0')), -2, 1, "Unsupported BMP dimensions 2*-2 in "},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        BMPFileHeader fh;
        BMPInfoHeader ih;
        File* f = nullptr;
        EXPECT_EQ(open_bmp(path, fh, ih, &f), c.result) << c.name;
        // A refused file hands out no handle, so there is nothing for the caller to close.
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(bmp_check(path, ih), c.check) << c.name;
        EXPECT_EQ(frame_import_bmp_raw(path), nullptr) << c.name;
        EXPECT_NE(read_log().find(c.message), std::string::npos) << c.name;
    }
    BMPInfoHeader ih;
    // A missing file gives 0, the same as a file that is no BMP; the log tells the two apart.
    EXPECT_EQ(bmp_check(tmp.file("missing.bmp"), ih), 0);
    EXPECT_NE(read_log().find("Couldn't open " + tmp.file("missing.bmp")), std::string::npos);
    // 2 stands for a file that can be imported, and the info header is then filled in. The eight
    // data bytes are two rows of two pixels, each padded to four.
    EXPECT_EQ(bmp_check(write("ok.bmp", bmp_bytes(2, 2, 8, 0, ramp_table(256), std::string(8, '\0'))), ih), 2);
    EXPECT_EQ(ih.width, 2);
    EXPECT_EQ(ih.bits, 8);
}

// 65536 * 65536 is 2 to the 32nd, which is 0 in 32-bit arithmetic. A size computed that way would
// ask for a tiny buffer for an enormous picture.
TEST_F(BmpFilesTest, HugeHeadersAreRefusedNotUnderAllocated) {
    expect_logged_errors();  // each refused header is logged
    const std::string data(64, '\x11');
    for (int bits : {1, 4, 8, 24}) {
        // The table has 2, 16 or 256 entries to suit the depth, and 24-bit files have none. Each
        // file is therefore well formed apart from its dimensions.
        const std::string path = write("huge.bmp", bmp_bytes(65536, 65536, bits, 0, bits == 24 ? "" : ramp_table(1 << bits), data));
        EXPECT_EQ(bits == 24 ? frame_import_bmp24(path, ramp_palette()) : frame_import_bmp_raw(path), nullptr) << bits;
    }
    // Run-length data can be short for a large picture, so its byte count cannot expose a false
    // size as it does for plain rows.
    const std::string path = write("rle.bmp", bmp_bytes(65536, 65536, 4, 2, ramp_table(16), data));
    EXPECT_EQ(frame_import_bmp_raw(path), nullptr);
}

// A forged header is judged against the file and a size limit before any
// pixel buffer is made for it.
TEST_F(BmpFilesTest, HeadersBeyondTheFileOrTheLimitAreRefused) {
    const std::string data(64, '\x11');
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    std::string past_end = bmp_bytes(4, 4, 8, 0, ramp_table(256), data);
    // Bytes 10 to 13 hold the offset of the pixels. The 64 data bytes would be plenty for a 4 x 4
    // picture, so the offset alone causes the refusal and the message reports 0 bytes.
    past_end.replace(10, 4, le32(1 << 20));  // the pixels start a megabyte past the end
    // The wide pictures of 30000 and 100000 pixels are within the size limit and fail because one
    // row is longer than the file. The tall 1-bit picture has rows of only four bytes, so the
    // limit has to catch it. 8193 * 8192 is one column more than 8192 squared.
    const Case cases[] = {
        {"24-bit, 2147483647 wide", bmp_bytes(2147483647, 1, 24, 0, "", data),
         "Unsupported BMP dimensions 2147483647*1 in "},
        {"8-bit, 2147483647 wide", bmp_bytes(2147483647, 1, 8, 0, ramp_table(256), data),
         "Unsupported BMP dimensions 2147483647*1 in "},
        {"24-bit, a row longer than the file", bmp_bytes(30000, 1, 24, 0, "", data),
         " is cut short: its 30000*1 pixels need 90000 bytes a row, and the file holds 64"},
        {"8-bit, a row longer than the file", bmp_bytes(100000, 1, 8, 0, ramp_table(256), data),
         " is cut short: its 100000*1 pixels need 100000 bytes a row"},
        {"pixels past the end", past_end, " is cut short: its 4*4 pixels need 4 bytes a row, and the file holds 0"},
        {"1-bit, tall", bmp_bytes(8, 100000000, 1, 0, ramp_table(2), data), "Unsupported BMP dimensions 8*100000000 in "},
        {"run-length, over the limit", bmp_bytes(8193, 8192, 4, 2, ramp_table(16), data),
         "Unsupported BMP dimensions 8193*8192 in "},
    };
    for (const Case& c : cases) {
        const std::string path = write("forged.bmp", c.bytes);
        // Some cases expect the same message, so the search starts where the log ended before this
        // import. An entry from an earlier case cannot satisfy it.
        const size_t logged_before = read_log().size();
        // Byte 28 is the low byte of the bit count, which decides the importer.
        Frame* f = c.bytes[28] == 24 ? frame_import_bmp24(path, ramp_palette()) : frame_import_bmp_raw(path);
        EXPECT_EQ(f, nullptr) << c.what;
        // On the expected path f is null here; the call releases a frame that should have been
        // refused.
        frame_unload(&f);
        EXPECT_NE(read_log().find(c.message, logged_before), std::string::npos) << c.what << "\n" << read_log();
    }
    // One row is enough: the rest of a file cut short stays 0.
    Frame* f = frame_import_bmp_raw(write("onerow.bmp", bmp_bytes(100, 3, 8, 0, ramp_table(256), std::string(100, '\x05'))));
    ASSERT_NE(f, nullptr);
    // The 100 bytes are exactly one stored row, and the first stored row is the bottom one, y = 2.
    EXPECT_EQ(f->image[2 * 100 + 99], 5);
    EXPECT_EQ(f->image[0], 0);
    frame_unload(&f);
}

TEST_F(BmpFilesTest, RawImportOfEveryDepth) {
    // 10 x 2 one-bit: rows of 2 bytes padded to 4, bottom row first.
    const std::string one = write("one.bmp", bmp_bytes(10, 2, 1, 0, ramp_table(2),
                                                      std::string("\xff\xc0\x00\x00\x81\x40\x00\x00", 8)));
    Frame* f = frame_import_bmp_raw(one);
    ASSERT_NE(f, nullptr);
    // FF C0 is ten set bits, the bottom row. 81 40 is 10000001 01, the top row. The highest bit of
    // a byte is the leftmost pixel, and the last six bits of the second byte are ignored.
    EXPECT_EQ(pixels_of(f), (std::vector<std::string>{"1......1.1", "1111111111"}));
    frame_unload(&f);

    const std::string four = write("four.bmp", bmp_bytes(3, 1, 4, 0, ramp_table(16), std::string("\xab\xc0\x00\x00", 4)));
    f = frame_import_bmp_raw(four);
    ASSERT_NE(f, nullptr);
    // The bytes AB C0 hold 10, 11 and 12, high nibble first; the last nibble lies beyond the
    // width.
    EXPECT_EQ(f->image[0], 10);
    EXPECT_EQ(f->image[1], 11);
    EXPECT_EQ(f->image[2], 12);
    frame_unload(&f);

    // A file cut short: the missing rows stay 0.
    const std::string cut = write("cut.bmp", bmp_bytes(3, 3, 8, 0, ramp_table(256), std::string("\x01\x02\x03\x00\x04", 5)));
    f = frame_import_bmp_raw(cut);
    ASSERT_NE(f, nullptr);
    // A stored row is four bytes. The first is complete, the lone 04 begins the second, and the
    // third is absent.
    EXPECT_EQ(pixels_of(f), (std::vector<std::string>{"...", "4..", "123"}));
    frame_unload(&f);
}

TEST_F(BmpFilesTest, RunLengthWithEveryEscape) {
    // Each piece is appended with its length, because most contain zero bytes that would end a
    // plain literal. The position moves on from piece to piece, so their order matters.
    std::string rle;
    rle += std::string("\x03\x12", 2);                  // run: 1 2 1
    rle += std::string("\x00\x03\x34\x50", 4);          // absolute: 3 4 5 (two bytes, even)
    rle += std::string("\x00\x00", 2);                  // end of line
    rle += std::string("\x00\x02\x02\x01", 4);          // move 2 right, 1 row up: row 2, x 2
    rle += std::string("\x02\x77", 2);                  // run: 7 7
    rle += std::string("\x00\x05\xab\xcd\xe0\x00", 6);  // absolute: a b c d e, padded; e falls off the right
    rle += std::string("\x00\x00", 2);                  // end of line: row 3
    rle += std::string("\x0a\x9f", 2);                  // run of 10, only 8 fit
    rle += std::string("\x00\x01", 2);                  // end of bitmap
    rle += std::string("\x04\x11", 2);                  // never read
    const std::string path = write("rle.bmp", bmp_bytes(8, 4, 4, 2, ramp_table(16), rle));
    Frame* f = frame_import_bmp_raw(path);
    ASSERT_NE(f, nullptr);
    // Rows top to bottom (file row 3 first); pixel values above 9 show as '#'.
    EXPECT_EQ(pixels_of(f), (std::vector<std::string>{"9#9#9#9#", "..77####", "........", "121345.."}));
    // Rows are stored bottom up, so file row 2 of 4 is row 1 in memory. The absolute run starts at
    // x = 4 after the two sevens; D fills x = 7, and E is dropped rather than wrapped into the
    // next row.
    EXPECT_EQ(f->image[1 * 8 + 4], 0xA);
    EXPECT_EQ(f->image[1 * 8 + 7], 0xD);
    frame_unload(&f);

    // Cut inside a move and inside an absolute run: decoding just stops.
    for (size_t cut : {size_t(3), size_t(11), size_t(15)}) {
        // A length of 3 keeps only the opening zero of the first absolute run, 11 leaves the move
        // without its second distance, and 15 keeps only the opening zero of the second absolute
        // run.
        const std::string p = write("cut.bmp", bmp_bytes(8, 4, 4, 2, ramp_table(16), rle.substr(0, cut)));
        Frame* g = frame_import_bmp_raw(p);
        // Broken data still gives a frame with whatever was decoded, not null.
        ASSERT_NE(g, nullptr) << cut;
        frame_unload(&g);
    }
}

TEST_F(BmpFilesTest, NearestColour) {
    MasterPalette pal{};
    pal[15] = {255, 255, 255, 0};
    pal[255] = {255, 255, 255, 0};
    pal[3] = {10, 10, 10, 0};
    pal[4] = {10, 10, 10, 0};
    EXPECT_EQ(nearest_color(pal, 255, 255, 255), 15);
    // The last argument is the first index to consider, so the equal white at 15 is passed over.
    EXPECT_EQ(nearest_color(pal, 255, 255, 255, 16), 255);
    EXPECT_EQ(nearest_color(pal, 12, 9, 11), 3);  // ties go to the earliest
    EXPECT_EQ(nearest_color(pal, 1, 0, 0), 0);
    EXPECT_EQ(nearest_color(pal, 1, 0, 0, 5), 5);  // the scan starts at the first index
    // This variant takes the index of the wanted colour, then the first index to search. Entry 0
    // is black, and so is entry 1.
    EXPECT_EQ(nearest_palette_color(pal, 0, 1), 1);
    EXPECT_EQ(nearest_palette_color(pal, 255, 0), 15);
}

TEST_F(BmpFilesTest, PalettesFromPictures) {
    MasterPalette pal{};
    // The return value is the bit depth. Only 16 entries are read at this depth, so entry 16 stays
    // zero.
    EXPECT_EQ(loadbmppal(write("p4.bmp", bmp_bytes(1, 1, 4, 0, ramp_table(16), std::string(4, '\0'))), pal), 4);
    EXPECT_EQ(pal[15], (RGBcolor{15, 30, 45, 0}));
    EXPECT_EQ(pal[16], (RGBcolor{0, 0, 0, 0}));
    // A longer info header: the colour table follows it, not byte 54.
    MasterPalette v5{};
    // With a 124-byte info header the table starts at 14 + 124 = 138. Reading from byte 54 would
    // take header zeros for colours.
    EXPECT_EQ(loadbmppal(write("v5.bmp", bmp_bytes(1, 1, 8, 0, ramp_table(256), std::string(4, '\0'), 124)), v5), 8);
    EXPECT_EQ(v5, ramp_palette());
    // A 24-bit picture has no table to load, which gives 0 and a log entry.
    EXPECT_EQ(loadbmppal(write("t.bmp", bmp_bytes(1, 1, 24, 0, "", std::string(4, '\0'))), pal), 0);
    EXPECT_NE(read_log().find("loadbmppal shouldn't have been called!"), std::string::npos);

    // A 16 x 16 picture supplies the 256 palette colours. Rows are 48 bytes and need no padding,
    // and they are written from r = 15 down because the bottom row is stored first.
    std::string grid;
    for (int r = 15; r >= 0; --r)
        for (int c = 0; c < 16; ++c) grid += std::string{char(r), char(c), char(r + c)};
    MasterPalette made{};
    bitmap2pal(write("grid.bmp", bmp_bytes(16, 16, 24, 0, "", grid)), made);
    // Entry 16 * r + c comes from row r, column c: entry 37 is row 2, column 5, with the channels
    // 2, 5 and 7.
    EXPECT_EQ(made[16 * 2 + 5], (RGBcolor{2, 5, 7, 0}));
    EXPECT_EQ(made[255], (RGBcolor{15, 15, 30, 0}));
    MasterPalette untouched{};
    // The extra 48 bytes complete the seventeenth row, so the height alone is the reason for the
    // refusal.
    bitmap2pal(write("tall.bmp", bmp_bytes(16, 17, 24, 0, "", grid + grid.substr(0, 48))), untouched);
    EXPECT_EQ(untouched, MasterPalette{});
    EXPECT_NE(read_log().find("bitmap2pal should not have been called!"), std::string::npos);
}

TEST_F(BmpFilesTest, RemapColourTables) {
    const MasterPalette pal = ramp_palette();
    IntArray out(0, 300);
    // At 8 bits each table entry gets its own element, starting at index 10. The table equals the
    // palette, so entry 200 maps to 200, and the element before the start is left alone.
    remap_bmp_palette(write("p8.bmp", bmp_bytes(1, 1, 8, 0, ramp_table(256), std::string(4, '\0'))), pal, out, 10);
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(out[10 + 200], 200);
    EXPECT_EQ(out[9], 0);

    IntArray packed(0, 9);
    remap_bmp_palette(write("p1.bmp", bmp_bytes(1, 1, 1, 0, std::string("\x00\x00\x00\x00\x07\x0e\x15\x00", 8),
                                                std::string(4, '\0'))),
                      pal, packed, 1);
    // At 1 bit two entries share an element. Entry 0 is black, index 0, in the low byte; entry 1
    // is palette colour 7 in the high byte, giving 1792.
    EXPECT_EQ(packed[1], 0 | 7 << 8);
    EXPECT_EQ(packed[2], 0);  // entries beyond the table give 0
    IntArray small(0, 3);
    // Reads the 8-bit file written above, whose 256 entries do not fit in this array.
    remap_bmp_palette(tmp.file("p8.bmp"), pal, small, 0);
    EXPECT_NE(read_log().find("remap_bmp_palette: the array has no room"), std::string::npos);
}

}  // namespace
