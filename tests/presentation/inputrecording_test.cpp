// inputrecording_test.cpp - recording keys and typed text with the random
// seed, replaying a recording in place of the keyboard, and bad recordings.
#include "presentation/inputrecording.h"

#include <cstring>

#include <gtest/gtest.h>

#include "foundation/randomgen.h"
#include "presentation/keyboard.h"
#include "presentation/textinput.h"
#include "support/inputfixture.h"

namespace {

// Records key changes, typed text and the random seed through the input code, then checks the file
// byte by byte and replays it in place of the keyboard. The helpers build the same format by hand,
// a header followed by tick records, so tests can compare a real recording or feed in a damaged,
// late or incomplete one. Time moves only by tick calls, which number the records from 0 after a
// recording or replay starts. Recording and replay exclude each other, and both keep the random
// seed they started with.
constexpr int kA = 30;
constexpr int kB = 48;

std::string int32_bytes(int32_t v) {
    std::string out;
    // The low byte comes first, so 4 becomes 04 00 00 00. The unsigned cast keeps the shift well
    // defined for negative numbers.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return out;
}

std::string header(int32_t version = 4, double seed = 99.0) {
    // The header is 24 bytes: 12 of magic text, 4 of version and 8 holding the seed as a raw
    // double. Other tests rely on that size when they cut or skip it.
    std::string out = "TORVANELkeys" + int32_bytes(version);
    char bytes[8];
    std::memcpy(bytes, &seed, 8);
    return out.append(bytes, 8);
}

// One tick record: pairs of {scancode, state}, then the text.
std::string record(int32_t tick, int length, std::vector<std::pair<int, int>> keys, const std::string& text = "") {
    std::string out = int32_bytes(tick);
    out += static_cast<char>(length);
    // The key count is a single byte, which is how a damaged file can claim 129 keys with 0x81.
    out += static_cast<char>(keys.size());
    for (auto [s, v] : keys) {
        out += static_cast<char>(s);
        out += static_cast<char>(v);
    }
    // The text length is written even when it is 0, so a record with no keys and no text takes 4 +
    // 1 + 1 + 1 = 7 bytes.
    out += static_cast<char>(text.size());
    return out + text;
}

class InputRecordingTest : public InputTest {
protected:
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
    std::string path(const std::string& name) const { return tmp.file(name); }
    // A replayed tick; what keyval says of the key.
    static int32_t replayed(int scancode) {
        tick();
        return keyval(scancode);
    }
};

TEST_F(InputRecordingTest, PressHoldReleaseRecordsFourTicksAndReplaysExactly) {
    std::string file = path("keys.tvn");
    tick();  // the tick before recording starts sets the tick clock
    // Recording takes its seed from the clock, so the time is read just before the start, with no
    // tick between, to know what the header must hold.
    double seed = fake_clock_now();
    start_recording_input(file);
    ASSERT_TRUE(recording_input());
    std::vector<int32_t> recorded_keys;
    std::vector<uint32_t> recorded_draws;
    testgfx_press_key(kA);
    for (int t = 0; t < 4; ++t) {
        // The release comes before the fourth tick, giving a press, two held ticks and a release.
        if (t == 3) testgfx_release_key(kA);
        tick();
        recorded_keys.push_back(keyval(kA));
        recorded_draws.push_back(rand_word());
    }
    stop_recording_input();
    EXPECT_TRUE(logged("Recording keyboard input to: \"" + file + "\""));
    EXPECT_TRUE(logged("STOP recording input"));

    // Only keys whose state changed are listed. Key 30 (0x1E) goes to 7 on tick 0, to 1 on tick 1
    // and to 0 on tick 3. Tick 2 changes nothing but still gets a 7-byte record, as the key is
    // down. 0x37 is the tick length of 55, and the total is 24 + 9 + 9 + 7 + 9 = 58 bytes.
    const std::string expected = header(4, seed) + std::string("\x00\x00\x00\x00\x37\x01\x1E\x07\x00", 9) +
                                 std::string("\x01\x00\x00\x00\x37\x01\x1E\x01\x00", 9) +
                                 std::string("\x02\x00\x00\x00\x37\x00\x00", 7) +
                                 std::string("\x03\x00\x00\x00\x37\x01\x1E\x00\x00", 9);
    std::string bytes = read_test_file(file);
    EXPECT_EQ(bytes.size(), 58u);
    EXPECT_EQ(bytes, expected);

    // The replay ignores the keyboard and draws the same numbers.
    clear_input_state();
    // A different seed is set first, so matching draws can come only from the seed stored in the
    // file.
    seed_mersenne_twister(1);
    start_replaying_input(file);
    ASSERT_TRUE(replaying_input());
    // This key stays down through the whole replay. It must read 0 until the replay ends, and its
    // later state shows that the real keyboard is being read again.
    testgfx_press_key(kB);
    std::vector<int32_t> replayed_keys;
    std::vector<uint32_t> replayed_draws;
    for (int t = 0; t < 4; ++t) {
        advance_fake_clock(0.3);  // wall time is not the recording's
        replayed_keys.push_back(replayed(kA));
        EXPECT_EQ(key_tick_length(), 55);
        EXPECT_EQ(keyval(kB), 0);
        replayed_draws.push_back(rand_word());
    }
    EXPECT_EQ(replayed_keys, recorded_keys);
    EXPECT_EQ(replayed_draws, recorded_draws);
    EXPECT_TRUE(logged("Replaying keyboard input from: \"" + file + "\""));

    // The four records are used up, so the fifth tick meets the end of the file and stops the
    // replay.
    tick();
    EXPECT_FALSE(replaying_input());
    EXPECT_TRUE(logged("The end of the input playback file was reached."));
    EXPECT_TRUE(logged("STOP replaying input"));
    tick();
    EXPECT_GT(keyval(kB), 0) << "the keyboard is back";
}

TEST_F(InputRecordingTest, NothingPressedWritesOnlyTheHeader) {
    std::string file = path("empty.tvn");
    start_recording_input(file);
    // Ticks with no key down and no typed text leave no record, so only the 24 header bytes
    // remain.
    for (int t = 0; t < 5; ++t) tick();
    stop_recording_input();
    EXPECT_EQ(read_test_file(file).size(), 24u);
}

TEST_F(InputRecordingTest, TypedTextIsRecordedAndReplayed) {
    std::string file = path("text.tvn");
    start_recording_input(file);
    // This first tick has nothing to record, so the text typed before the next one is stored under
    // tick 1.
    tick(55, true);
    backend().pending_text = u"hi";
    tick(55, true);
    stop_recording_input();
    EXPECT_EQ(read_test_file(file).substr(24), record(1, 55, {}, "hi"));

    start_replaying_input(file);
    // Text typed at the real keyboard must not leak into the replay: tick 0 gives nothing and tick
    // 1 gives the recorded text.
    backend().pending_text = u"no";
    tick(55, true);
    EXPECT_EQ(getinputtext(), "");
    tick(55, true);
    EXPECT_EQ(getinputtext(), "hi");
    tick(55, true);  // the end of the file: nothing typed twice
    EXPECT_FALSE(replaying_input());
    EXPECT_EQ(getinputtext(), "");
}

TEST_F(InputRecordingTest, RecordingReplacesAnOldFile) {
    std::string file = path("old.tvn");
    // The old text is longer than 24 bytes, so any of it left behind would show in the file size.
    write_test_file(file, "old contents that are longer than a header");
    start_recording_input(file);
    stop_recording_input();
    EXPECT_EQ(read_test_file(file).size(), 24u);
    EXPECT_TRUE(logged("Replacing the input recording that already existed at \"" + file + "\""));
}

TEST_F(InputRecordingTest, BadRecordingsStopTheReplayAndGiveTheKeyboardBack) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // A good record of 9 bytes to cut up: tick number in bytes 0 to 3, length at 4, key count at
    // 5, one pair at 6 and 7, text length at 8. Keeping 7 bytes loses the key's state, and keeping
    // 8 loses the text length.
    const std::string ok = record(0, 55, {{kA, 1}});
    const Case cases[] = {
        {"magic", "TORVANELkeyZ" + header().substr(12), "No TORVANELkeys header in \""},
        {"short file", "TORV", "No TORVANELkeys header in \""},
        {"no seed", header().substr(0, 20), "No TORVANELkeys header in \""},
        {"version", header(3), "Unknown tvnkey version code 3 in \""},
        {"too many keys", header() + ok.substr(0, 5) + "\x81", "input replay tick 0 has invalid number of keypresses 129"},
        {"scancode", header() + record(0, 55, {{kA, 1}, {200, 1}}), "input replay tick 0 has invalid scancode 200"},
        {"cut in the pairs", header() + ok.substr(0, 7), "input replay tick 0 is cut short"},
        {"cut before the text", header() + ok.substr(0, ok.size() - 1), "input replay tick 0 is cut short"},
        {"cut text", header() + record(0, 55, {}, "abc").substr(0, 9), "input replay tick 0 is cut short"},
        {"cut tick number", header() + ok.substr(0, 2), "input replay is cut short in the tick number read for tick 0"},
    };
    for (const Case& c : cases) {
        std::string file = path(std::string(c.name) + ".tvn");
        write_test_file(file, c.bytes);
        reset_input_recording();  // each file replayed as the run's first
        clear_input_state();
        start_replaying_input(file);
        // A bad header can end the replay inside the start call, so a tick runs only if it is
        // still going. Faults in a record must have ended it by the close of that tick.
        if (replaying_input()) tick();
        EXPECT_FALSE(replaying_input()) << c.name;
        std::string log = read_log();
        size_t at = log.find(c.message);
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << log;
        // The search starts at the error message, so the stop has to be logged after it.
        EXPECT_NE(log.find("STOP replaying input", at), std::string::npos) << c.name;
        testgfx_press_key(kB);
        tick();
        EXPECT_GT(keyval(kB), 1) << c.name;
        // The key is let go and a tick run, so the next file starts with the keyboard at rest.
        testgfx_release_key(kB);
        tick();
    }
}

TEST_F(InputRecordingTest, LateRecordIsAppliedAndLogged) {
    std::string file = path("late.tvn");
    // The second record also names tick 0, so it is one tick late (0 - 1 = -1) when tick 1 reads
    // it, yet its release of the key still takes effect.
    write_test_file(file, header() + record(0, 40, {{kA, 7}}) + record(0, 41, {{kA, 0}}) + record(5, 42, {}));
    start_replaying_input(file);
    EXPECT_GT(replayed(kA), 1);
    EXPECT_EQ(replayed(kA), 0);
    EXPECT_TRUE(logged("input replay late for tick 0 (-1)"));
    EXPECT_EQ(key_tick_length(), 1) << "tick 1 itself has no record";
    // Tick 1 has no record of its own, but the late one has already let the key go, so there is no
    // held key to complain about.
    EXPECT_FALSE(logged("bad recorded key input"));
    for (int t = 2; t <= 5; ++t) tick();
    EXPECT_EQ(key_tick_length(), 42);
    // The last record was used on tick 5, and the end of the file is only noticed by a later tick.
    EXPECT_TRUE(replaying_input());
}

TEST_F(InputRecordingTest, MissingTickWithAKeyDownIsLogged) {
    std::string file = path("gap.tvn");
    // Tick 1 is left out while the key is down. Since held keys make a recording write every tick,
    // such a gap means the file is damaged. The replay logs it, keeps the key down with a tick
    // length of 1, and goes on to the release at tick 2.
    write_test_file(file, header() + record(0, 55, {{kA, 1}}) + record(2, 55, {{kA, 0}}));
    start_replaying_input(file);
    EXPECT_EQ(replayed(kA), 1);
    EXPECT_EQ(replayed(kA), 1) << "the keys stay as they were";
    EXPECT_EQ(key_tick_length(), 1);
    EXPECT_TRUE(logged("bad recorded key input: key 30 is down, but expected tick 1 is missing"));
    EXPECT_EQ(replayed(kA), 0);
}

TEST_F(InputRecordingTest, SeedRandomOnlyOutsideRecordingAndReplay) {
    seed_random(42.0);
    EXPECT_TRUE(logged("mersenne_twister seed=42"));
    uint32_t first = rand_word();
    seed_mersenne_twister(42.0);
    EXPECT_EQ(rand_word(), first);

    std::string file = path("seed.tvn");
    double seed = fake_clock_now();
    start_recording_input(file);
    // This call must change nothing: the next draw has to be the first number of the recording's
    // own seed, which reseeding by hand then confirms.
    seed_random(7.0);
    uint32_t recorded = rand_word();
    seed_mersenne_twister(seed);
    EXPECT_EQ(rand_word(), recorded);
    stop_recording_input();

    start_replaying_input(file);
    // The replay ignores the call too, so the first draw matches the one made while recording.
    seed_random(7.0);
    EXPECT_EQ(rand_word(), recorded);
    EXPECT_FALSE(logged("mersenne_twister seed=7"));
}

TEST_F(InputRecordingTest, RecordingAndReplayExcludeEachOther) {
    std::string file = path("one.tvn");
    start_recording_input(file);
    start_replaying_input(file);
    EXPECT_TRUE(logged("Can't replay input because already recording input!"));
    EXPECT_FALSE(replaying_input());
    stop_recording_input();

    // A recording with only a header can still be replayed, and the replay stays active here
    // because no tick has run to find the end.
    start_replaying_input(file);
    start_recording_input(path("two.tvn"));
    EXPECT_TRUE(logged("Can't record input because already replaying input!"));
    EXPECT_FALSE(recording_input());
    // The refusal must come before the file is opened, or an empty one would be left on disk.
    EXPECT_FALSE(test_file_exists(path("two.tvn")));
}

}  // namespace
