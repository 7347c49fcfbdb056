// trmtomidi.h - turns a TRM song (commands for 16 FM channels with delays,
// instruments and loops) into a format-0 MIDI file the mixer can play
#pragma once
#include <cstdint>
#include <string>

constexpr int kFmInstrumentBytes = 11;

// Writes the MIDI file (an empty name: trm + ".mid"). Nothing is written,
// and nothing logged, when the TRM file cannot be read or lacks "CBMF".
void convert_trm_to_midi(const std::string& trm, const std::string& midi);
// The General MIDI program of an 11-byte FM instrument definition: its index
// in the first bank, else the program of its entry in the second, else 0.
int midi_program_of(const uint8_t* definition);
// Entry index (0..127) of bank 0 or 1, 11 bytes; null outside those.
const uint8_t* fm_bank_entry(int bank, int index);
// The program that entry index of bank 1 stands for.
int fm_bank_program(int index);
// The MIDI variable-length quantity (1 to 4 bytes); values outside
// 0..0x0FFFFFFF are clamped to that range.
std::string write_varlen(int64_t value);

// A song whose loops never end is cut, properly ended, and the log says why:
// where its state (position, loop labels and counters) first comes round
// again, once it has played kTrmSongTimeBudget ticks (30 minutes), or - for
// loops that take no song time at all - after kTrmLoopStateLimit different
// loop passes or kTrmCommandBudget commands.
constexpr int kTrmTicksPerSecond = 74;  // 37 ticks a quarter note, two quarter notes a second
constexpr int64_t kTrmSongTimeBudget = 30 * 60 * kTrmTicksPerSecond;
constexpr int64_t kTrmLoopStateLimit = int64_t{1} << 16;
constexpr int64_t kTrmCommandBudget = int64_t{1} << 20;
