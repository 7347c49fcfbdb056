// doors.h - the current map's doors (every map's 100 doors are one 600-byte
// record of the game's ".dox" lump) and door links (the per-map "d" lump)
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

constexpr int kMapDoors = 100;
constexpr int kMapDoorLinks = 200;
constexpr int kDoxRecordBytes = 600;      // x, y and bits columns of 100 words
constexpr int kDoorLinkLumpBytes = 2007;  // 7-byte header, five columns of 200 words

constexpr int32_t kDoorExistsBit = 1;  // of Door::bits

struct Door {
    int32_t x = 0;     // tile column
    int32_t y = 0;     // tile row + 1: a hero arrives at pixel (x * 20, y * 20 - 20)
    int32_t bits = 0;  // bit 0: the door exists
};

struct DoorLink {
    int32_t source = -1;  // door on this map the link starts from; -1 unused
    int32_t dest = 0;     // door on the destination map
    int32_t destmap = 0;
    int32_t tag1 = 0;     // both conditions must hold; 0 means none
    int32_t tag2 = 0;
};

extern std::array<Door, kMapDoors> doors;
extern std::array<DoorLink, kMapDoorLinks> doorlinks;

// Map's record of the ".dox" lump. A lump that cannot be opened changes
// nothing; a record the lump does not reach reads as no doors (logged); a
// negative map number is logged and changes nothing.
void LoadDoors(const std::string& path, std::span<Door> dat, int map);
// Replaces map's record, the other records untouched; the lump grows with
// zero bytes to reach it. False after logging when nothing was written.
bool SaveDoors(const std::string& path, std::span<const Door> dat, int map);
void ClearDoors(std::span<Door> dat);

// A lump that cannot be read logs "couldn't load " + path and changes
// nothing. The first 7 bytes are skipped whatever they hold; a lump cut short
// is logged, and the links it lacks read as unused.
void LoadDoorLinks(const std::string& path, std::span<DoorLink> dat);
// Replaces the lump: with the header the columns follow the 7-byte array-file
// header, without it they start at byte 0. False after logging when nothing
// was written; the old lump is then untouched.
bool SaveDoorLinks(const std::string& path, std::span<const DoorLink> dat, bool header = true);
void ClearDoorLinks(std::span<DoorLink> dat);
