// vehicles_test.cpp - vehicle definitions in ".veh" records
#include "gamedata/vehicles.h"

#include <gtest/gtest.h>

#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Each test works on the ".veh" lump at the path the test game gives for it, so records built by
// hand and records written by SaveVehicle go through the same path.
class Vehicles : public TestGameTest {
protected:
    std::string lump() const { return game.lump(".veh"); }
};

TEST_F(Vehicles, AHandMadeRecordLoads) {
    // A record is 80 bytes. Byte 0 is the name length and the characters start at byte 1, so
    // length 4 must cut "Boat and more" to "Boat".
    RecordBytes r(80, 2);
    r.byte(1, 0, 4);
    r.text(1, 1, "Boat and more");
    r.word(1, 8, 3);
    r.word(1, 9, 0x1FD);  // every switch but 1
    // Words 11 to 21 receive -2 to 8, a different value in each, so a field read from the wrong
    // word shows up. For example riding_tag is word 14: i is 3 and the value 1.
    for (int i = 0; i < 11; ++i) r.word(1, 11 + i, i - 2);
    r.write(lump());
    VehicleDef v;
    LoadVehicle(lump(), v, 1);
    EXPECT_EQ(v.name, "Boat");
    EXPECT_EQ(v.speed, 3);
    EXPECT_EQ(v.random_battles, -2);
    EXPECT_EQ(v.use_button, -1);
    EXPECT_EQ(v.riding_tag, 1);
    EXPECT_EQ(v.dismount_to, 7);
    EXPECT_EQ(v.elevation, 8);
    EXPECT_TRUE(v.pass_walls);
    EXPECT_FALSE(v.switch1);
    EXPECT_TRUE(v.enable_npc_activation && v.enable_door_use && v.keep_leader && v.keep_party);
    EXPECT_TRUE(v.dismount_ahead && v.ahead_check && v.no_shadow);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Vehicles, ALongNameLengthReadsFifteenCharacters) {
    RecordBytes r(80, 1);
    // Length 200 must be cut to 15, since the name has only bytes 1 to 15. Byte 16, the "P",
    // already belongs to the speed in word 8.
    r.byte(0, 0, 200);
    r.text(0, 1, "ABCDEFGHIJKLMNOPQRST");  // runs into the speed word
    r.write(lump());
    VehicleDef v;
    LoadVehicle(lump(), v, 0);
    EXPECT_EQ(v.name, "ABCDEFGHIJKLMNO");
}

TEST_F(Vehicles, SavingThenLoadingKeepsTheVehicle) {
    VehicleDef v;
    v.name = "Airship of the north";
    v.speed = 10;
    v.on_mount = -4;
    v.blocked_by = 6;
    v.keep_party = true;
    v.no_shadow = true;
    SaveVehicle(lump(), v, 2);
    const std::string bytes = read_test_file(lump());
    // Saving record 2 makes the lump three records long, 3 * 80 = 240 bytes, and record 2 starts
    // at byte 160.
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(byte_in(bytes, 160), 15);
    EXPECT_EQ(bytes.substr(161, 15), "Airship of the ");
    // The switches share word 9, one bit each. Only keep_party and no_shadow are on, so only bits
    // 5 and 8 may be set.
    EXPECT_EQ(word_in(bytes, 160 + 2 * 9), (1 << 5) | (1 << 8));
    EXPECT_EQ(word_in(bytes, 160 + 2 * 10), 0);
    EXPECT_EQ(word_in(bytes, 160 + 2 * 15), -4);
    VehicleDef back;
    LoadVehicle(lump(), back, 2);
    EXPECT_EQ(back.name, "Airship of the ");
    EXPECT_EQ(back.speed, 10);
    EXPECT_EQ(back.on_mount, -4);
    EXPECT_EQ(back.blocked_by, 6);
    EXPECT_TRUE(back.keep_party && back.no_shadow);
    EXPECT_FALSE(back.keep_leader);
}

TEST_F(Vehicles, NegativeNumbersAndMissingRecords) {
    RecordBytes r(80, 1);
    r.byte(0, 0, 3);
    r.text(0, 1, "Cab");
    r.write(lump());
    VehicleDef v;
    v.name = "old";
    v.speed = 4;
    // A negative record number still clears the whole vehicle, name included, so old values can't
    // pass for loaded ones.
    LoadVehicle(lump(), v, -1);
    EXPECT_EQ(v.name, "");
    EXPECT_EQ(v.speed, 0);
    // The refused save must leave the lump byte for byte as it was.
    SaveVehicle(lump(), v, -1);
    EXPECT_EQ(read_test_file(lump()), r.bytes);
    v.speed = 4;
    LoadVehicle(lump(), v, 5);  // past the lump: zeros
    EXPECT_EQ(v.speed, 0);
    LoadVehicle(tmp.file("none.veh"), v, 0);
    const std::string log = read_log();
    EXPECT_NE(log.find("LoadVehicle: invalid record: -1\r\nSaveVehicle: invalid record: -1\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("File not found loading record 0 from"), std::string::npos) << log;
}

TEST(VehicleClear, KeepsTheName) {
    VehicleDef v;
    v.name = "Cart";
    v.speed = 2;
    v.pass_walls = true;
    ClearVehicle(v);
    // Unlike a failed load, which empties the name too, ClearVehicle resets the other fields and
    // leaves the name.
    EXPECT_EQ(v.name, "Cart");
    EXPECT_EQ(v.speed, 0);
    EXPECT_FALSE(v.pass_walls);
}

}  // namespace
