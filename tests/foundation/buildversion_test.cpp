// buildversion_test.cpp
#include "foundation/buildversion.h"

#include <regex>

#include <gtest/gtest.h>

namespace {

TEST(BuildVersion, ShortVersionText) {
    EXPECT_TRUE(std::regex_match(build_date(), std::regex("[0-9]{8}"))) << build_date();
    EXPECT_TRUE(std::regex_match(build_revision(), std::regex("[0-9]+"))) << build_revision();
    EXPECT_FALSE(build_release_label().empty());
    EXPECT_EQ(short_version_text(),
              "TORVANEL " + build_release_label() + " " + build_date() + " r" + build_revision());
    EXPECT_FALSE(crash_report_address().empty());
}

}  // namespace
