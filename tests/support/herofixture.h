// herofixture.h - script tests on the party: a game with two hero
// definitions (spell lists with learn levels, hand points, eight elements)
// and three items (equip bits and places), the field's shared state cleared
// around each test as a FieldTest does, and the scripts run as a ScriptTest
// runs them
#pragma once
#include <cstdint>
#include <string>

#include "support/scriptfixture.h"
#include "support/testgamewriter.h"

class HeroScriptTest : public ScriptTest {
public:
    // The definitions: hero 0 "Brannoc" and hero 1 "Sefa"; items 0 the
    // sword (weapon, HP + 7, both heroes), 1 the helm (place 2, hero 1
    // only), 2 the ring (place 5, hero 0 only). Both heroes carry the sword.
    static constexpr int32_t kSword = 0, kHelm = 1, kRing = 2;
    static constexpr int32_t kSwordHP = 7;
    static constexpr int32_t kBrannocAliveTag = 10;

protected:
    void SetUp() override;
    void TearDown() override;

    // The value of one command expression, run as a script of its own.
    int32_t eval(const std::string& expression);
    // Runs the expressions in a script of their own.
    void exec(const std::string& statements);
    // The script error lines the debug log gained since the last call.
    std::string new_log();

    TestGame game;
    size_t log_seen = 0;
};
