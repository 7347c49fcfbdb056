// lumpfiles.h - lumped files: a game (".rpg") or a script package is a plain
// run of lumps, each a name of 1 to 50 characters, a 0 byte, a 4-byte size and
// the data. The size is two little-endian 16-bit halves, the high half first.
// Names are case-insensitive: written upper-case, read and unpacked lower-case.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"

struct File;

constexpr int kMaxLumpName = 50;

// Writes every lump whose lower-cased name matches the lower-cased filter
// into folder. A filter without "*" and "?" that is not empty stops after the
// first lump it matches. A corrupt name or size stops the unpacking there
// (logged, and with showerrors shown on the error screen); an unwritable
// output skips that lump.
void unlumpfile(const std::string& lumpfile, const std::string& filter, const std::string& folder,
                bool showerrors);
void unlump_all(const std::string& lumpfile, const std::string& folder, bool showerrors);
// Puts one lump of a game (a lumped file, or a game folder, where the lump is
// found ignoring case) into folder. With silent_if_absent a missing lump
// gives no message.
void extract_lump(const std::string& game, const std::string& lumpname, const std::string& folder,
                  bool silent_if_absent);
// -1 when a lump matching the filter is reached with every lump before it
// sound; 0 for an unreadable file, a corrupt entry or no match.
int islumpfile(const std::string& lumpfile, const std::string& filter);

// Packs the listed files (from element 0) of source_folder, which is joined
// to each name as it stands, into a new lumped file. Bad names and
// unreadable files are logged and left out.
void lumpfiles(const StrArray& files, const std::string& destination, const std::string& source_folder);
// "browse.txt" to position 0, then "archinym.lmp" to position 1 (each found
// ignoring case, moved by exchange); then every ".tmp" name is dropped.
void order_lumps_for_packing(StrArray& files);

// "?" matches one character, "*" any run - but a "*" with more pattern after
// it takes at least one character. Byte-wise; an empty pattern matches all.
bool wildcard_match(const std::string& name, const std::string& pattern);

// ---- Reading lump headers (shared with the lump index) ----------------------

uint32_t lump_size_from_bytes(const unsigned char bytes[4]);
void lump_size_to_bytes(uint32_t size, unsigned char bytes[4]);
std::string lump_name_lower(const std::string& name);
// The unpacker's name rule, for anything that turns a lump name into a file
// name: 1 to 50 characters of "a-z0-9_-. " once lower-cased, and neither "."
// nor "..", so the name can only be a file inside the destination folder.
bool lump_name_unpackable(const std::string& name);

// Reads a lumped file front to back through one buffer.
struct LumpScan {
    File* file = nullptr;
    int64_t length = 0;           // of the whole file, taken at the start
    std::vector<unsigned char> buffer;
    int64_t buffer_start = 0;     // file offset of buffer[0]
    size_t filled = 0;            // bytes in the buffer
    size_t at = 0;                // next byte in the buffer
};

void lumpscan_begin(LumpScan& scan, File* f, size_t buffer_size);
int64_t lumpscan_position(const LumpScan& scan);  // 0-based offset of the next byte
int lumpscan_byte(LumpScan& scan);                // 0..255, -1 at the end
// Reads a name up to its 0 byte, taking at most limit other bytes. True when
// the 0 byte was read; false at the limit or the end of the file.
bool lumpscan_name(LumpScan& scan, int limit, std::string& name);
// The 4 size bytes; false when the file ends first.
bool lumpscan_size(LumpScan& scan, uint32_t& size);
void lumpscan_skip(LumpScan& scan, int64_t count);
// Copies count bytes to out (pieces of at most the buffer size); bytes the
// file lacks are written as 0. False when a write fails.
bool lumpscan_copy(LumpScan& scan, File* out, int64_t count);
