// binsize.h - the record sizes a game's lumps are stored with ("binsize.bin")
// and the one-time data fixes it has received ("fixbits.bin")
#pragma once

// The record lumps whose stored record size binsize.bin keeps, one 16-bit
// word each at byte 2 * index.
enum RecordSizeIndex : int {
    binATTACK = 0,    // "attack.bin", the second half of the attack records
    binSTF = 1,       // ".stf" shop stock
    binSONGDATA = 2,  // "songdata.bin" song names
    binSFXDATA = 3,   // "sfxdata.bin" sound-effect names
    binMAP = 4,       // ".map" general map data
    binMENUS = 5,     // "menus.bin"
    binMENUITEM = 6,  // "menuitem.bin"
    binUICOLORS = 7,  // "uicolors.bin"
    binSAY = 8,       // ".say" text boxes
    binN = 9,         // the per-map "n" NPC definition lumps
    binDT0 = 10,      // ".dt0" heroes
    binDT1 = 11,      // ".dt1" enemies
    binITM = 12,      // ".itm" items
};
constexpr int kRecordSizeCount = 13;
constexpr int kFixBitsKnown = 24;  // bits 0..23; a higher set bit means newer data

// Bytes per record that this program writes; 0 for an unknown index.
int curbinsize(int index);
// Bytes per record assumed when binsize.bin has no entry; 0 for an unknown index.
int default_binsize(int index);
// The stored record size: binsize.bin's entry (a stored 0 stays 0), else the default.
int getbinsize(int index);
// The last element of a one-word-per-element buffer that holds a record of
// either the stored or the current layout.
int binsize_ubound(int index);
// Writes the low 16 bits of size as the entry (creating or extending the file).
// A file that cannot be written ends the program.
void set_binsize(int index, int size);

// -1 when bit n of fixbits.bin is set, else 0 (missing file or byte: not set).
int get_fixbit(int n);
// Sets (value non-zero) or clears bit n, growing the file as needed.
// A file that cannot be written ends the program.
void set_fixbit(int n, int value);
