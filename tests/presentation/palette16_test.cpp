// palette16_test.cpp
#include "presentation/palette16.h"

#include <cstdio>

#include "presentation/frame.h"
#include "support/gamefolder.h"

namespace {

// Writes small palette files in the newer and older layouts and checks how 16-colour palettes are
// read, shared, replaced and saved. Loads go through a cache keyed by file name and number, such
// as "game.pal#3"; each load adds a reference and each unload takes one away and nulls the
// caller's pointer. A palette without references stays cached until its slot is needed or the
// cache is emptied. A number of -1 is first resolved through a defpal file holding one word per
// set. Colours derived from the palette number show which palette was read.
std::string word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// Palette n's colour i is n * 16 + i + salt.
std::string colours_of(int n, int salt = 0) {
    std::string s;
    // The cast keeps the low byte, so numbers repeat every 16 palettes: colour 0 of palette 51 is
    // 816, stored as 48, the same as for palette 3.
    for (int i = 0; i < 16; ++i) s += static_cast<char>(n * 16 + i + salt);
    return s;
}

// The newer form: word 4444, the highest number, ten unread bytes, palettes.
std::string new_form(int highest, int count, int salt = 0) {
    // The filler brings the header to 16 bytes, so palette n starts at 16 + 16 * n, for example
    // palette 3 at byte 64.
    std::string s = word(4444) + word(highest) + std::string(12, '\x7f');
    for (int n = 0; n < count; ++n) s += colours_of(n, salt);
    return s;
}

// The older form: an array-file header, then the palettes.
std::string old_form(int count) {
    std::string s(1, '\xfd');
    // With the marker byte these three words make a 7-byte header, so palette 1 starts at byte 23.
    // The last word is the data length in bytes.
    s += word(0x9999) + word(0) + word(16 * count);
    for (int n = 0; n < count; ++n) s += colours_of(n);
    return s;
}

class Palette16Test : public GameFolderTest {
protected:
    std::string pal_path() const { return tmp.file("game.pal"); }
    static bool colours_are(const Palette16* p, int n, int salt = 0) {
        // The null check comes first, so a failed load makes the expectation fail instead of
        // crashing the test.
        return p && std::string(reinterpret_cast<const char*>(p->col), 16) == colours_of(n, salt);
    }
};

TEST_F(Palette16Test, SharedThroughTheCacheWithReferences) {
    write_test_file(pal_path(), new_form(5, 6));
    Palette16* a = palette16_load(3);
    Palette16* b = palette16_load(3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refcount, 2);
    EXPECT_TRUE(colours_are(a, 3));
    PaletteCacheEntry* e = palette16_find_cached("game.pal#3");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->pal, a);

    // Unloading nulls the pointer passed in, so a second copy is needed to look at the cached
    // palette afterwards.
    Palette16* held = a;
    palette16_unload(&a);
    palette16_unload(&b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(held->refcount, 0);
    // Unreferenced but still cached: read again without the file.
    std::remove(pal_path().c_str());
    // The file is gone by now, so getting the same address back proves that the cache answered.
    Palette16* c = palette16_load(3);
    EXPECT_EQ(c, held);
    EXPECT_EQ(c->refcount, 1);
    EXPECT_TRUE(colours_are(c, 3));
    palette16_unload(&c);
}

TEST_F(Palette16Test, FilesAreFoundInAnyLetterCase) {
    write_test_file(tmp.file("GAME.PAL"), new_form(2, 3));
    // Set 0 has default 2 and set 1 has default 1, so picking the wrong set would give the wrong
    // colours.
    write_test_file(tmp.file("DEFPAL4.BIN"), word(2) + word(1));
    Palette16* p = palette16_load(-1, 4, 1);  // set 1's default: palette 1
    EXPECT_TRUE(colours_are(p, 1));
    Palette16* q = palette16_load(2);
    EXPECT_TRUE(colours_are(q, 2));
    EXPECT_EQ(read_default_pal(4, 0), 2);
    palette16_unload(&p);
    palette16_unload(&q);
}

TEST_F(Palette16Test, NewFormRefusesNumbersAboveItsHighest) {
    write_test_file(pal_path(), new_form(5, 7));  // a seventh palette is there, but not counted
    EXPECT_NE(palette16_load(5), nullptr);
    EXPECT_EQ(palette16_load(6), nullptr);
    EXPECT_TRUE(logged("failed to load palette 6"));
}

TEST_F(Palette16Test, OldFormHasPalette0AtByte7) {
    write_test_file(pal_path(), old_form(2));
    Palette16* p0 = palette16_load(0);
    Palette16* p1 = palette16_load(1);
    EXPECT_TRUE(colours_are(p0, 0));
    EXPECT_TRUE(colours_are(p1, 1));
    palette16_unload(&p0);
    palette16_unload(&p1);
}

TEST_F(Palette16Test, PalettesNotWhollyInTheFileAreNull) {
    expect_logged_errors();  // each palette that cannot be read is logged
    struct Case {
        const char* what;
        std::string bytes;
        int num;
    };
    // In the first case palette 4 would start at byte 80 of a 64-byte file. The second file has 63
    // bytes, one short of the end of palette 2. The third has 34, while palette 1 needs bytes 23
    // to 38.
    const Case cases[] = {
        {"new form, highest 5, only three palettes", new_form(5, 3), 4},
        {"new form, last palette cut short", new_form(5, 3).substr(0, 16 + 16 * 3 - 1), 2},
        {"old form, last palette cut short", old_form(2).substr(0, 7 + 16 * 2 - 5), 1},
        {"one byte", "\x5c", 0},
        {"empty", "", 0},
        {"new form header alone, cut", word(4444).substr(0, 2), 0},
    };
    for (const Case& c : cases) {
        // Every case uses the same file name, so the cache is reset to keep an earlier case from
        // answering for a later one.
        palette16_init_cache();
        write_test_file(pal_path(), c.bytes);
        EXPECT_EQ(palette16_load(c.num), nullptr) << c.what;
    }
}

TEST_F(Palette16Test, MissingFileIsNull) {
    EXPECT_EQ(palette16_load(0), nullptr);
    EXPECT_TRUE(logged("failed to load palette 0"));
}

TEST_F(Palette16Test, DefaultPaletteThroughTheDefpalFile) {
    write_test_file(pal_path(), new_form(5, 6));
    // Without a defpal file there is no default, and nothing is logged.
    EXPECT_EQ(palette16_load(-1, 4, 0), nullptr);
    EXPECT_FALSE(logged("failed to load palette"));

    write_test_file(tmp.file("defpal4.bin"), word(2) + word(-3) + word(9));
    Palette16* p = palette16_load(-1, 4, 0);
    EXPECT_TRUE(colours_are(p, 2));
    // The entry is filed under the resolved number 2, so a default load and a plain load of
    // palette 2 share one palette.
    EXPECT_EQ(p, palette16_find_cached("game.pal#2")->pal);
    palette16_unload(&p);
    EXPECT_EQ(palette16_load(-1, 4, 1), nullptr);  // a default of -3 is no palette
    EXPECT_EQ(palette16_load(-1, 4, 2), nullptr);  // 9 is above the file's highest
    EXPECT_EQ(palette16_load(-1, 4, 3), nullptr);  // past the end of the defpal file
    EXPECT_EQ(palette16_load(-1, 4, -5), nullptr);
}

TEST_F(Palette16Test, ReadAndDecodeDefaultPalettes) {
    EXPECT_EQ(read_default_pal(1, 0), -1);
    write_test_file(tmp.file("defpal1.bin"), word(7) + word(-2) + "\x01");  // odd byte: no third word
    EXPECT_EQ(read_default_pal(1, 0), 7);
    EXPECT_EQ(read_default_pal(1, 1), -2);
    // The lone third byte is not a whole word, so it reads like a missing entry.
    EXPECT_EQ(read_default_pal(1, 2), -1);

    // Here -1 asks for the stored default, while 12 passes through without a lookup. Anything
    // lower than -1 is logged and becomes 0.
    EXPECT_EQ(decode_default_pal(-1, 1, 0), 7);
    EXPECT_EQ(decode_default_pal(12, 1, 0), 12);
    EXPECT_EQ(decode_default_pal(-2, 1, 0), 0);
    EXPECT_TRUE(logged("decode_default_pal: invalid palette -2"));
}

TEST_F(Palette16Test, GrowsWhenEverySlotIsHeld) {
    write_test_file(pal_path(), new_form(60, 61));
    std::vector<Palette16*> held;
    for (int n = 0; n <= 50; ++n) held.push_back(palette16_load(n));
    // Slots count from 0, so the 51 held palettes fill the cache exactly. The next load finds
    // nothing it may evict, and the cache grows by 20 slots to a highest index of 70.
    EXPECT_EQ(palette16_cache_highest(), 50);
    held.push_back(palette16_load(51));
    EXPECT_EQ(palette16_cache_highest(), 70);
    EXPECT_TRUE(colours_are(held.back(), 51));
    // The loop variable is a reference to the pointer, so unloading nulls the element in the
    // vector itself.
    for (Palette16*& p : held) palette16_unload(&p);
}

TEST_F(Palette16Test, UnreferencedSlotIsReusedBeforeGrowing) {
    write_test_file(pal_path(), new_form(60, 61));
    std::vector<Palette16*> held;
    for (int n = 0; n <= 50; ++n) held.push_back(palette16_load(n));
    // Slot 7 becomes the one palette without references, so the load of 55 must take its place and
    // its old key must disappear.
    palette16_unload(&held[7]);
    Palette16* p = palette16_load(55);
    EXPECT_EQ(palette16_cache_highest(), 50);
    EXPECT_EQ(palette16_find_cached("game.pal#7"), nullptr);
    EXPECT_EQ(palette16_find_cached("game.pal#55")->pal, p);
    palette16_unload(&p);
    // held[7] is already null from the earlier unload, so this also relies on palette16_unload
    // accepting a pointer to null.
    for (Palette16*& q : held) palette16_unload(&q);
}

TEST_F(Palette16Test, ReloadChangesWhatHoldersSee) {
    expect_logged_errors();  // the reload after the file went is logged
    write_test_file(pal_path(), new_form(5, 6));
    Palette16* a = palette16_load(2);
    Palette16* b = palette16_load(2);
    write_test_file(pal_path(), new_form(5, 6, 100));
    // The new colours are written into the existing palette, so both holders see them without
    // loading again: colour 0 of palette 2 goes from 32 to 132. The address and the reference
    // count must not change.
    palette16_reload(pal_path(), 2);
    EXPECT_TRUE(colours_are(a, 2, 100));
    EXPECT_EQ(a->refcount, 2);
    EXPECT_EQ(palette16_find_cached("game.pal#2")->pal, a);

    // A fresh load that fails keeps the colours and the cache entry.
    std::remove(pal_path().c_str());
    palette16_reload(pal_path(), 2);
    EXPECT_TRUE(colours_are(a, 2, 100));
    EXPECT_EQ(palette16_find_cached("game.pal#2")->pal, a);
    // With the file removed this load can succeed only from the cache, which shows that the failed
    // reload kept the entry usable.
    Palette16* c = palette16_load(2);
    EXPECT_EQ(c, a);
    EXPECT_EQ(a->refcount, 3);
    palette16_unload(&a);
    palette16_unload(&b);
    palette16_unload(&c);
}

TEST_F(Palette16Test, ScratchPalettesStayOutOfTheCache) {
    Palette16* p = palette16_new();
    EXPECT_EQ(p->refcount, NOREFC);
    EXPECT_EQ(p->col[5], 0);
    // A palette marked NOREFC is owned by its creator and freed by its first unload. A cache entry
    // would be left pointing at freed memory, so the request is logged and refused.
    palette16_add_cacheentry("scratch#1", p, 0);
    EXPECT_TRUE(logged("Tried to add a non-refcounted Palette16 to the palette cache!"));
    EXPECT_EQ(palette16_find_cached("scratch#1"), nullptr);
    palette16_unload(&p);  // frees it at once
    EXPECT_EQ(p, nullptr);
}

TEST_F(Palette16Test, EmptyCacheFreesAndClearsEveryKey) {
    write_test_file(pal_path(), new_form(5, 6));
    Palette16* p = palette16_load(1);
    palette16_unload(&p);
    palette16_empty_cache();
    EXPECT_EQ(palette16_find_cached("game.pal#1"), nullptr);
    // Emptying clears the entries but keeps the slots.
    EXPECT_EQ(palette16_cache_highest(), 50);
}

TEST_F(Palette16Test, SaveAndLoadDefaultPalettes) {
    IntArray pals(0, 2);
    pals[0] = 3;
    pals[1] = -1;
    pals[2] = 300;
    // The last argument is the highest index to write, so 2 saves three words. 300 needs both
    // bytes of its word, and -1 has to come back with its sign.
    save_default_pals(5, pals, 2);
    EXPECT_EQ(read_test_file(tmp.file("defpal5.bin")), word(3) + word(-1) + word(300));
    // Saving fewer keeps the later words of the file.
    pals[0] = 8;
    save_default_pals(5, pals, 0);
    EXPECT_EQ(read_test_file(tmp.file("defpal5.bin")), word(8) + word(-1) + word(300));

    IntArray loaded(0, 0);
    // There is no defpal4.bin, so the call reports failure and leaves the array at its old size.
    EXPECT_FALSE(read_default_pals(4, loaded, 4));
    EXPECT_EQ(loaded.ubound(), 0);
    // On success the array is resized to the requested highest index, though the file holds three
    // words.
    EXPECT_TRUE(read_default_pals(5, loaded, 4));
    ASSERT_EQ(loaded.ubound(), 4);
    const int expected[] = {8, -1, 300, 0, 0};  // words past the end read 0
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(loaded[i], expected[i]) << i;
}

}  // namespace
