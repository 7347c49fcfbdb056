// buildversion.h - the version data fixed when the program is built
#pragma once
#include <string>

std::string build_release_label();  // a short word, such as "wip"
std::string build_date();           // eight digits: year, month, day
std::string build_revision();       // the source revision number
// "TORVANEL " + label + " " + date + " r" + revision
std::string short_version_text();
// The version this player gives the editor that starts it for a test play;
// the editor's own must match it exactly.
constexpr const char* kPlayerVersionText = "TORVANEL wip 20121212 r5493";
// Where users are asked to send crash reports (shown on the error screen).
std::string crash_report_address();
// Where players get a newer version of the program (named by the warnings about newer games).
std::string download_site();
