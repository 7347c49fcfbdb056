// doors_test.cpp - every map's doors in the ".dox" lump and a map's door links
#include "gamedata/doors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "support/maplumpfixture.h"
#include "support/maplumps.h"

namespace {

using ::testing::HasSubstr;

using Doors = MapLumpTest;

// All five columns count, so one read from the wrong place in the lump shows even when the other
// four agree.
bool same_link(const DoorLink& a, const DoorLink& b) {
    return a.source == b.source && a.dest == b.dest && a.destmap == b.destmap && a.tag1 == b.tag1 && a.tag2 == b.tag2;
}

TEST_F(Doors, AMapsDoorsAreItsOwnRecordOfTheDoxLump) {
    // Maps 2 and 4 get doors of their own, so a load from a neighbouring record would give 9, 9 or
    // 8, 8 instead of 4, 6.
    write_dox_record(2, {{0, 9, 9, 1}});
    const std::string path = write_dox_record(3, {{0, 4, 6, 1}, {99, -2, 300, 0}});
    write_dox_record(4, {{0, 8, 8, 1}});
    // Five records of 600 bytes, for maps 0 to 4.
    ASSERT_EQ(read_test_file(path).size(), 3000u);
    std::array<Door, kMapDoors> dat;
    LoadDoors(path, dat, 3);  // bytes 1800..2399
    EXPECT_EQ(dat[0].x, 4);
    EXPECT_EQ(dat[0].y, 6);
    EXPECT_EQ(dat[0].bits, 1);
    // Coordinates are signed and wider than a byte: -2 needs the sign, and 300 would not fit in
    // one byte.
    EXPECT_EQ(dat[99].x, -2);
    EXPECT_EQ(dat[99].y, 300);
    EXPECT_EQ(dat[50].bits, 0);
    EXPECT_EQ(read_log(), "");

    // Saving map 3's doors changes those bytes only.
    const std::string before = read_test_file(path);
    dat[1] = {7, 8, 1};
    ASSERT_TRUE(SaveDoors(path, dat, 3));
    const std::string after = read_test_file(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 1800), before.substr(0, 1800));
    EXPECT_EQ(after.substr(2400), before.substr(2400));
    std::array<Door, kMapDoors> back;
    LoadDoors(path, back, 3);
    EXPECT_EQ(back[1].x, 7);
    EXPECT_EQ(back[1].y, 8);
    EXPECT_EQ(back[99].y, 300);
    // Saving goes through a ".tmp" file beside the lump, which must be gone after a successful
    // save.
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    EXPECT_EQ(read_log(), "");
}

TEST_F(Doors, SavingBeyondTheLumpGrowsItWithEmptyRecords) {
    const std::string path = write_dox_record(0, {{0, 1, 2, 1}});
    std::array<Door, kMapDoors> dat;
    ClearDoors(dat);
    dat[5] = {10, 11, 1};
    ASSERT_TRUE(SaveDoors(path, dat, 2));
    const std::string bytes = read_test_file(path);
    // The lump held 600 bytes and map 2's record starts at 1200, so it grows to 1800. Map 1's
    // record in between is filled with zeros, which read as no doors.
    ASSERT_EQ(bytes.size(), 1800u);
    EXPECT_EQ(bytes.substr(600, 600), std::string(600, '\0'));
    std::array<Door, kMapDoors> back;
    LoadDoors(path, back, 0);
    EXPECT_EQ(back[0].y, 2);
    LoadDoors(path, back, 2);
    EXPECT_EQ(back[5].y, 11);
    EXPECT_EQ(back[0].x, 0);
}

TEST_F(Doors, ARecordTheLumpDoesNotHoldReadsAsNoDoors) {
    const std::string path = write_dox_record(0, {{0, 1, 2, 1}});
    std::array<Door, kMapDoors> dat;
    // Put there to show that the load overwrites the array: a record past the end of an existing
    // lump clears the doors and is logged.
    dat[0] = {5, 5, 1};
    LoadDoors(path, dat, 1);
    EXPECT_EQ(dat[0].bits, 0);
    EXPECT_THAT(read_log(), HasSubstr("LoadDoors: " + path + " holds 0 of the 600 bytes of map 1's doors"));
}

TEST_F(Doors, ANegativeMapNumberIsRefused) {
    const std::string path = write_dox_record(0, {{0, 1, 2, 1}});
    const std::string before = read_test_file(path);
    std::array<Door, kMapDoors> dat;
    dat[0] = {5, 5, 1};
    // A negative number is refused before anything is touched, so the array keeps its 5 and the
    // file its bytes. Both calls log it, but only the save can report it to its caller.
    LoadDoors(path, dat, -1);
    EXPECT_EQ(dat[0].x, 5);
    EXPECT_FALSE(SaveDoors(path, dat, -1));
    EXPECT_EQ(read_test_file(path), before);
    const std::string log = read_log();
    EXPECT_THAT(log, HasSubstr("LoadDoors: bad map number -1"));
    EXPECT_THAT(log, HasSubstr("SaveDoors: bad map number -1"));
}

TEST_F(Doors, AMissingDoxLumpChangesNothing) {
    std::array<Door, kMapDoors> dat;
    dat[3] = {1, 2, 1};
    // Unlike a missing record, a missing lump leaves the array alone and logs nothing.
    LoadDoors(lumpbase + ".dox", dat, 0);
    EXPECT_EQ(dat[3].y, 2);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Doors, DoorLinksReadTheirFiveColumnsAndSaveWithTheirHeader) {
    // The first number is the link's index, the other five its columns: {1, 2, 1, 3, -17, 40}
    // makes link 1 go from door 2 to door 1 of map 3, with tags -17 and 40.
    const std::vector<TestDoorLink> links = {{0, 2, 5, 130, 0, 0}, {1, 2, 1, 3, -17, 40}, {199, 99, 98, 97, 96, 95}};
    const std::string path = write_map_door_links(130, links);  // a map from 100 on
    std::array<DoorLink, kMapDoorLinks> dat;
    LoadDoorLinks(path, dat);
    EXPECT_TRUE(same_link(dat[0], {2, 5, 130, 0, 0}));
    EXPECT_TRUE(same_link(dat[1], {2, 1, 3, -17, 40}));
    EXPECT_TRUE(same_link(dat[199], {99, 98, 97, 96, 95}));
    // A link that was not listed has source -1, which marks it as unused; its other columns are 0.
    EXPECT_TRUE(same_link(dat[2], {-1, 0, 0, 0, 0}));

    const std::string out = maplumpname(4, "d");
    ASSERT_TRUE(SaveDoorLinks(out, dat, true));
    const std::string bytes = read_test_file(out);
    // 2007 bytes: a header of 7, then five columns of 200 links at 2 bytes each.
    EXPECT_EQ(bytes.size(), size_t(kDoorLinkLumpBytes));
    EXPECT_EQ(bytes, door_links_bytes(links));
    std::array<DoorLink, kMapDoorLinks> back;
    LoadDoorLinks(out, back);
    for (int i = 0; i < kMapDoorLinks; ++i) EXPECT_TRUE(same_link(back[i], dat[i])) << i;

    // Without the header the columns start at once.
    ASSERT_TRUE(SaveDoorLinks(out, dat, false));
    EXPECT_EQ(read_test_file(out), door_links_bytes(links).substr(7));
    EXPECT_EQ(read_log(), "");
}

TEST_F(Doors, ClearedLinksSaveAndLoadAsUnused) {
    std::array<DoorLink, kMapDoorLinks> dat;
    for (DoorLink& l : dat) l = {1, 2, 3, 4, 5};
    ClearDoorLinks(dat);
    const std::string path = maplumpname(0, "d");
    ASSERT_TRUE(SaveDoorLinks(path, dat));
    // Filled with other values again, so that the -1 sources found below must come from the lump
    // and not from the earlier clearing.
    for (DoorLink& l : dat) l = {1, 2, 3, 4, 5};
    LoadDoorLinks(path, dat);
    for (const DoorLink& l : dat) EXPECT_TRUE(same_link(l, {-1, 0, 0, 0, 0}));
}

TEST_F(Doors, AMissingOrShortLinksLump) {
    std::array<DoorLink, kMapDoorLinks> dat;
    dat[0] = {3, 3, 3, 3, 3};
    const std::string missing = maplumpname(9, "d");
    LoadDoorLinks(missing, dat);
    // The old links stay when the lump is missing, as with doors, but here the failure is logged.
    EXPECT_TRUE(same_link(dat[0], {3, 3, 3, 3, 3}));
    EXPECT_THAT(read_log(), HasSubstr("couldn't load " + missing));

    // Cut inside the dest column: the sources are there, the rest of each
    // link is as an unused link has it.
    const std::string path = tmp.file("short.d");
    // Keeps the 7-byte header, the 400 bytes of sources and 101 bytes of dest, 508 in all. Link
    // 0's dest lies inside the cut and is read as 5; link 150's lies beyond it and becomes 0,
    // while its source is still there.
    write_test_file(path, door_links_bytes({{0, 2, 5, 6, 7, 8}, {150, 1, 9, 9, 9, 9}}).substr(0, 7 + 400 + 101));
    LoadDoorLinks(path, dat);
    EXPECT_TRUE(same_link(dat[0], {2, 5, 0, 0, 0}));
    EXPECT_TRUE(same_link(dat[150], {1, 0, 0, 0, 0}));
    EXPECT_THAT(read_log(), HasSubstr("LoadDoorLinks: " + path + " is 508 bytes, not 2007"));
}

TEST_F(Doors, AFailedLinksSaveKeepsThePreviousLump) {
    const std::string path = write_map_door_links(2, {{0, 1, 1, 1, 0, 0}});
    const std::string before = read_test_file(path);
    std::array<DoorLink, kMapDoorLinks> dat;
    // Makes the next file write fail. That write goes to the ".tmp" file, so the existing lump is
    // not touched, and the unfinished file is removed.
    fail_nth_file_write(1);
    EXPECT_FALSE(SaveDoorLinks(path, dat));
    EXPECT_EQ(read_test_file(path), before);
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    EXPECT_THAT(read_log(), HasSubstr("SaveDoorLinks: could not write " + path + ".tmp"));

    const std::string dox = write_dox_record(1, {{0, 1, 1, 1}});
    const std::string dox_before = read_test_file(dox);
    std::array<Door, kMapDoors> doors_dat;
    // The earlier failure was used up by the links save, so it is set again for the doors.
    fail_nth_file_write(1);
    EXPECT_FALSE(SaveDoors(dox, doors_dat, 1));
    EXPECT_EQ(read_test_file(dox), dox_before);
    EXPECT_THAT(read_log(), HasSubstr("SaveDoors: could not write " + dox + ".tmp"));
}

}  // namespace
