// commandtable_test.cpp - which dispatcher each command id reaches, and the
// families' entries in the table
#include "scripts/commandtable.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"

namespace {

int probe_runs = 0;
void probe() {
    probe_runs += 1;
    script_command_result = 7;
}

class CommandTable : public ScriptTest {};

// Every id from -1 to 543 with a probe as its handler: game_command_dispatch
// runs it at most once, and exactly one of the three dispatchers owns it.
TEST_F(CommandTable, EachOwnedIdReachesOneDispatcher) {
    std::map<CommandDispatcher, int> reached;
    for (int32_t id = -1; id <= kLastScriptCommand + 1; ++id) {
        register_script_command(id, probe);
        probe_runs = 0;
        game_command_dispatch(id);
        const int through_game = probe_runs;
        probe_runs = 0;
        script_command_dispatch(id);
        const int through_script = probe_runs;
        probe_runs = 0;
        hero_command_dispatch(id);
        const int through_hero = probe_runs;
        register_script_command(id, nullptr);

        ASSERT_LE(through_game, 1) << id;
        ASSERT_LE(through_script + through_hero, 1) << id;
        const CommandDispatcher d = command_dispatcher(id);
        EXPECT_EQ(through_game, d == CommandDispatcher::none ? 0 : 1) << id;
        EXPECT_EQ(through_script, d == CommandDispatcher::script ? 1 : 0) << id;
        EXPECT_EQ(through_hero, d == CommandDispatcher::hero ? 1 : 0) << id;
        if (through_game) reached[d] += 1;
    }
    EXPECT_EQ(reached[CommandDispatcher::game], 85);
    EXPECT_EQ(reached[CommandDispatcher::script], 420);
    EXPECT_EQ(reached[CommandDispatcher::hero], 30);
    for (int32_t id : {14, 36, 149, 156, 471, 484, 485, 486, -1, 543})
        EXPECT_EQ(command_dispatcher(id), CommandDispatcher::none) << id;
}

TEST_F(CommandTable, AnIdWithoutHandlerYieldsZeroAndChangesNothing) {
    script_command_result = 5;
    game_command_dispatch(14);
    EXPECT_EQ(script_command_result, 0);
    script_command_result = 5;
    game_command_dispatch(kLastScriptCommand + 1);
    EXPECT_EQ(script_command_result, 0);
}

// A family entry under a wrong id would run the wrong command: the name it
// registers must be the command's built-in name wherever there is one.
TEST_F(CommandTable, FamilyNamesMatchTheBuiltInNames) {
    int entries = 0;
    for (int32_t id = 0; id <= kLastScriptCommand; ++id) {
        const ScriptCommandEntry e = script_command_entry(id);
        if (!e.handler) continue;
        entries += 1;
        ASSERT_NE(e.name, nullptr) << id;
        const std::string builtin = builtin_command_name(id);
        if (!builtin.empty()) {
            EXPECT_EQ(builtin, e.name) << id;
        }
        EXPECT_GE(e.argc, 0) << id;
        EXPECT_LE(e.argc, kMaxScriptArgs) << id;
    }
    EXPECT_GT(entries, 0);
}

TEST_F(CommandTable, AFamilyEntryNoDispatcherOwnsIsLeftOut) {
    const ScriptCommandEntry family[] = {{14, probe, 0, "stray"}, {543, probe, 0, "stray"}};
    register_command_family(family);
    EXPECT_EQ(script_command_handler(14), nullptr);
    EXPECT_EQ(script_command_handler(543), nullptr);
    EXPECT_NE(read_log().find("no dispatcher owns command 14"), std::string::npos);
}

}  // namespace
