// buildversion_test.cpp
#include "foundation/buildversion.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace {

// Checks the pieces of the build identity one by one, then the line assembled from them; the digit
// helper refuses an empty string because all_of alone would accept one.
bool all_digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

TEST(BuildVersion, ShortVersionText) {
    EXPECT_EQ(build_date().size(), 8u);
    EXPECT_TRUE(all_digits(build_date())) << build_date();
    EXPECT_TRUE(all_digits(build_revision())) << build_revision();
    EXPECT_FALSE(build_release_label().empty());
    EXPECT_EQ(short_version_text(),
              "TORVANEL " + build_release_label() + " " + build_date() + " r" + build_revision());
    EXPECT_FALSE(crash_report_address().empty());
}

}  // namespace
