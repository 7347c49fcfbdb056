// trmtomidi_test.cpp - TRM songs built byte by byte, converted, and the MIDI
// bytes compared; midicsv, when installed, must also read every output.
#include "presentation/trmtomidi.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace {

// "4D54 6864" -> bytes; blanks are ignored.
std::string hex(const std::string& text) {
    // Blanks may stand anywhere, and a lone last digit is dropped.
    std::string out, digits;
    for (char c : text)
        if (c != ' ') digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

std::string to_hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Reading as unsigned char keeps bytes from 0x80 up positive; a negative value would index
    // outside the digit table.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

const char* kMidicsv = "/usr/bin/midicsv";

class TrmToMidi : public TempDirTest {
protected:
    // Converts "CBMF" + body; the whole MIDI file, or "" when none was written.
    std::string convert(const std::string& body, const std::string& magic = "CBMF") {
        write_test_file(tmp.file("song.trm"), magic + body);
        convert_trm_to_midi(tmp.file("song.trm"), tmp.file("song.mid"));
        if (!test_file_exists(tmp.file("song.mid"))) return "";
        std::string midi = read_test_file(tmp.file("song.mid"));
        check_with_midicsv();
        return midi;
    }

    // The track's events after the tempo event, with the header and the
    // track length checked.
    std::string events(const std::string& body) {
        // The first 18 bytes are the 14-byte header chunk and the track's "MTrk" tag; the
        // big-endian length follows at 18 to 21 and the track data starts at 22. The header sets
        // 0x25 = 37 ticks a quarter note and the tempo is 500000 microseconds a quarter note,
        // which makes 74 ticks a second.
        std::string midi = convert(body);
        const std::string head = hex("4D546864 00000006 0000 0001 0025 4D54726B");
        const std::string tempo = hex("00FF510307A120");
        EXPECT_EQ(midi.substr(0, head.size()), head);
        if (midi.size() < 22 + tempo.size()) return "";
        auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(midi[i])); };
        uint32_t length = byte(18) << 24 | byte(19) << 16 | byte(20) << 8 | byte(21);
        EXPECT_EQ(length, midi.size() - 22) << "track length field";
        EXPECT_EQ(midi.substr(22, tempo.size()), tempo);
        return midi.substr(22 + tempo.size());
    }

    // Without midicsv the check is skipped, not failed. ASSERT_EQ returns only from this void
    // method, so convert still hands back its bytes after a refusal.
    void check_with_midicsv() {
        if (access(kMidicsv, X_OK) != 0) return;
        std::string command = std::string(kMidicsv) + " '" + tmp.file("song.mid") + "' '" + tmp.file("song.csv") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << "midicsv refused the file";
        EXPECT_NE(read_test_file(tmp.file("song.csv")).find("End_track"), std::string::npos);
    }
};

// 41 is the 22 bytes before the track data plus 19 (0x13) of it: 7 for the tempo, 4 for each of
// the two note events and 4 for the end. Command 10 3C starts note 3C on channel 0, 8F waits 64
// ticks, and 20 stops that note without naming it.
TEST_F(TrmToMidi, OneNoteSongIsExactly41Bytes) {
    std::string midi = convert(hex("10 3C 8F 20 00"));
    EXPECT_EQ(to_hex(midi), to_hex(hex("4D546864 00000006 0000 0001 0025 4D54726B 00000013 00FF510307A120 "
                                       "00903C60 40803C40 00FF2F00")));
    EXPECT_EQ(midi.size(), 41u);
}

TEST_F(TrmToMidi, CommandTable) {
    const std::string section3 = "00 93 3C 60 10 83 3C 40 ";
    const std::string section0 = "00 90 3C 60 04 80 3C 40 ";
    const std::string unknown_instrument = "31 FF FF FF FF FF FF FF FF FF FF FF ";
    struct Case {
        const char* what;
        std::string body;
        std::string events;
    };
    // A byte with bit 7 set in command position waits 4 * (low seven bits + 1) ticks: 9F gives 4 *
    // 32 = 128, and FF FF gives 2 * 512 = 1024, written 88 00. In a jump, the low digit of 6n
    // names the label's channel and the next byte is the number of extra passes, so count 2 plays
    // the section three times.
    const Case cases[] = {
        {"a 128-tick delay is two bytes", "9F 10 3C 00", "81 00 90 3C 60 00 FF 2F 00"},
        {"delays add up and reach the end", "FF FF 00", "88 00 FF 2F 00"},
        {"label and count 2 on channel 3: three passes, no controller", "53 13 3C 83 23 63 02 00",
         repeat(section3, 3) + "00 FF 2F 00"},
        {"on channel 0 the label writes the controller once", "50 10 3C 80 20 60 02 00",
         "00 B0 6F 7F " + repeat(section0, 3) + "00 FF 2F 00"},
        {"count 0 plays the section once", "51 11 3C 61 00 00", "00 91 3C 60 00 FF 2F 00"},
        {"a jump on a channel without a label is ignored", "11 3C 62 02 00", "00 91 3C 60 00 FF 2F 00"},
        {"count 255 plays once more; the return goes back after it", "52 12 3C 62 FF 12 40 70 00",
         "00 92 3C 60 00 92 3C 60 00 92 40 60 00 92 40 60 00 FF 2F 00"},
        {"an unknown instrument is program 0", unknown_instrument + "00", "00 C1 00 00 FF 2F 00"},
        {"note off repeats the channel's last note", "14 3C 14 40 24 00", "00 94 3C 60 00 94 40 60 00 84 40 40 00 FF 2F 00"},
        {"ignored commands read nothing", "40 4F 10 3C 00", "00 90 3C 60 00 FF 2F 00"},
        {"no end command: the last byte is lost", "10 3C 20", "00 90 3C 60 00 FF 2F 00"},
        {"an instrument cut by the end of the file ends the song", "10 3C 84 31 01 02 03",
         "00 90 3C 60 14 FF 2F 00"},
        {"a note byte with bit 7 set stays a data byte", "10 BC 00", "00 90 3C 60 00 FF 2F 00"},
        {"nothing after the magic", "", "00 FF 2F 00"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_hex(events(hex(c.body))), to_hex(hex(c.events))) << c.what;
    EXPECT_EQ(read_log(), "") << "none of these is logged";
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Songs that would not end are cut, properly ended, and the log says why, once.
TEST_F(TrmToMidi, SongsThatWouldNotEndAreCut) {
    struct Case {
        const char* what;
        std::string body;
        std::string why;
        int notes;         // note-on events of note 60 on channel 1: one a pass
        std::string tail;  // the last events
    };
    const std::string twenty_ignored = repeat("40 ", 20);
    // FD asks for 253 extra passes, 254 in all. At 74 ticks a second 30 minutes is 133200 ticks,
    // and 260 passes of 512 take 133120; the pass after them still sounds its note, hence 261. In
    // the third case the first note and one per counted pass make 65537. In the last, an inner
    // pass is 21 commands, so 254 * 254 = 64516 passes would exceed 1048576 commands without
    // reaching 65536 jumps.
    const Case cases[] = {
        // Two count-1 jumps to one label: each resets the other's counter, so
        // the second pass ends where the first began.
        {"counters that restart each other", "51 11 3C 21 61 01 61 01 00",
         " repeats itself for ever; the song was cut where it begins again", 2, "00 81 3C 40 00 FF 2F 00"},
        // 254 x 254 passes of 512 ticks: 260 of them fit in 30 minutes.
        {"long nested loops", "52 51 11 3C FF 61 FD 62 FD 00", " plays longer than 30 minutes; the song was cut there",
         261, "84 00 91 3C 60 00 FF 2F 00"},
        {"loops that take no time", "53 52 51 11 3C 61 FD 62 FD 63 FD 00",
         " loops too often; the song was cut after 65536 loop passes", 65537, "00 FF 2F 00"},
        {"a long body that takes no time", "52 51 " + twenty_ignored + "61 FD 62 FD 00",
         " runs too long; the song was cut after 1048576 commands", 0, "00 FF 2F 00"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so the exact comparison below shows that one message
        // was written, once.
        write_test_file(tmp.file("g_debug.txt"), "");
        const std::string track = to_hex(events(hex(c.body)));
        EXPECT_EQ(count_of(track, "91 3C 60"), c.notes) << c.what;
        EXPECT_EQ(track.substr(track.size() - std::min(track.size(), c.tail.size())), c.tail) << c.what;
        EXPECT_EQ(read_log(), "convert_trm_to_midi: " + tmp.file("song.trm") + c.why + "\r\n") << c.what;
    }
}

TEST_F(TrmToMidi, ForeignOrMissingInputWritesNothing) {
    EXPECT_EQ(convert(hex("10 3C 00"), "CBMX"), "");
    EXPECT_EQ(convert("", "CB"), "");
    convert_trm_to_midi(tmp.file("missing.trm"), tmp.file("missing.mid"));
    EXPECT_FALSE(test_file_exists(tmp.file("missing.mid")));
    EXPECT_EQ(read_log(), "");
}

// The suffix goes after the whole name, giving old.trm.mid, and a file already there is replaced.
TEST_F(TrmToMidi, EmptyMidiNameAddsMidToTheSongName) {
    write_test_file(tmp.file("old.trm"), "CBMF" + hex("10 3C 00"));
    write_test_file(tmp.file("old.trm.mid"), "stale");
    convert_trm_to_midi(tmp.file("old.trm"), "");
    EXPECT_EQ(read_test_file(tmp.file("old.trm.mid")).substr(0, 4), "MThd");
}

// Each byte carries seven bits, highest group first, with bit 7 set on all but the last: 128 is 1
// * 128 + 0, so 81 00. Four bytes hold at most 0x0FFFFFFF; larger values are held to that and
// negative ones become 0.
TEST(WriteVarlen, Table) {
    struct Case {
        int64_t value;
        const char* bytes;
    };
    const Case cases[] = {
        {0, "00"},          {127, "7F"},          {128, "81 00"},           {0x3FFF, "FF 7F"},
        {0x4000, "81 80 00"}, {0x0FFFFFFF, "FF FF FF 7F"}, {0x10000000, "FF FF FF 7F"}, {-5, "00"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_hex(write_varlen(c.value)), c.bytes) << c.value;
}

// Program 0 is both a real answer and the fallback for an unknown instrument, so these two cases
// alone can't tell a match from a miss; the test over the bank entries does.
TEST(MidiProgramOf, Banks) {
    const std::string first = hex("21 31 4F 80 F2 72 52 73 00 00 0E");
    EXPECT_EQ(midi_program_of(reinterpret_cast<const uint8_t*>(first.data())), 0);
    const std::string unknown(11, '\x55');
    EXPECT_EQ(midi_program_of(reinterpret_cast<const uint8_t*>(unknown.data())), 0);
}

// Entry i of the first bank must give program i, which also proves that no two of its entries are
// mistaken for each other. In the second bank several of the first eight share a program, such as
// 1 for entries 0 and 2; the rest follow fm_bank_program.
TEST(MidiProgramOf, EveryBankEntryGivesItsProgram) {
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(midi_program_of(fm_bank_entry(0, i)), i) << "first bank " << i;
    }
    const int second[8] = {1, 0, 1, 4, 5, 2, 4, 3};
    for (int i = 0; i < 128; ++i) {
        int want = i < 8 ? second[i] : fm_bank_program(i);
        EXPECT_EQ(midi_program_of(fm_bank_entry(1, i)), want) << "second bank " << i;
    }
    // Banks are numbered 0 and 1 and entries 0 to 127; anything past that gives null.
    EXPECT_EQ(fm_bank_entry(2, 0), nullptr);
    EXPECT_EQ(fm_bank_entry(0, 128), nullptr);
}

}  // namespace
