// trmtomidi.cpp
#include "presentation/trmtomidi.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"

namespace {

using FmDefinition = std::array<uint8_t, kFmInstrumentBytes>;
using FmBank = std::array<FmDefinition, 128>;

// An FM instrument definition is the register image of one two-operator
// voice: modulator and carrier characteristics, levels, attack/decay,
// sustain/release, the two waveforms, then feedback and connection.
//
// First bank: entry p stands for General MIDI program p. The family
// (p / 8) sets the carrier's frequency multiple and the member (p % 8) the
// modulator's, and the modulator level steps with p, so no two entries match.
constexpr FmBank make_first_bank() {
    FmBank bank{};
    for (int p = 0; p < 128; ++p) {
        const int family = p >> 3, member = p & 7;
        bank[p] = FmDefinition{
            static_cast<uint8_t>(0x20 | (member + 1)),
            static_cast<uint8_t>(0x30 | ((family + 1) & 0x0F)),
            static_cast<uint8_t>(0x40 | ((p + 15) & 0x3F)),
            0x80, 0xF2, 0x72, 0x52, 0x73, 0x00, 0x00, 0x0E};
    }
    return bank;
}

// Program of each entry of the second bank.
constexpr std::array<uint8_t, 128> make_second_programs() {
    std::array<uint8_t, 128> programs{};
    const uint8_t first[8] = {1, 0, 1, 4, 5, 2, 4, 3};
    for (int i = 0; i < 128; ++i) programs[i] = i < 8 ? first[i] : static_cast<uint8_t>(i);
    return programs;
}

// Second bank: other voicings of the same programs. Entry i is the first
// bank's voice for its program with other waveforms (never both zero, so it
// differs from every first-bank entry) and i itself spread over the waveform
// and feedback bytes, so no two entries match.
constexpr FmBank make_second_bank(const FmBank& first, const std::array<uint8_t, 128>& programs) {
    FmBank bank{};
    for (int i = 0; i < 128; ++i) {
        bank[i] = first[programs[i]];
        bank[i][8] = static_cast<uint8_t>(1 + (i & 3));
        bank[i][9] = static_cast<uint8_t>((i >> 2) & 3);
        bank[i][10] = static_cast<uint8_t>(((i >> 4) << 4) | 0x0E);
    }
    return bank;
}

constexpr FmBank first_bank = make_first_bank();
constexpr std::array<uint8_t, 128> second_programs = make_second_programs();
constexpr FmBank second_bank = make_second_bank(first_bank, second_programs);

constexpr int kTicksPerQuarter = 37;
constexpr int kNoteVelocity = 96;
constexpr int kReleaseVelocity = 64;
constexpr int64_t kNone = -1;

void put_be32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void put_bytes(std::string& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out += static_cast<char>(b);
}

// Converter state: one per channel, plus the one return position.
struct ChannelState {
    int lastnote = 0;
    int64_t label = kNone;  // file position just after the channel's label
    int counter = -1;
};

// The track events of a song, from the command after the magic.
std::string convert_commands(const std::string& trm, const std::string& data) {
    std::string track;
    std::array<ChannelState, 16> channels{};
    int64_t returnpos = kNone;
    int64_t delay = 0;
    const int64_t size = static_cast<int64_t>(data.size());
    int64_t pos = 4;
    int64_t budget = kTrmCommandBudget;
    int64_t song_ticks = 0;
    std::string cut;  // why the song was cut, when it was

    auto byte_at = [&](int64_t at) { return static_cast<uint8_t>(data[static_cast<size_t>(at)]); };
    auto flush_delay = [&] {
        track += write_varlen(delay);
        delay = 0;
    };
    // The state after each jump: the commands ahead depend on nothing else,
    // so meeting one again means the song would repeat itself for ever.
    std::unordered_set<std::string> seen;
    auto state_is_new = [&] {
        std::string key;
        auto put = [&](int64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put(pos);
        put(returnpos);
        for (const ChannelState& ch : channels) {
            put(ch.label);
            put(ch.counter);
        }
        if (!seen.insert(key).second) {
            cut = " repeats itself for ever; the song was cut where it begins again";
            return false;
        }
        if (int64_t(seen.size()) > kTrmLoopStateLimit) {
            cut = " loops too often; the song was cut after " + std::to_string(kTrmLoopStateLimit) + " loop passes";
            return false;
        }
        return true;
    };

    put_bytes(track, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us per quarter note
    while (pos < size) {
        const int c = byte_at(pos++);
        if (pos == size) break;  // the file's last byte ends the song unread
        if (--budget < 0) {
            cut = " runs too long; the song was cut after " + std::to_string(kTrmCommandBudget) + " commands";
            break;
        }
        const int n = c & 15;
        ChannelState& ch = channels[n];
        if (c >= 128) {
            const int ticks = (c - 127) * 4;
            if (song_ticks + ticks > kTrmSongTimeBudget) {
                cut = " plays longer than " + std::to_string(kTrmSongTimeBudget / kTrmTicksPerSecond / 60) +
                      " minutes; the song was cut there";
                break;
            }
            song_ticks += ticks;
            delay += ticks;
        } else if (c < 16) {
            break;
        } else if (c < 32) {
            const int note = byte_at(pos++) & 0x7F;  // a data byte; bit 7 would make it a status byte
            flush_delay();
            put_bytes(track, {0x90 + n, note, kNoteVelocity});
            ch.lastnote = note;
        } else if (c < 48) {
            flush_delay();
            put_bytes(track, {0x80 + n, ch.lastnote, kReleaseVelocity});
        } else if (c < 64) {
            if (size - pos < kFmInstrumentBytes) break;  // cut short: the song ends here
            flush_delay();
            put_bytes(track, {0xC0 + n, midi_program_of(reinterpret_cast<const uint8_t*>(data.data() + pos))});
            pos += kFmInstrumentBytes;
        } else if (c < 80) {
            // ignored
        } else if (c < 96) {
            if (n == 0) {
                flush_delay();
                put_bytes(track, {0xB0, 0x6F, 0x7F});
            }
            ch.label = pos;
        } else if (c < 112) {
            const int count = byte_at(pos++);
            if (ch.label == kNone) continue;
            if (count == 255) {
                if (returnpos == kNone) {
                    returnpos = pos;
                    pos = ch.label;
                    if (!state_is_new()) break;
                }
            } else if (count < 254) {
                if (ch.counter == -1) ch.counter = count;
                if (ch.counter == 0) {
                    ch.counter = -1;
                } else {
                    --ch.counter;
                    pos = ch.label;
                    if (!state_is_new()) break;
                }
            }
        } else if (returnpos != kNone) {
            pos = returnpos;
            returnpos = kNone;
            if (!state_is_new()) break;
        }
    }
    if (!cut.empty()) debug("convert_trm_to_midi: " + trm + cut);
    flush_delay();
    put_bytes(track, {0xFF, 0x2F, 0x00});
    return track;
}

}  // namespace

std::string write_varlen(int64_t value) {
    uint32_t v = static_cast<uint32_t>(value < 0 ? 0 : value > 0x0FFFFFFF ? 0x0FFFFFFF : value);
    char groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<char>(v & 0x7F);
        v >>= 7;
    } while (v);
    std::string out;
    for (int i = count - 1; i >= 0; --i) out += static_cast<char>(groups[i] | (i ? 0x80 : 0));
    return out;
}

const uint8_t* fm_bank_entry(int bank, int index) {
    if (index < 0 || index >= 128) return nullptr;
    if (bank == 0) return first_bank[index].data();
    if (bank == 1) return second_bank[index].data();
    return nullptr;
}

int fm_bank_program(int index) { return index >= 0 && index < 128 ? second_programs[index] : 0; }

int midi_program_of(const uint8_t* definition) {
    for (int i = 0; i < 128; ++i)
        if (std::memcmp(first_bank[i].data(), definition, kFmInstrumentBytes) == 0) return i;
    for (int i = 0; i < 128; ++i)
        if (std::memcmp(second_bank[i].data(), definition, kFmInstrumentBytes) == 0) return second_programs[i];
    return 0;
}

void convert_trm_to_midi(const std::string& trm, const std::string& midi_name) {
    const std::string midi = midi_name.empty() ? trm + ".mid" : midi_name;
    std::string data;
    if (!read_file_bytes(trm, data) || data.size() < 4 || data.compare(0, 4, "CBMF") != 0) return;

    std::error_code ec;
    std::filesystem::remove(midi, ec);
    File* out = open_file(midi, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!out) return;

    const std::string track = convert_commands(trm, data);
    std::string file = "MThd";
    put_be32(file, 6);
    put_bytes(file, {0, 0, 0, 1, 0, kTicksPerQuarter});
    file += "MTrk";
    put_be32(file, static_cast<uint32_t>(track.size()));
    file += track;
    if (file_write(out, file.data(), static_cast<int64_t>(file.size())) != static_cast<int64_t>(file.size()))
        debug("convert_trm_to_midi: could not write " + midi);
    close_file(out);
}
