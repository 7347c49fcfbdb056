// fieldstate.h - a fixture for the field's shared state: the party, tags,
// timers, script strings and play flags cleared around each test, the
// stand-ins' record emptied, and the script hooks recording the triggers
// the field queues; the game's slice tree with the four hero walkabouts is
// made before each test and deleted after it, with the layers' tilesets
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/testgame.h"

struct RecordedTrigger {
    int32_t n;
    bool double_check;
    std::string kind;
    std::string reason;
    std::vector<std::pair<std::string, int32_t>> args;  // (name, value) by argument number
};

// Every trigger queued through the field's script hooks since the test began.
extern std::vector<RecordedTrigger> recorded_triggers;

// Everything cleared, then a fresh game slice tree with the hero walkabouts.
void reset_field_state();

class FieldTest : public TestGameTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
