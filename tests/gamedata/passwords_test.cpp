// passwords_test.cpp - the edit password's storage forms
#include "gamedata/passwords.h"

#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/bytepacking.h"
#include "foundation/gamestate.h"
#include "foundation/randomgen.h"
#include "support/gamecheckfiles.h"
#include "support/tempdir.h"

namespace {

// Stores edit passwords in the words of gen and checks that each storage form gives them back. The
// tests put a password in as a hash or in one of three older forms, then decode it or ask
// check_password, which answers -1 for a match and 0 otherwise. Version words in gen bear on which
// form is read, so two of the older forms get genVersion set by hand. All of this state is global,
// so gen is zeroed before and after each test.
class Passwords : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (int i = 0; i <= kGenLastWord; ++i) gen[i] = 0;
        // A fixed seed keeps whatever the store functions draw at random the same from run to run.
        seed_mersenne_twister(7);
    }
    void TearDown() override {
        for (int i = 0; i <= kGenLastWord; ++i) gen[i] = 0;
        TempDirTest::TearDown();
    }
};

TEST_F(Passwords, TheEmptyPasswordStoresHashZero) {
    EXPECT_EQ(password_hash(""), 0);
    gen[10] = 0x4142;  // a PW3 text there goes
    store_password_hash("");
    EXPECT_EQ(gen[genPassVersion], 257);
    EXPECT_EQ(gen[genPW4Hash], 0);
    EXPECT_EQ(gen[genPW3Rot], 0);
    // Starts as question marks, so the zeros expected below can only come from the words read out
    // of gen.
    std::string filler(17, '?');
    words_to_str(gen, 14, filler);
    EXPECT_EQ(filler, std::string(17, '\0'));
    EXPECT_EQ(password_from_hash(0), "");
    EXPECT_EQ(check_password(""), -1);
    EXPECT_EQ(check_password("x"), 0);
}

TEST_F(Passwords, HashesLieInTheMarkedRange) {
    std::mt19937 rng(11);
    for (int n = 0; n < 1000; ++n) {
        std::string text(1 + rng() % 20, ' ');
        for (char& c : text) c = static_cast<char>(1 + rng() % 255);
        const int32_t h = password_hash(text);
        EXPECT_GE(h, 512) << n;
        EXPECT_LE(h, 1023) << n;
    }
}

TEST_F(Passwords, StoredHashChecksTheTypedPassword) {
    store_password_hash("swordfish");
    EXPECT_EQ(gen[genPW4Hash], password_hash("swordfish"));
    EXPECT_EQ(check_password("swordfish"), -1);
    // The range has just 512 hashes, so two different passwords may share one and both match. The
    // expected answer is worked out from the hashes for that reason.
    EXPECT_EQ(check_password("trout"), password_hash("trout") == password_hash("swordfish") ? -1 : 0);
    std::string filler(17, '\0');
    words_to_str(gen, 14, filler);
    for (unsigned char c : filler) EXPECT_LE(c, 253);
    EXPECT_EQ(describe_password().rfind("Random password: ", 0), 0u);
}

// Every hash of the range has a four-letter password, and it is found.
TEST_F(Passwords, EveryHashHasAPasswordOfFourLetters) {
    for (int32_t h = 512; h <= 1023; ++h) {
        const std::string text = password_from_hash(h);
        ASSERT_EQ(text.size(), 4u) << h << ": " << text;
        for (char c : text) EXPECT_TRUE(c >= 'a' && c <= 'y') << h << ": " << text;
        EXPECT_EQ(password_hash(text), h);
    }
    EXPECT_EQ(password_from_hash(1024), "<invalid password hash 1024>");
    EXPECT_EQ(password_from_hash(511), "<invalid password hash 511>");
    EXPECT_EQ(password_from_hash(-3), "<invalid password hash -3>");
}

TEST_F(Passwords, OlderFormsDecode) {
    store_password_oldest("Abc~", 9);
    gen[genVersion] = 2;
    EXPECT_EQ(decode_password_oldest(), "Abc~");
    EXPECT_EQ(check_password("Abc~"), -1);
    EXPECT_EQ(describe_password(), "Abc~");

    for (int i = 0; i <= kGenLastWord; ++i) gen[i] = 0;
    gen[genVersion] = 5;
    std::vector<int32_t> positions;
    // The 40 positions run from 700 to 817, as many as five letters of eight bits have bits.
    for (int i = 0; i < 40; ++i) positions.push_back(700 + 3 * i);  // bits well past the position words
    store_password_pw2("quest", 200, positions);
    EXPECT_EQ(decode_password_pw2(), "quest");
    EXPECT_EQ(check_password("quest"), -1);

    // Clears the words of the form before, whose version and text would otherwise still be there.
    for (int i = 0; i <= kGenLastWord; ++i) gen[i] = 0;
    store_password_pw3("lantern", 250);
    EXPECT_EQ(decode_password_pw3(), "lantern") << "the padding below code 32 is dropped";
    EXPECT_EQ(check_password("lantern"), -1);
    EXPECT_EQ(check_password("lanterns"), 0);
}

TEST_F(Passwords, AFormOfANewerKitMatchesNothing) {
    // One above the 257 that store_password_hash writes. Even the empty password must fail here,
    // though zeroed words might look like one.
    gen[genPassVersion] = 258;
    EXPECT_EQ(check_password(""), 0);
    EXPECT_EQ(check_password("anything"), 0);
}

}  // namespace
