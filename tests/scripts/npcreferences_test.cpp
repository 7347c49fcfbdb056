// npcreferences_test.cpp - NPC references and definition ids resolved
// quietly and strictly, with the messages that name the command
#include "scripts/npcreferences.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"
#include "support/npcscriptfixture.h"

namespace {

// Numbers for two test-only commands. They turn up in the expected messages as cmd600 and cmd601,
// because the strict lookups name the running command. The level each passes, 5 or 4, appears in
// the brackets after Scripterr.
constexpr int kStrictProbe = 600;    // get_valid_npc(a, 5) into global 1
constexpr int kDefinitionProbe = 601;  // get_valid_npc_id(a, 4) into global 1

class NPCReferences : public NPCScriptTest {
protected:
    void SetUp() override {
        NPCScriptTest::SetUp();
        // The lookup has to run inside a command for its message to name one, so the answer is
        // handed back through global 1.
        register_script_command(kStrictProbe, [] { globals[1] = get_valid_npc(script_args[0], 5); });
        register_script_command(kDefinitionProbe, [] { globals[1] = get_valid_npc_id(script_args[0], 4); });
    }
    // Runs the probe on the reference; its answer, and what it logged.
    int32_t probe(int id, int32_t ref, std::string& logged) {
        // The log grows through the whole test, so its length before the call marks where this
        // probe's own messages start.
        const size_t before = read_log().size();
        run_fresh("do(cmd" + std::to_string(id) + "(" + std::to_string(ref) + "))");
        logged = read_log().substr(before);
        return globals[1];
    }
};

TEST_F(NPCReferences, QuietResolution) {
    // With every slot empty, -1 still resolves to slot 0. Quiet resolution checks only that a
    // negative reference is in range, not that anything stands there.
    clear_npcs();
    EXPECT_EQ(resolve_npc_reference(-1), 0) << "a reference names its slot, used or not";
    place_npcs();
    struct Case {
        int32_t ref, copy, slot;
    };
    // Slot 299 is the last, so -300 resolves and -301 does not. A definition id skips hidden
    // instances, and a negative copy number finds nothing.
    const Case cases[] = {
        {-300, 0, 299}, {-301, 0, -1}, {INT_MIN, 0, -1},
        {0, 0, 0},      {0, 1, 2},     {0, 2, -1},          // definition 0's copies are slots 0 and 2
        {2, 0, -1},                                         // its only copy is hidden
        {3, 0, -1},     {INT_MAX, 0, -1},                   // no such definitions
        {1, -1, -1},    {1, INT_MIN, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve_npc_reference(c.ref, c.copy), c.slot) << c.ref << " copy " << c.copy;
    EXPECT_EQ(read_log(), "");
}

TEST_F(NPCReferences, StrictReferencesReportWhatTheyCannotName) {
    // Empties slot 0, so that -1, which the quiet lookup accepts, is refused here.
    npc[0].id = 0;
    struct Case {
        int32_t ref, slot;
        const char* logged;
    };
    // The wording depends on the sign: a negative number is reported as a reference, any other as
    // an ID without NPCs. Definition 2 fails because its only copy is hidden, yet -4 reaches that
    // same copy by slot.
    const Case cases[] = {
        {-2, 1, ""},
        {-4, 3, ""},  // a hidden instance is still there
        {-1, -1, "Scripterr(5): cmd600: invalid npc reference -1 (maybe the NPC was deleted?)\r\n"},
        {-301, -1, "Scripterr(5): cmd600: invalid npc reference -301 (maybe the NPC was deleted?)\r\n"},
        {INT_MIN, -1, "Scripterr(5): cmd600: invalid npc reference -2147483648 (maybe the NPC was deleted?)\r\n"},
        {1, 1, ""},
        {2, -1, "Scripterr(5): cmd600: invalid npc reference; no NPCs of ID 2 exist\r\n"},
        {INT_MAX, -1, "Scripterr(5): cmd600: invalid npc reference; no NPCs of ID 2147483647 exist\r\n"},
    };
    for (const Case& c : cases) {
        std::string logged;
        EXPECT_EQ(probe(kStrictProbe, c.ref, logged), c.slot) << c.ref;
        EXPECT_EQ(logged, c.logged) << c.ref;
    }
}

TEST_F(NPCReferences, DefinitionIds) {
    // Slot 9 is reference -10, and id -9 would be definition 8. That gives the last case its own
    // message, quoting the raw id.
    npc[9].id = -9;  // hidden, of a definition the map does not have
    struct Case {
        int32_t ref, def;
        const char* logged;
    };
    // A definition number needs no visible copy, so 2 passes although its only instance is hidden.
    // References outside the slots get the short message; -9 names a real but empty slot, so its
    // message adds that the NPC may have been deleted.
    const Case cases[] = {
        {2, 2, ""},
        {-4, 2, ""},  // hidden instances name their definition
        {3, -1, "Scripterr(4): cmd601: invalid NPC ID 3\r\n"},
        {-301, -1, "Scripterr(4): cmd601: invalid NPC reference -301\r\n"},
        {INT_MIN, -1, "Scripterr(4): cmd601: invalid NPC reference -2147483648\r\n"},
        {-9, -1, "Scripterr(4): cmd601: invalid NPC reference -9 (maybe the NPC was deleted?)\r\n"},
        {-10, -1,
         "Scripterr(4): cmd601: NPC reference -10 is for a disabled NPC with invalid ID -9 (the map must be "
         "incompletely loaded)\r\n"},
    };
    for (const Case& c : cases) {
        std::string logged;
        EXPECT_EQ(probe(kDefinitionProbe, c.ref, logged), c.def) << c.ref;
        EXPECT_EQ(logged, c.logged) << c.ref;
    }
}

}  // namespace
