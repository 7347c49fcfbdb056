// inputrecording.cpp
#include "presentation/inputrecording.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/hirestimer.h"
#include "foundation/randomgen.h"
#include "presentation/keyboard.h"
#include "presentation/textinput.h"

namespace {

// Writes key changes and typed text tick by tick to a file and plays such a file back into the
// same key table. Both directions start from the same random seed and from all keys up, since
// records hold only differences from the state before. Quiet ticks leave no record, so the stored
// tick numbers tell the replay when each record is due. A record read ahead of its time waits in
// pending_tick until the tick counter reaches it. Recording and replaying exclude each other, and
// a failed write or a bad record ends the one that is running.
constexpr char kMagic[] = "TORVANELkeys";
constexpr int kMagicLength = 12;
constexpr int32_t kVersion = 4;
constexpr int kMaxKeyChanges = 128;

File* record_file = nullptr;
File* replay_file = nullptr;
bool recording = false;
bool replaying = false;
std::string replay_name;
// Counted from the first tick of the run's recording or replay; never reset.
int32_t record_tick = -1;
int32_t replay_tick = -1;
// The key states as the file has them so far; a key is written only when its low byte differs from
// this.
std::array<uint8_t, kScancodes> last_written{};
int32_t pending_tick = -1;  // read, not yet applied; -1: none

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::string double_text(double value) {
    // to_chars gives the shortest text that reads back as the same double, whatever the locale, so
    // a logged seed can be reused exactly.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

void put_int32(std::string& out, int32_t v) {
    // Shifting the unsigned copy keeps the byte order fixed and negative values well defined: 300
    // becomes the bytes 2C 01 00 00.
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

int32_t get_int32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A short read counts as failure. Zero bytes succeed without touching the file, which covers
// records with no key changes or no text.
bool read_exact(void* buf, int64_t n) { return n == 0 || file_read(replay_file, buf, n) == n; }

bool replay_at_end() {
    int64_t length = file_length(replay_file);
    // A file whose length can't be had counts as ended, so the replay stops instead of reading on.
    return length < 0 || file_tell(replay_file) >= length;
}

void cut_record(int32_t tick) {
    stop_replaying_input("input replay tick " + std::to_string(tick) + " is cut short", 2);
}

// Reads the rest of the pending record into the keys, the tick length and
// the text; false when the replay stopped on a bad record.
bool apply_pending_record() {
    uint8_t head[2];
    if (!read_exact(head, 2)) {
        cut_record(pending_tick);
        return false;
    }
    // Takes effect before the rest of the record is checked, as do the key changes below that
    // precede a bad scancode; a failure later in the record doesn't undo them.
    set_key_tick_length(head[0]);
    int n = head[1];
    // Checked before the read because the pairs buffer holds 256 bytes, while a count byte of 255
    // would ask for 510.
    if (n > kMaxKeyChanges) {
        stop_replaying_input("input replay tick " + std::to_string(pending_tick) +
                                 " has invalid number of keypresses " + std::to_string(n),
                             2);
        return false;
    }
    std::array<uint8_t, 2 * kMaxKeyChanges> pairs{};
    if (!read_exact(pairs.data(), 2 * n)) {
        cut_record(pending_tick);
        return false;
    }
    int32_t* keys = key_states();
    for (int i = 0; i < n; ++i) {
        int scancode = pairs[static_cast<size_t>(2 * i)];
        // A scancode past the key table would write outside it.
        if (scancode >= kScancodes) {
            stop_replaying_input("input replay tick " + std::to_string(pending_tick) + " has invalid scancode " +
                                     std::to_string(scancode),
                                 2);
            return false;
        }
        // The state byte replaces the whole word, and keys not listed keep their state, which is
        // why skipping a record would leave keys wrong from then on.
        keys[scancode] = pairs[static_cast<size_t>(2 * i + 1)];
    }
    uint8_t length = 0;
    std::string text;
    bool ok = read_exact(&length, 1);
    if (ok) {
        // Sized from the length byte first, so at most 255 bytes are read straight into the
        // string.
        text.resize(length);
        ok = read_exact(text.data(), length);
    }
    if (!ok) {
        cut_record(pending_tick);
        return false;
    }
    set_inputtext(text);
    return true;
}

}  // namespace

bool recording_input() { return recording; }
bool replaying_input() { return replaying; }

void start_recording_input(const std::string& filename) {
    if (replaying) {
        debug("Can't record input because already replaying input!");
        return;
    }
    if (recording) stop_recording_input();
    std::error_code ec;
    if (std::filesystem::exists(filename, ec)) {
        debug("Replacing the input recording that already existed at " + quoted(filename));
        std::filesystem::remove(filename, ec);
    }
    // The file stays in the local f until its header is written; only then do record_file and
    // recording change, so a failure here leaves no half-started recording.
    File* f = open_file(filename, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!f) {
        debug("Couldn't create the input recording " + quoted(filename) + ": " + std::strerror(errno));
        return;
    }
    // This seed goes into the file and into the generator below, so a replay that reads it back
    // draws the same random numbers.
    double seed = timer_now();
    // The length is given explicitly to leave out the terminating 0. The header comes to 12 + 4 +
    // 8 = 24 bytes.
    std::string header(kMagic, kMagicLength);
    put_int32(header, kVersion);
    char seed_bytes[8];
    std::memcpy(seed_bytes, &seed, 8);  // IEEE 754, little-endian on every target we build for
    header.append(seed_bytes, 8);
    if (file_write(f, header.data(), static_cast<int64_t>(header.size())) != static_cast<int64_t>(header.size())) {
        debug("Couldn't write the input recording " + quoted(filename) + ": " + std::strerror(errno));
        close_file(f);
        return;
    }
    seed_mersenne_twister(seed);
    record_file = f;
    recording = true;
    debug_info("Recording keyboard input to: " + quoted(filename));
    // Keys already held now differ from 0 and so appear in the first record, matching a replay's
    // start with all keys up.
    last_written.fill(0);
}

void stop_recording_input() {
    if (!recording) return;
    close_file(record_file);
    record_file = nullptr;
    recording = false;
    debug_info("STOP recording input");
}

void start_replaying_input(const std::string& filename) {
    if (recording) {
        debug("Can't replay input because already recording input!");
        return;
    }
    if (replaying) stop_replaying_input();
    replay_file = open_file(filename, ACCESS_READ);
    if (!replay_file) {
        debug("Couldn't open the input recording " + quoted(filename) + ": " + std::strerror(errno));
        return;
    }
    // Set before the header is checked, because stop_replaying_input closes the file only while
    // replaying is true; the failure paths below rely on it.
    replaying = true;
    replay_name = filename;
    char magic[kMagicLength];
    if (!read_exact(magic, kMagicLength) || std::memcmp(magic, kMagic, kMagicLength) != 0) {
        stop_replaying_input("No TORVANELkeys header in " + quoted(filename), 2);
        return;
    }
    uint8_t version_bytes[4];
    // A file that ends inside the version reports -1, which never equals 4 and so takes the same
    // way out.
    int32_t version = read_exact(version_bytes, 4) ? get_int32(version_bytes) : -1;
    if (version != kVersion) {
        stop_replaying_input("Unknown tvnkey version code " + std::to_string(version) + " in " + quoted(filename) +
                                 ". Only know how to understand version 4",
                             2);
        return;
    }
    double seed = 0.0;
    if (!read_exact(&seed, 8)) {
        stop_replaying_input("No TORVANELkeys header in " + quoted(filename), 2);
        return;
    }
    seed_mersenne_twister(seed);
    debug_info("Replaying keyboard input from: " + quoted(filename));
    pending_tick = -1;
    int32_t* keys = key_states();
    // The records are changes from an all-up keyboard, so a key held from before would otherwise
    // stay down until a record released it.
    for (int s = 0; s < kScancodes; ++s) keys[s] = 0;
}

void stop_replaying_input(const std::string& message, int level) {
    auto log = [level](const std::string& text) {
        if (level > 1)
            debug(text);
        else
            debug_info(text);
    };
    // Logged even when no replay is running; only the closing below depends on that.
    if (!message.empty()) log(message);
    if (!replaying) return;
    close_file(replay_file);
    replay_file = nullptr;
    replaying = false;
    log("STOP replaying input");
}

void record_input_tick() {
    if (!recording) return;
    // Counted before the quiet-tick test, so a skipped tick still uses up a number: records 5 and
    // 9 mean that ticks 6 to 8 were quiet.
    ++record_tick;
    const int32_t* keys = key_states();
    std::string pairs;
    bool any_down = false;
    int changes = 0;
    for (int s = 0; s < kScancodes; ++s) {
        // Only the low byte of a key's state is compared and stored; higher bits are not recorded.
        uint8_t state = static_cast<uint8_t>(keys[s] & 0xFF);
        if (state != 0) any_down = true;
        if (state != last_written[static_cast<size_t>(s)]) {
            pairs += static_cast<char>(s);
            pairs += static_cast<char>(state);
            last_written[static_cast<size_t>(s)] = state;
            ++changes;
        }
    }
    const std::string& text = current_inputtext();
    // A key held without change still gets a record, with zero changes and, without text, 7 bytes
    // long. A missing record therefore means that all keys were up, which the replay checks.
    if (!changes && !any_down && text.empty()) return;
    std::string rec;
    put_int32(rec, record_tick);
    rec += static_cast<char>(key_tick_length());
    rec += static_cast<char>(changes);
    rec += pairs;
    // The length is one byte; typed text never comes near it in one tick.
    size_t length = text.size() & 0xFF;
    rec += static_cast<char>(length);
    rec.append(text, 0, length);
    // last_written has already moved on, so a lost record could not be made up by later ones; the
    // recording ends instead.
    if (file_write(record_file, rec.data(), static_cast<int64_t>(rec.size())) != static_cast<int64_t>(rec.size())) {
        debug("Couldn't write the input recording: " + std::string(std::strerror(errno)));
        stop_recording_input();
    }
}

void replay_input_tick() {
    if (!replaying) return;
    ++replay_tick;
    // Text is typed only by a record of this tick; a replay that stops here
    // must not type the last tick's text again.
    set_inputtext("");
    // Goes round once for each record due by now, and leaves when the current tick's record is
    // applied, the next one lies ahead, or the replay stops.
    for (;;) {
        if (pending_tick == -1) {
            // The end is noticed only when another record is wanted, so the last record in the
            // file keeps its effect for its own tick.
            if (replay_at_end()) {
                stop_replaying_input("The end of the input playback file was reached.", 1);
                return;
            }
            uint8_t tick_bytes[4];
            if (!read_exact(tick_bytes, 4)) {
                stop_replaying_input("input replay is cut short in the tick number read for tick " +
                                         std::to_string(replay_tick),
                                     2);
                return;
            }
            pending_tick = get_int32(tick_bytes);
        }
        // A late record is logged but still applied, because later ones build on its key changes.
        // At tick 10 a record for tick 8 logs "(-2)", is applied, and the loop goes on to the
        // next.
        if (pending_tick < replay_tick) {
            debug("input replay late for tick " + std::to_string(pending_tick) + " (" +
                  std::to_string(int64_t(pending_tick) - replay_tick) + ")");
        } else if (pending_tick > replay_tick) {
            // No record for this tick, so the recorder saw all keys up. A key that is down shows
            // that the replay has drifted; only the first is logged, and the replay continues.
            const int32_t* keys = key_states();
            for (int s = 0; s < kScancodes; ++s) {
                if (keys[s] != 0) {
                    debug("bad recorded key input: key " + std::to_string(s) + " is down, but expected tick " +
                          std::to_string(replay_tick) + " is missing");
                    break;
                }
            }
            // The tick length of a quiet tick isn't in the file, so 1 is used. pending_tick stays
            // set, and the next call compares it again without reading.
            set_key_tick_length(1);
            set_inputtext("");
            return;
        }
        // Kept aside because pending_tick is cleared before the comparison that decides whether
        // this was the current tick's record.
        int32_t applied = pending_tick;
        if (!apply_pending_record()) {
            pending_tick = -1;
            return;
        }
        pending_tick = -1;
        if (applied == replay_tick) return;
    }
}

void reset_input_recording() {
    // Both files are closed before the counters go back to -1, so the first tick of the next
    // recording or replay is number 0.
    stop_recording_input();
    stop_replaying_input();
    record_tick = -1;
    replay_tick = -1;
    pending_tick = -1;
    last_written.fill(0);
}

void seed_random(double seed) {
    // Reseeding here would break away from the seed in the file, and the replay would no longer
    // follow the recorded run.
    if (recording || replaying) return;
    seed_mersenne_twister(seed);
    debug_info("mersenne_twister seed=" + double_text(seed));
}
