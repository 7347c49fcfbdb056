// tabledumps_test.cpp - integer tables in the debug log
#include "gamedata/tabledumps.h"

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "support/intarrays.h"
#include "support/tempdir.h"

namespace {

class TableDumps : public TempDirTest {};

TEST_F(TableDumps, TableDumps) {
    IntArray a = words({1, 255, -1});
    debug_dump_int_table("t(2)", a, 2, 2);
    // 255 and -1 print alike, since only the low two hex digits are kept.
    EXPECT_EQ(read_log(), " DIM t(2) = {&h01,&hFF,&hFF}\r\n");

    // The log is emptied so that the checks below see the second dump alone.
    write_test_file(tmp.file("g_debug.txt"), "");
    IntArray colours(0, 255);
    debug_dump_colorcodes(colours);
    std::string log = read_log();
    const std::string first = " DIM colorcodes(255) as integer = {&h000000,&h000000,";
    EXPECT_EQ(log.substr(0, first.size()), first);
    EXPECT_NE(log.find(",_\r\n        &h000000,"), std::string::npos);
    // Eleven characters: eight of the value, the closing brace and the line end.
    EXPECT_EQ(log.substr(log.size() - 11), "&h000000}\r\n");
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find("\r\n", start);
        // 88 characters, plus 9 for "&h000000,", plus 1 for "_" make 98.
        EXPECT_LE(end - start, 98u);  // at most 88, the element that passed it and "_"
        start = end + 2;
    }
}

}  // namespace
