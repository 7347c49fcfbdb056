// recordedinput.h - input recordings of our own for whole runs of the
// player: a list of (tick, keys held) steps written in the form the player
// replays with "-replayinput" ("TORVANELkeys", version 4), so that a test
// drives the program as a player at the keyboard would
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// From tick on (the replay's ticks count the player's key reads from 0),
// exactly these scancodes are held, until the next step. A key that the
// step before did not hold is newly pressed in this tick; to press a key
// twice, a step in between must let it go.
struct HeldKeysStep {
    int32_t tick;
    std::vector<int> keys;
};

// The recording's bytes: the header with the seed, then a record for every
// tick from 0 in which a key changes or is held, each with the tick length
// given (ms). Steps must come in rising tick order; the last one should let
// every key go.
std::string input_recording_bytes(const std::vector<HeldKeysStep>& steps, double seed = 1.0, int tick_ms = 55);
void write_input_recording(const std::string& path, const std::vector<HeldKeysStep>& steps, double seed = 1.0,
                           int tick_ms = 55);

// Steps written as a course of actions, each starting where the last one
// ended: wait(n) holds nothing for n ticks, press(key) holds a key for one
// tick then lets it go for one, hold(key, n) holds it n ticks then lets go.
class InputScript {
public:
    InputScript& wait(int32_t ticks);
    InputScript& press(int key);
    InputScript& hold(int key, int32_t ticks);
    int32_t now() const { return tick_; }
    // The steps, ending with every key let go.
    std::vector<HeldKeysStep> steps() const;

private:
    std::vector<HeldKeysStep> steps_;
    int32_t tick_ = 0;
};
