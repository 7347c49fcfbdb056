// recordedinput.cpp
#include "support/recordedinput.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "support/testfiles.h"

namespace {

// Turns lists of held keys into the bytes of an input recording. InputScript gathers timed steps,
// steps() tidies them, and input_recording_bytes() walks the ticks one by one, comparing each
// key's state with the one before to decide what to write.
constexpr int kScancodes = 128;
// Key-state bits as the keyboard keeps them: held, new press, pressed this tick.
constexpr uint8_t kHeld = 1;
constexpr uint8_t kNewPress = 7;

void put_int32(std::string& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace

std::string input_recording_bytes(const std::vector<HeldKeysStep>& steps, double seed, int tick_ms) {
    std::string out = "TORVANELkeys";
    put_int32(out, 4);
    char seed_bytes[8];
    std::memcpy(seed_bytes, &seed, 8);
    out.append(seed_bytes, 8);
    if (steps.empty()) return out;

    std::array<uint8_t, kScancodes> last{};  // as the previous record left them
    std::array<bool, kScancodes> held_before{};
    size_t next = 0;
    std::array<bool, kScancodes> held{};
    // Ticks after the last step are not written, so a key still held there gets no release.
    for (int32_t tick = 0; tick <= steps.back().tick; ++tick) {
        // Steps are taken one at a time on an exact match, so one that is out of order or repeats
        // a tick would block all those after it.
        if (next < steps.size() && steps[next].tick == tick) {
            held.fill(false);
            for (int key : steps[next].keys)
                if (key >= 0 && key < kScancodes) held[size_t(key)] = true;
            ++next;
        }
        std::string pairs;
        bool any_held = false;
        for (int s = 0; s < kScancodes; ++s) {
            // A key held from tick 3 and let go at tick 5 has state 7 at tick 3, 1 at tick 4 and 0
            // at tick 5.
            const uint8_t state = held[size_t(s)] ? (held_before[size_t(s)] ? kHeld : kNewPress) : 0;
            any_held = any_held || state != 0;
            if (state != last[size_t(s)]) {
                pairs += static_cast<char>(s);
                pairs += static_cast<char>(state);
                last[size_t(s)] = state;
            }
        }
        held_before = held;
        // A tick with a key held but unchanged still gets a record, with a pair count of 0.
        if (pairs.empty() && !any_held) continue;
        put_int32(out, tick);
        // The tick length has one byte, so 300 is stored as 255.
        out += static_cast<char>(std::clamp(tick_ms, 0, 255));
        out += static_cast<char>(pairs.size() / 2);
        out += pairs;
        out += '\0';  // no typed text
    }
    return out;
}

void write_input_recording(const std::string& path, const std::vector<HeldKeysStep>& steps, double seed,
                           int tick_ms) {
    write_test_file(path, input_recording_bytes(steps, seed, tick_ms));
}

InputScript& InputScript::wait(int32_t ticks) {
    steps_.push_back({tick_, {}});
    tick_ += ticks;
    return *this;
}

InputScript& InputScript::press(int key) { return hold(key, 1); }

InputScript& InputScript::hold(int key, int32_t ticks) {
    steps_.push_back({tick_, {key}});
    tick_ += ticks;
    steps_.push_back({tick_, {}});
    // The spare tick lets the release be seen, so the same key can be newly pressed next. From
    // tick 0, press() holds at 0, lets go at 1 and leaves the next action to start at 2.
    tick_ += 1;
    return *this;
}

std::vector<HeldKeysStep> InputScript::steps() const {
    std::vector<HeldKeysStep> out;
    for (const HeldKeysStep& s : steps_) {
        // A later step at the same tick takes its place.
        if (!out.empty() && out.back().tick == s.tick)
            out.back() = s;
        else
            out.push_back(s);
    }
    // An empty script still yields one step with no keys, so the list is never empty.
    if (out.empty() || !out.back().keys.empty()) out.push_back({tick_, {}});
    return out;
}
