// buildversion.cpp - the values come from the build (see this folder's CMakeLists.txt)
#include "foundation/buildversion.h"

#ifndef TORVANEL_RELEASE_LABEL
// Answers questions about the version with text fixed at compile time; a macro set by the build
// wins over the default given here.
#define TORVANEL_RELEASE_LABEL "wip"
#endif
#ifndef TORVANEL_BUILD_DATE
#define TORVANEL_BUILD_DATE "00000000"
#endif
#ifndef TORVANEL_REVISION
#define TORVANEL_REVISION "0"
#endif
#ifndef TORVANEL_CRASH_REPORT_ADDRESS
#define TORVANEL_CRASH_REPORT_ADDRESS "bugs@torvanel.invalid"
#endif

std::string build_release_label() { return TORVANEL_RELEASE_LABEL; }
std::string build_date() { return TORVANEL_BUILD_DATE; }
std::string build_revision() { return TORVANEL_REVISION; }
std::string short_version_text() {
    // With the defaults above this reads "TORVANEL wip 00000000 r0". kPlayerVersionText is a
    // literal of its own and does not follow these values.
    return "TORVANEL " + build_release_label() + " " + build_date() + " r" + build_revision();
}
std::string crash_report_address() { return TORVANEL_CRASH_REPORT_ADDRESS; }

std::string download_site() { return TORVANEL_DOWNLOAD_SITE; }
