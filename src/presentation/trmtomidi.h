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

// Commands a conversion may execute before it gives up on a song whose
// loops never end; the song is then cut there, properly ended.
constexpr int64_t kTrmCommandBudget = int64_t{1} << 22;
