// planarpages.h - full 320 x 200 pictures kept as 64000-byte records of four
// interleaved planes: backdrops (".mxs") and tilesets (".til")
#pragma once
#include <cstdint>
#include <string>

struct Frame;

constexpr int32_t kPlanarPageWidth = 320;
constexpr int32_t kPlanarPageHeight = 200;
constexpr int32_t kPlanarPageBytes = kPlanarPageWidth * kPlanarPageHeight;

// Record r into dest (a new, uncleared 320 x 200 Frame when dest is null).
// An unreadable file gives null even when dest was given; a negative record
// or a file too short for it is logged and gives dest unchanged.
Frame* loadmxs(const std::string& path, int32_t record, Frame* dest = nullptr);
// Writes the Frame's top-left 320 x 200 pixels (0 where it is smaller) as
// record r; nothing when the file cannot be opened for writing.
void storemxs(const std::string& path, int32_t record, const Frame* f);
