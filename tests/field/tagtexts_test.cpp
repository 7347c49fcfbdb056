// tagtexts_test.cpp - tag captions, the tag-name lump and percentages
#include "field/tagtexts.h"

#include <cmath>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "support/fieldstate.h"
#include "support/recordbytes.h"

namespace {

using TagTexts = FieldTest;

// The digits argument counts significant digits of the percentage, not decimals: 0.0012345 with 3
// digits gives 0.123%. Digits before the point are kept even beyond that count, so 12.3456 with 2
// digits gives 1235%, and 0.999 rounds up to 100%.
TEST_F(TagTexts, FormatPercent) {
    struct Case {
        double x;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 3, "12.5%"}, {1.5, 3, "150%"},  {0.0, 3, "0%"},     {0.5, 3, "50%"},
        {0.333333, 3, "33.3%"}, {0.0012345, 3, "0.123%"}, {-0.125, 3, "-12.5%"}, {12.3456, 2, "1235%"},
        {0.999, 2, "100%"}, {0.5, 0, "50%"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_percent(c.x, c.digits), c.text) << c.x << ", " << c.digits;
    EXPECT_EQ(format_percent(0.5, 1000), "50%");
    // NaN has no agreed wording here; the call just has to return some text.
    EXPECT_FALSE(format_percent(std::nan(""), 3).empty());
}

TEST_F(TagTexts, OnOff) {
    EXPECT_EQ(on_off_text(0), "ON");
    EXPECT_EQ(on_off_text(-1), "OFF");
}

TEST_F(TagTexts, CaptionsOfConditionsAndTagNames) {
    // Record 7 of the names: a length word, then one character per word.
    RecordBytes names(42, 8);
    // A record is 42 bytes, 21 words: the length and up to 20 characters.
    names.word(7, 0, 4);
    const std::string door = "Door";
    for (size_t i = 0; i < door.size(); ++i) names.word(7, 1 + int(i), door[i]);
    names.write(game.lump(".tmn"));

    EXPECT_EQ(tag_condition_caption(0), "");
    EXPECT_EQ(tag_condition_caption(1), "Never");
    EXPECT_EQ(tag_condition_caption(-1), "Always");
    EXPECT_EQ(tag_condition_caption(7), "Door");
    EXPECT_EQ(tag_condition_caption(-7), "Door");
    // INT32_MIN has no positive counterpart in 32 bits, so it must give an empty caption rather
    // than be negated into a tag number.
    EXPECT_EQ(tag_condition_caption(INT32_MIN), "");

    save_tag_name("A very long tag name, cut", 3);
    EXPECT_EQ(tag_condition_caption(3), "A very long tag name");
    const std::string bytes = read_test_file(game.lump(".tmn"));
    // Record 3 starts at byte 126; its length word holds the cut length, 20.
    EXPECT_EQ(word_in(bytes, 3 * 42), 20);
    EXPECT_EQ(word_in(bytes, 3 * 42 + 2), 'A');
    EXPECT_EQ(tag_condition_caption(7), "Door") << "its neighbour is untouched";

    save_tag_name("x", -2);
    EXPECT_NE(read_log().find("save_tag_name: invalid tag -2"), std::string::npos);
}

}  // namespace
