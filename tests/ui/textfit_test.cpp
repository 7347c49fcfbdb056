// textfit_test.cpp - shortening, centring and number-or-caption texts
#include "ui/textfit.h"

#include "support/uifixture.h"

namespace {

class TextFitTest : public UiTest {};

TEST_F(TextFitTest, EllipsizeKeepsWhatFits) {
    // The default font is 8 pixels a character: "..." takes 24.
    struct Case {
        const char* text;
        int width;
        const char* start;
        const char* end;
    };
    // At 63 pixels, 24 go to the dots and the 39 left hold four characters; at 48 the 24 left hold
    // three. A limit of 20 is too small even for the dots, yet they are returned whole.
    const Case cases[] = {
        {"abcdefgh", 64, "abcdefgh", "abcdefgh"},  // exactly as wide as the limit
        {"abcdefgh", 63, "...efgh", "abcd..."},
        {"abcdefgh", 48, "...fgh", "abc..."},
        {"abcdefgh", 20, "...", "..."},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ellipsize_start(c.text, c.width), c.start) << c.text << " in " << c.width;
        EXPECT_EQ(ellipsize_end(c.text, c.width), c.end) << c.text << " in " << c.width;
    }
    // The five characters of the tag take 40 pixels and the dots 24, which fills 64 exactly and
    // leaves no room for a letter.
    EXPECT_EQ(ellipsize_end("${K5}abcdefgh", 64), "${K5}...") << "markup counts as the characters it is";
}

TEST(TextCenterX, Table) {
    struct Case {
        int length, centre, x;
    };
    // The text starts at centre - 4 * length, but not left of 0, and then not right of 319 - 8 *
    // length. Ten characters at 300 would start at 260 and are moved to 239. The right limit comes
    // last, so 45 characters start at -41.
    const Case cases[] = {{5, 160, 140}, {10, 300, 239}, {45, 160, -41}, {0, 160, 160}, {3, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(text_center_x(std::string(size_t(c.length), 'x'), c.centre), c.x)
            << c.length << " characters at " << c.centre;
}

TEST(NumberOrCaption, Table) {
    EXPECT_EQ(number_or_text(-1, "None"), "None");
    EXPECT_EQ(number_or_text(0, "None"), "0");
    EXPECT_EQ(number_or_text(-2, "None"), "-2");
    // The captions run from 0 to 10. Index 10 gives its empty caption, while 12 and -1 lie outside
    // and come back as numbers.
    StrArray captions(0, 10);
    captions[3] = "Fire";
    EXPECT_EQ(caption_or_number(3, captions), "Fire");
    EXPECT_EQ(caption_or_number(12, captions), "12");
    EXPECT_EQ(caption_or_number(-1, captions), "-1");
    EXPECT_EQ(caption_or_number(10, captions), "");
}

}  // namespace
