// inputrecording.cpp - recorded keyboard input replayed tick by tick, as the
// keyboard reads it in place of the keys. Input: the recording.
#include "presentation/inputrecording.h"
#include "presentation/keyboard.h"
#include "presentation/textinput.h"
#include "support/fuzzharness.h"

namespace {

constexpr int kTicksReplayed = 600;  // a recording with nothing for that long is waited on no further

}  // namespace

FUZZ_TARGET(data, size) {
    const std::string path = fuzz_write_file(fuzz_scratch_folder() + "keys.rec",
                                             std::string_view(reinterpret_cast<const char*>(data), size));
    reset_input_recording();
    start_replaying_input(path);
    for (int tick = 0; tick < kTicksReplayed && replaying_input(); ++tick) replay_input_tick();
    reset_input_recording();
}

FUZZ_SEEDS(seeds) {
    // Recorded by the recorder itself: a few keys down and up, and typed text.
    const std::string path = fuzz_scratch_folder() + "seed.rec";
    reset_input_recording();
    start_recording_input(path);
    int32_t* keys = key_states();
    const int script[][2] = {{30, 1}, {30, 0}, {57, 3}, {28, 1}, {57, 0}, {28, 0}};
    for (int tick = 0; tick < 12; ++tick) {
        if (tick % 2 == 0) {
            const auto& step = script[tick / 2];
            keys[step[0]] = step[1];
        }
        set_inputtext(tick == 5 ? "hi!" : "");
        record_input_tick();
    }
    stop_recording_input();
    for (int s = 0; s < 128; ++s) keys[s] = 0;
    set_inputtext("");
    reset_input_recording();
    seeds.add("recorded", fuzz_read_file(path));
    fuzz_reset();
}
