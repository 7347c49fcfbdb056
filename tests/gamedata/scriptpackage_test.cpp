// scriptpackage_test.cpp - the script package's header and the name table of imported scripts
#include "gamedata/scriptpackage.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "support/gamecheckfiles.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Reads the header of a compiled script package and the table that ties script names to their
// numbers. The header tests write a small file and compare every field that load_vlp_header fills.
// The table test writes lookup1.bin into a game folder and checks which of its bytes become
// entries. Input that is absent or malformed must leave an invalid header or an empty table, not
// old values.
class ScriptPackage : public TempDirTest {};

TEST_F(ScriptPackage, HeaderForms) {
    struct Case {
        const char* what;
        std::string text;
        bool valid;
        std::string compiler;
        int32_t package, script, max;
        std::string plotscr;
    };
    // The old form joins its number and text into one version, 3 and "2.1" giving "32.1", and
    // leaves the other values at zero. In the third case line ends and a comma both part the
    // values.
    const Case cases[] = {
        {"old form", vl_header_old(3, "2.1"), true, "32.1", 0, 0, 0, ""},
        {"new form", vl_header_new("3.5.0", 1, "abc", 2, 500), true, "3.5.0", 1, 2, 500, "abc"},
        {"values on lines", "Vellumscript\r\n4.0\r\n1\r\nxyz\r\n2,9\r\n", true, "4.0", 1, 2, 9, "xyz"},
        {"the name cut short", "Vellumscrip\n1,1,a,1,1\n", false, "", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        write_test_file(tmp.file("vl"), c.text);
        ScriptPackageHeader h;
        // Set to the opposite of what is expected, so the check passes only if the loader writes
        // the flag.
        h.valid = !c.valid;
        load_vlp_header(tmp.file("vl"), h);
        EXPECT_EQ(h.valid, c.valid) << c.what;
        EXPECT_EQ(h.compiler_version, c.compiler) << c.what;
        EXPECT_EQ(h.package_format, c.package) << c.what;
        EXPECT_EQ(h.script_format, c.script) << c.what;
        EXPECT_EQ(h.max_function_id, c.max) << c.what;
        EXPECT_EQ(h.plotscr_version, c.plotscr) << c.what;
    }
    EXPECT_NE(read_log().find("load_vlp_header: bad header 'Vellumscrip'"), std::string::npos);
}

TEST_F(ScriptPackage, AMissingHeaderIsLogged) {
    ScriptPackageHeader h;
    load_vlp_header(tmp.file("none"), h);
    EXPECT_FALSE(h.valid);
    EXPECT_NE(read_log().find("load_vlp_header: Could not open " + tmp.file("none")), std::string::npos);
}

// Builds one record of 40 bytes: the id and the length as words, low byte first, then 36 bytes for
// the name. The length is passed separately so that it can disagree with the name.
std::string lookup_record(int16_t id, const std::string& name, int stored_length) {
    std::string r(40, '\0');
    r[0] = static_cast<char>(id & 0xFF);
    r[1] = static_cast<char>((id >> 8) & 0xFF);
    r[2] = static_cast<char>(stored_length & 0xFF);
    r[3] = static_cast<char>((stored_length >> 8) & 0xFF);
    // Puts the name over as many zeros, so the record stays 40 bytes long. A name of more than 36
    // characters would make it longer and shift the records after it.
    r.replace(4, name.size(), name);
    return r;
}

TEST_F(ScriptPackage, LookupTable) {
    TestGame game = make_test_game(tmp.file("game"));
    // The old entry shows that the table is emptied even when there is no file to load.
    std::vector<ScriptLookupEntry> table{{"stale", 1}};
    load_script_lookup(table);
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(test_file_exists(game.folder + "lookup1.bin")) << "a missing table is not created";

    // Two records and 20 bytes of a third: those are ignored. A stored
    // length past the field reads only the field.
    write_test_file(game.folder + "lookup1.bin", lookup_record(16384, "greet", 5) +
                                                     lookup_record(16390, std::string(36, 'n'), 300) +
                                                     std::string(20, 'x'));
    load_script_lookup(table);
    // The file has 100 bytes, which hold two whole records of 40.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].id, 16384);
    EXPECT_EQ(table[0].name, "greet");
    EXPECT_EQ(table[1].name, std::string(36, 'n'));
    EXPECT_EQ(read_log(), "");
}

}  // namespace
