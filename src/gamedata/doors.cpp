// doors.cpp
#include "gamedata/doors.h"

#include <algorithm>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"

// The functions below work on the spans they are given and do not touch these two arrays on their
// own; the caller chooses the storage.
std::array<Door, kMapDoors> doors;
std::array<DoorLink, kMapDoorLinks> doorlinks;

namespace {

constexpr int kMaxMapNumber = 32767;

constexpr int kLinkHeaderBytes = 7;
constexpr int kLinkColumns = 5;
constexpr int kDoorColumns = 3;
// 5 columns of 200 two-byte words make 2000 bytes; with the 7-byte header that is the 2007 of
// kDoorLinkLumpBytes.
constexpr int kLinkDataBytes = kLinkColumns * kMapDoorLinks * 2;

std::string str(int64_t n) { return std::to_string(n); }

// Reads a signed word, low byte first. Bytes at or past have count as 0, so a short buffer needs
// no check by the caller.
int16_t word_at(const unsigned char* bytes, size_t have, size_t at) {
    const unsigned lo = at < have ? bytes[at] : 0;
    const unsigned hi = at + 1 < have ? bytes[at + 1] : 0;
    return int16_t(lo | (hi << 8));
}

// Stores the low 16 bits only: -1 is written as FF FF and comes back as -1 through word_at, while
// a value outside the 16-bit range does not survive the round trip.
void put_word(unsigned char* bytes, size_t at, int32_t value) {
    bytes[at] = uint8_t(value & 0xFF);
    bytes[at + 1] = uint8_t((value >> 8) & 0xFF);
}

// The order of these members is the order of the columns in the lump. Loading and saving both
// index this table, so changing the order changes the file format.
int32_t DoorLink::*const kLinkFields[kLinkColumns] = {&DoorLink::source, &DoorLink::dest, &DoorLink::destmap,
                                                      &DoorLink::tag1, &DoorLink::tag2};
int32_t Door::*const kDoorFields[kDoorColumns] = {&Door::x, &Door::y, &Door::bits};

}  // namespace

void LoadDoors(const std::string& path, std::span<Door> dat, int map) {
    if (map < 0) {
        debug("LoadDoors: bad map number " + str(map));
        return;
    }
    File* f = open_file(path, ACCESS_READ);
    if (!f) return;
    // Starts as zeros, so a record that is missing or cut short yields doors whose exists bit is
    // clear.
    unsigned char record[kDoxRecordBytes] = {};
    const int64_t offset = int64_t(map) * kDoxRecordBytes;
    int64_t got = 0;
    // The seek is tried only when the lump reaches past the record's start; otherwise got stays 0
    // and the whole record reads as zeros.
    if (file_length(f) > offset && file_seek(f, offset)) got = std::max<int64_t>(file_read(f, record, kDoxRecordBytes), 0);
    close_file(f);
    if (got < kDoxRecordBytes)
        debug("LoadDoors: " + path + " holds " + str(got) + " of the " + str(kDoxRecordBytes) + " bytes of map " +
              str(map) + "'s doors; the rest read as no doors");
    const size_t count = std::min<size_t>(dat.size(), kMapDoors);
    // The record is stored by column, not by door: the y of door 3 is word 1 * 100 + 3 = 103, at
    // byte 206. A span of fewer than 100 doors takes just the first ones.
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < kDoorColumns; ++c)
            dat[i].*kDoorFields[c] = word_at(record, size_t(got), (size_t(c) * kMapDoors + i) * 2);
}

bool SaveDoors(const std::string& path, std::span<const Door> dat, int map) {
    // Map numbers are 16-bit words wherever they are stored; a larger one
    // would grow the lump by gigabytes of zeros.
    if (map < 0 || map > kMaxMapNumber) {
        debug("SaveDoors: bad map number " + str(map));
        return false;
    }
    // Doors beyond the end of a short span are written as zeros, which means they do not exist.
    unsigned char record[kDoxRecordBytes] = {};
    const size_t count = std::min<size_t>(dat.size(), kMapDoors);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < kDoorColumns; ++c) put_word(record, (size_t(c) * kMapDoors + i) * 2, dat[i].*kDoorFields[c]);
    // The other maps' records stay as they are: the whole lump is read, the
    // record put in place (the lump grows with zeros to reach it) and the
    // lump replaced.
    std::string lump;
    // A lump that does not exist yet starts out empty. One that exists but cannot be read must
    // stop the save, since replacing it would lose the doors of the other maps.
    if (entry_exists(path) && !read_file_bytes(path, lump)) {
        debug("SaveDoors: could not read " + path + " (" + errno_text() + "); it is left as it was");
        return false;
    }
    const size_t at = size_t(map) * kDoxRecordBytes;
    // Saving map 2 into an empty lump puts the record at byte 1200 and grows the lump to 1800
    // bytes; maps 0 and 1 then read as having no doors.
    if (lump.size() < at + sizeof record) lump.resize(at + sizeof record, '\0');
    lump.replace(at, sizeof record, reinterpret_cast<const char*>(record), sizeof record);
    return replace_file_bytes(path, lump, "SaveDoors");
}

void ClearDoors(std::span<Door> dat) {
    for (Door& d : dat) d = Door{};
}

void LoadDoorLinks(const std::string& path, std::span<DoorLink> dat) {
    std::string bytes;
    if (!read_file_bytes(path, bytes)) {
        debug("couldn't load " + path);
        return;
    }
    if (bytes.size() < size_t(kDoorLinkLumpBytes))
        debug("LoadDoorLinks: " + path + " is " + str(int64_t(bytes.size())) + " bytes, not " +
              str(kDoorLinkLumpBytes) + "; the links it lacks read as unused");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = std::min<size_t>(dat.size(), kMapDoorLinks);
    for (size_t i = 0; i < count; ++i) {
        DoorLink& link = dat[i];
        for (int c = 0; c < kLinkColumns; ++c) {
            // Columns again, after the header: the dest of link 3 is at 7 + (200 + 3) * 2 = 413.
            const size_t at = kLinkHeaderBytes + (size_t(c) * kMapDoorLinks + i) * 2;
            // A word not wholly inside the lump takes the member's default instead of 0. For
            // source that matters: 0 would be a link from door 0, while -1 marks it unused.
            if (at + 2 <= bytes.size())
                link.*kLinkFields[c] = word_at(data, bytes.size(), at);
            else
                link.*kLinkFields[c] = DoorLink{}.*kLinkFields[c];
        }
    }
}

bool SaveDoorLinks(const std::string& path, std::span<const DoorLink> dat, bool header) {
    unsigned char bytes[kLinkHeaderBytes + kLinkDataBytes] = {};
    const size_t start = header ? kLinkHeaderBytes : 0;
    if (header) {
        bytes[0] = 0xFD;  // the array-file header: marker, two words, the data length
        put_word(bytes, 1, 0x9999);
        // Bytes 3 and 4, the second of the two words, stay 0 from the buffer's initialisation.
        put_word(bytes, 5, kLinkDataBytes);
    }
    // All 200 links are written even from a shorter span; the remainder get source -1, so they
    // load as unused.
    const DoorLink unused{};
    for (size_t i = 0; i < kMapDoorLinks; ++i) {
        const DoorLink& link = i < dat.size() ? dat[i] : unused;
        for (int c = 0; c < kLinkColumns; ++c) put_word(bytes, start + (size_t(c) * kMapDoorLinks + i) * 2, link.*kLinkFields[c]);
    }
    // Without the header the run is 2000 bytes long, since start is then 0.
    const FileRun run{bytes, start + kLinkDataBytes};
    return replace_file_runs(path, {&run, 1}, "SaveDoorLinks");
}

void ClearDoorLinks(std::span<DoorLink> dat) {
    for (DoorLink& link : dat) link = DoorLink{};
}
