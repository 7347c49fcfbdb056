// scriptnames_test.cpp - command names, script names and the call chain
#include "scripts/scriptnames.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "support/namerecords.h"
#include "support/scriptfixture.h"

namespace {

// Checks how command and script ids become readable names, and how the running scripts are printed
// as a call chain. The tests write small binary tables built from two-byte words, then ask for
// names. Command names come from a built-in list that commands.bin in tmpdir can override; script
// names come from plotscr.lst and lookup1.bin in workingdir. Command names are cached until
// lumpbase changes, so commands.bin has to be written before the first lookup or followed by a new
// game context. The call chain tests start script instances directly, without running a tick.
std::string word(int v) { return le_word(v); }

// "commands.bin": index at byte 6, then one record per named id.
std::string commands_bin(int version, int count, const std::string& index, const std::string& records) {
    // The three header words fill bytes 0 to 5: the index offset, the version and the count. With
    // two ids the index takes bytes 6 to 9, so the first record starts at byte 10, the offset used
    // by the tests below.
    return word(6) + word(version) + word(count) + index + records;
}

class ScriptNames : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The script name lists are written into this directory, so it has to exist first.
        makedir(workingdir);
    }
    // Changing lumpbase is enough to make the command name cache reload.
    void new_game_context(const std::string& name) { lumpbase = workingdir + "/" + name; }
};

TEST_F(ScriptNames, BuiltInAndFallbackCommandNames) {
    EXPECT_EQ(command_name(1), "wait");
    EXPECT_EQ(command_name(437), "lookupslice");
    // An id without a name of its own falls back to "cmd" and its number, whether it is a gap in
    // the list (14), beyond its end (438) or negative.
    EXPECT_EQ(command_name(14), "cmd14");
    EXPECT_EQ(command_name(438), "cmd438");
    EXPECT_EQ(command_name(600), "cmd600");
    EXPECT_EQ(command_name(-3), "cmd-3");
}

TEST_F(ScriptNames, ThePackageRenamesACommand) {
    // Ids 0..1; id 1's record at byte 10: an unused word, length 6, "pause!".
    write_test_file(tmpdir + "commands.bin", commands_bin(0, 2, word(0) + word(10), word(0) + word(6) + "pause!"));
    EXPECT_EQ(command_name(1), "pause!");
    EXPECT_EQ(command_name(0), "noop");  // record offset 0: no entry
    EXPECT_EQ(command_name(2), "waitforall");  // beyond the count
}

TEST_F(ScriptNames, ABrokenPackageTableLeavesTheBuiltInNames) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first table is 10 bytes long, so offset 900 points outside it, as does the index offset
    // 5000 in the second. The third would be readable but has version 1, and the last is shorter
    // than the header.
    const Case cases[] = {
        {"record past the end", commands_bin(0, 2, word(0) + word(900), "")},
        {"index past the end", word(5000) + word(0) + word(2)},
        {"newer version", commands_bin(1, 2, word(0) + word(10), word(0) + word(6) + "pause!")},
        {"three bytes", "abc"},
    };
    for (const Case& c : cases) {
        // The new file must be in place before the context changes, since the next lookup reads
        // and caches it.
        write_test_file(tmpdir + "commands.bin", c.bytes);
        new_game_context(c.what);  // a fresh cache
        EXPECT_EQ(command_name(1), "wait") << c.what;
    }
}

TEST_F(ScriptNames, LongNamesAreCutTo50) {
    const std::string long_name(80, 'x');
    // The record really holds 80 characters, so the cut at 50 comes from the name limit and not
    // from the end of the file.
    write_test_file(tmpdir + "commands.bin", commands_bin(0, 2, word(0) + word(10), word(0) + word(80) + long_name));
    EXPECT_EQ(command_name(1), std::string(50, 'x'));
}

TEST_F(ScriptNames, TheCacheFollowsTheGame) {
    write_test_file(tmpdir + "commands.bin", commands_bin(0, 2, word(0) + word(10), word(0) + word(6) + "pause!"));
    EXPECT_EQ(command_name(1), "pause!");
    // Emptying the file has no effect until lumpbase changes, because the lookup above has filled
    // the cache.
    write_test_file(tmpdir + "commands.bin", "");
    EXPECT_EQ(command_name(1), "pause!");  // cached for this game
    new_game_context("othergame");
    EXPECT_EQ(command_name(1), "wait");
}

TEST_F(ScriptNames, ScriptNamesFromTheListAndFallbacks) {
    // The record for id 9 gives a length of 40 but has a 36-character name; the lookup must return
    // those 36 and nothing after them.
    write_test_file(workingdir + "/plotscr.lst",
                    name_record(3, 5, "intro") + name_record(9, 40, std::string(36, 'n')));
    EXPECT_EQ(script_display_name(0), "[none]");
    EXPECT_EQ(script_display_name(7), "[id 7]");
    EXPECT_EQ(script_display_name(3), "intro");
    EXPECT_EQ(script_display_name(9), std::string(36, 'n'));
    EXPECT_EQ(scriptname(3), "intro");  // foundation's lookup comes here
}

TEST_F(ScriptNames, ALongListIsReadToItsEnd) {
    std::string list;
    for (int id = 1; id <= 600; ++id) list += name_record(id, "s" + std::to_string(id));
    write_test_file(workingdir + "/plotscr.lst", list + "tail");  // a partial record at the end is no record
    // Looks on both sides of record 256 and at the last record, so a list that is read in part or
    // with a gap would show here.
    EXPECT_EQ(script_display_name(256), "s256");
    EXPECT_EQ(script_display_name(257), "s257");
    EXPECT_EQ(script_display_name(600), "s600");
    EXPECT_EQ(script_display_name(601), "[id 601]");
}

TEST_F(ScriptNames, ImportedScriptsByTriggerNumber) {
    // lookup1.bin: id word, then a counted name two characters per word.
    write_test_file(workingdir + "/lookup1.bin", name_record(12, 4, "door") + name_record(0, 4, "lost"));
    // Ids from 16384 up count the records of lookup1.bin from 0. Number 16384 is the first record;
    // 16385 is the second, whose id word is 0, and its name comes back in brackets.
    EXPECT_EQ(script_display_name(16384), "door");
    EXPECT_EQ(script_display_name(16385), "[lost]");
    EXPECT_EQ(script_display_name(16386), "[id 16386]");  // beyond the table
}

TEST_F(ScriptNames, TheCallChain) {
    write_test_file(workingdir + "/plotscr.lst", name_record(1, 1, "a") + name_record(2, 1, "b") + name_record(3, 1, "c"));
    script(1, "do(0)");
    script(2, "do(0)");
    script(3, "do(0)");
    EXPECT_EQ(script_call_chain(false), "Funny... no scripts running!");

    // With false as the second argument a script counts as called by the one beneath it, so all
    // three are linked in the chain.
    ASSERT_EQ(start_script_instance(1, false, false, "test", false), kScriptStarted);
    ASSERT_EQ(start_script_instance(2, false, false, "test", false), kScriptStarted);
    ASSERT_EQ(start_script_instance(3, false, false, "test", false), kScriptStarted);
    EXPECT_EQ(script_call_chain(false), "  Call chain (current script last):\na -> b -> c");
    // Empties the script stack so that the second chain starts afresh.
    kill_all_scripts();

    ASSERT_EQ(start_script_instance(1, false, false, "test", false), kScriptStarted);
    ASSERT_EQ(start_script_instance(2, false, false, "test", false), kScriptStarted);
    // With true the chain is broken at this script, and a and b are left out of the text.
    ASSERT_EQ(start_script_instance(3, true, false, "test", false), kScriptStarted);  // c interrupts b
    EXPECT_EQ(script_call_chain(false), "  Call chain (current script last):\nc");
}

TEST_F(ScriptNames, ALongChainIsCutToItsLast150Characters) {
    std::string list;
    for (int id = 1; id <= 9; ++id) {
        // Names are 30 characters long, 29 equal letters and the id's digit, so any cut position
        // can be recognised. Nine names and eight " -> " links make 9 * 30 + 8 * 4 = 302
        // characters, well over the limit.
        list += name_record(id, 30, std::string(29, char('a' + id)) + char('0' + id));
        script(id, "do(0)");
    }
    write_test_file(workingdir + "/plotscr.lst", list);
    for (int id = 1; id <= 9; ++id) ASSERT_EQ(start_script_instance(id, false, false, "test", false), kScriptStarted);
    const std::string full = script_call_chain(false);
    const std::string cut = script_call_chain(true);
    const std::string head = "  Call chain (current script last):\n";
    ASSERT_EQ(cut.substr(0, head.size()), head);
    // The heading does not count toward the 150 characters, and " ..." stands for the part that
    // was dropped.
    EXPECT_EQ(cut.substr(head.size()), " ..." + full.substr(full.size() - 150));
}

}  // namespace
