// fieldstate.h - a fixture for the field's shared state: the party, tags,
// timers, script strings and play flags cleared around each test, the
// stand-ins' record emptied, and the script hooks recording the triggers
// the field queues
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

void reset_field_state();

class FieldTest : public TestGameTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
