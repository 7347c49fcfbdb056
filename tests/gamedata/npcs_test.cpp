// npcs_test.cpp - NPC definitions in their lump, and NPC instances in the
// old locations lump, old saved-game columns and "npcs" tree documents
#include "gamedata/npcs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "foundation/typedvectors.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "support/maplumpfixture.h"
#include "support/maplumps.h"
#include "ui/slices.h"

namespace {

using ::testing::HasSubstr;

// Tests the storage forms of map NPCs. Definitions are records of 16-bit words whose size comes
// from the binsize table under binN; instances live in the npc array and are read from the old
// locations lump, from columns of an old saved game, or from an "npcs" tree. The tests compare
// files with bytes put together separately, so the reader and the writer cannot share a mistake
// unseen. Record sizes have to be set before a load or save, and instances that own zones or a
// slice have to be cleared before the fixture goes away.
class NPCData : public MapLumpTest {
protected:
    void TearDown() override {
        // Clearing releases the zones and slices an instance owns, so it comes before the base
        // tear-down.
        ClearNPCInsts(npc);
        MapLumpTest::TearDown();
    }
};

// A definition with every one of its 17 words set, speed among them.
std::vector<int> seventeen(int base, int speed) {
    std::vector<int> w(17);
    for (int j = 0; j < 17; ++j) w[size_t(j)] = base + j;
    // Word 3 is passed separately because it is the one word whose value changes between lump and
    // memory.
    w[3] = speed;
    return w;
}

// ---- Definitions -----------------------------------------------------------

TEST_F(NPCData, DefinitionsReadTheirWordsAndSpeedThreeIsHeldAsTen) {
    // Consecutive values show any misplaced word, and the negative base shows that words are read
    // as signed. The record size is 34 bytes, 17 words of 2.
    const std::vector<std::vector<int>> defs = {seventeen(100, 3), seventeen(-20, 2)};
    const std::string path = write_map_npc_definitions(5, defs, 34);
    // Longer than the lump on purpose: the loader sets the length from the file, so 4 entries
    // shrink to 2.
    std::vector<NPCType> dat(4);
    LoadNPCDefinitions(path, dat);
    ASSERT_EQ(dat.size(), 2u);
    EXPECT_EQ(dat[0].picture, 100);
    EXPECT_EQ(dat[0].palette, 101);
    EXPECT_EQ(dat[0].speed, 10);
    EXPECT_EQ(dat[0].avoidzone, 116);
    EXPECT_EQ(dat[1].picture, -20);
    EXPECT_EQ(dat[1].speed, 2);
    // Word 3 is left out because it holds 10 here, not 103.
    for (int j = 0; j < 17; ++j)
        if (j != 3) {
            EXPECT_EQ(GetNPCD(dat[0], j), 100 + j) << j;
        }

    // Written back, the bytes are the lump's own: 10 goes out as 3.
    const std::string out = maplumpname(123, "n");
    ASSERT_TRUE(SaveNPCDefinitions(out, dat));
    EXPECT_EQ(read_test_file(out), npc_definitions_bytes(defs, 34));
    // The third argument limits how many definitions are written, so only the first of the two
    // goes out.
    ASSERT_TRUE(SaveNPCDefinitions(out, dat, 1));
    EXPECT_EQ(read_test_file(out), npc_definitions_bytes({defs[0]}, 34));
    EXPECT_EQ(read_log(), "");
}

TEST_F(NPCData, AnOlderRecordSizeLeavesTheMissingWordsZero) {
    set_binsize(binN, 30);  // 15 words
    std::vector<int> w = seventeen(1, 0);
    const std::string path = write_map_npc_definitions(0, {w, w, w}, 30);
    std::vector<NPCType> dat;
    LoadNPCDefinitions(path, dat);
    // With three records of 30 bytes, a reader that stepped by 34 would go wrong from the second
    // one on, which is why the last is the one checked.
    ASSERT_EQ(dat.size(), 3u);
    EXPECT_EQ(dat[2].vehicle, 15);  // word 14, the last one stored
    EXPECT_EQ(dat[2].restrictzone, 0);
    EXPECT_EQ(dat[2].avoidzone, 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(NPCData, WordsBeyondTheKnownOnesAreLoggedAndDropped) {
    set_binsize(binN, 36);  // a newer editor's 18 words
    // Word 17 is the first without a field. Its value 77 is dropped with a log line while the 17
    // known words still arrive.
    std::vector<int> w = seventeen(1, 0);
    w.push_back(77);
    const std::string path = write_map_npc_definitions(0, {w}, 36);
    std::vector<NPCType> dat;
    LoadNPCDefinitions(path, dat);
    ASSERT_EQ(dat.size(), 1u);
    EXPECT_EQ(dat[0].avoidzone, 17);
    EXPECT_THAT(read_log(), HasSubstr("Attempt to write NPC data out-of-range. offset=17 value=77"));
}

// A stored size larger than a definition holds: the words past the known
// ones are written as zeros, without a line for each.
TEST_F(NPCData, ALargerStoredSizeIsSavedWithZerosPastTheKnownWords) {
    set_binsize(binN, 200);
    // The first entry stays untouched and is expected as all zeros, so a new NPCType has palette
    // 0, unlike one reset by ClearNPCTypes, which has -1.
    std::vector<NPCType> dat(2);
    dat[1].picture = 7;
    dat[1].avoidzone = 9;
    const std::string path = maplumpname(0, "n");
    ASSERT_TRUE(SaveNPCDefinitions(path, dat));
    std::vector<int> w(100, 0);
    w[0] = 7;
    w[16] = 9;
    EXPECT_EQ(read_test_file(path), npc_definitions_bytes({std::vector<int>(100, 0), w}, 200));
    EXPECT_EQ(read_log(), "");
}

// With 0 bytes per record there is no way to work out a count or a position. The loader therefore
// returns an empty list and the saver returns false before it touches the file.
TEST_F(NPCData, ARecordSizeOfZeroGivesNoDefinitions) {
    const std::string path = write_map_npc_definitions(0, {seventeen(1, 0)}, 34);
    set_binsize(binN, 0);  // nothing corrects it when the editor starts the player
    std::vector<NPCType> dat(3);
    LoadNPCDefinitions(path, dat);
    EXPECT_TRUE(dat.empty());
    EXPECT_THAT(read_log(), HasSubstr("LoadNPCDefinitions: the NPC definition record size stored with the game is 0 bytes"));

    const std::string before = read_test_file(path);
    // Saved over the good lump, so any write at all would show in the comparison.
    std::vector<NPCType> one(1);
    EXPECT_FALSE(SaveNPCDefinitions(path, one));
    EXPECT_EQ(read_test_file(path), before);
    EXPECT_THAT(read_log(), HasSubstr("SaveNPCDefinitions: the NPC definition record size stored with the game is 0 bytes"));
}

// An unreadable file, one too small for a single record and one that ends inside its record all
// give an empty list; a partial record is not padded with zeros.
TEST_F(NPCData, AMissingOrShortLumpGivesNoDefinitions) {
    std::vector<NPCType> dat(2);
    LoadNPCDefinitions(tmp.file("none.n"), dat);
    EXPECT_TRUE(dat.empty());
    EXPECT_THAT(read_log(), HasSubstr("LoadNPCDefinitions: could not read " + tmp.file("none.n")));

    write_test_file(tmp.file("short.n"), std::string(5, '\0'));
    // dat is empty since the first load, so this case and the next show that nothing is added to
    // it.
    LoadNPCDefinitions(tmp.file("short.n"), dat);
    EXPECT_TRUE(dat.empty());
    // A record cut short is not a definition.
    write_test_file(tmp.file("cut.n"), npc_definitions_bytes({seventeen(1, 0)}, 34).substr(0, 40));
    LoadNPCDefinitions(tmp.file("cut.n"), dat);
    EXPECT_TRUE(dat.empty());
}

// LoadNPCD never resizes its array, unlike LoadNPCDefinitions. It fills as many entries as both
// the lump and the array have, and leaves the rest as they were.
TEST_F(NPCData, TheFixedArrayLoaderReadsAtMostWhatTheArrayHolds) {
    const std::string path = write_map_npc_definitions(1, {seventeen(10, 3), seventeen(20, 0), seventeen(30, 0)}, 34);
    std::vector<NPCType> dat(kNPCDSlots);
    dat[4].picture = 44;
    LoadNPCD(path, dat);
    EXPECT_EQ(dat[0].speed, 10);
    EXPECT_EQ(dat[2].picture, 30);
    EXPECT_EQ(dat[4].picture, 44);  // past the lump's definitions: kept
    EXPECT_EQ(read_log(), "");

    // Two entries for three definitions: the first two are read and the third is dropped with a
    // log line. The "length 1" in that message is the last index, not the count.
    std::vector<NPCType> two(2);
    LoadNPCD(path, two);
    EXPECT_EQ(two[1].picture, 20);
    EXPECT_THAT(read_log(), HasSubstr("Programmer error! LoadNPCD: dat() length 1"));
}

// Valid words are 0 to 16. Outside them a write does nothing and a read gives 0, and each logs the
// offset it was given.
TEST_F(NPCData, WordAccessOutOfRangeIsLoggedAndChangesNothing) {
    NPCType d;
    SetNPCD(d, 12, 9);
    EXPECT_EQ(d.script, 9);
    EXPECT_EQ(GetNPCD(d, 12), 9);
    EXPECT_EQ(read_log(), "");
    // Copied after the valid write, so script 9 is part of what the bad writes must leave
    // unchanged.
    const NPCType before = d;
    SetNPCD(d, 17, 5);
    SetNPCD(d, -1, 5);
    EXPECT_EQ(GetNPCD(d, 17), 0);
    EXPECT_EQ(GetNPCD(d, -3), 0);
    for (int j = 0; j < 17; ++j) EXPECT_EQ(GetNPCD(d, j), GetNPCD(before, j)) << j;
    const std::string log = read_log();
    EXPECT_THAT(log, HasSubstr("Attempt to write NPC data out-of-range. offset=17 value=5"));
    EXPECT_THAT(log, HasSubstr("Attempt to write NPC data out-of-range. offset=-1 value=5"));
    EXPECT_THAT(log, HasSubstr("Attempt to read NPC data out-of-range. offset=17"));
    EXPECT_THAT(log, HasSubstr("Attempt to read NPC data out-of-range. offset=-3"));
}

// A second pair of accessors to the same 17 fields. Its numbering has to agree with GetNPCD word
// for word, which the loop over both checks.
TEST_F(NPCData, IntegerFieldsByOffset) {
    NPCType d;
    for (int k = 0; k < 17; ++k) write_npc_int(d, k, 100 + k);
    EXPECT_EQ(d.picture, 100);
    EXPECT_EQ(d.palette, 101);
    EXPECT_EQ(d.script, 112);
    EXPECT_EQ(d.avoidzone, 116);
    for (int k = 0; k < 17; ++k) EXPECT_EQ(read_npc_int(d, k), GetNPCD(d, k)) << k;
    EXPECT_EQ(read_log(), "");
    write_npc_int(d, 17, 1);
    write_npc_int(d, -1, 1);
    EXPECT_EQ(read_npc_int(d, 17), 0);
    // Word 16 lies right beside the refused offset 17, so it would be the first to suffer from a
    // write past the end.
    EXPECT_EQ(d.avoidzone, 116);
    // Compared whole, so each bad call must log exactly one line, and the valid calls none.
    EXPECT_EQ(read_log(),
              "write_npc_int: 17 is an invalid integer offset\r\n"
              "write_npc_int: -1 is an invalid integer offset\r\n"
              "read_npc_int: 17 is an invalid integer offset\r\n");
}

TEST_F(NPCData, ClearingADefinitionLeavesTheDefaultPalette) {
    std::vector<NPCType> dat(2);
    // Fills each word with a nonzero value first, so every 0 found later is the work of
    // ClearNPCTypes.
    for (NPCType& d : dat)
        for (int j = 0; j < 17; ++j) SetNPCD(d, j, j + 1);
    ClearNPCTypes(dat);
    for (const NPCType& d : dat) {
        EXPECT_EQ(d.picture, 0);
        EXPECT_EQ(d.palette, -1);
        for (int j = 2; j < 17; ++j) EXPECT_EQ(GetNPCD(d, j), 0) << j;
        EXPECT_EQ(d.sprite, nullptr);
        EXPECT_EQ(d.pal, nullptr);
    }
}

TEST_F(NPCData, AFailedDefinitionSaveKeepsThePreviousLump) {
    const std::string path = write_map_npc_definitions(3, {seventeen(1, 0)}, 34);
    const std::string before = read_test_file(path);
    std::vector<NPCType> dat(4);
    // Makes the first write fail. The save goes to path + ".tmp" before it replaces the lump, so a
    // failure leaves the old lump whole, and the unfinished file must be gone as well.
    fail_nth_file_write(1);
    EXPECT_FALSE(SaveNPCDefinitions(path, dat));
    EXPECT_EQ(read_test_file(path), before);
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    EXPECT_THAT(read_log(), HasSubstr("SaveNPCDefinitions: could not write " + path + ".tmp"));
}

// ---- Instances -------------------------------------------------------------

TEST_F(NPCData, ClearingAnInstanceFreesItsZonesAndDeletesItsSlice) {
    // The parent outlives the instance, so its child count shows from outside whether the slice
    // was really deleted or just forgotten.
    Slice* parent = NewSlice();
    NPCInst& n = npc[5];
    n.id = 3;
    n.x = 40;
    n.extra[1] = 8;
    n.suspend_use = true;
    new_int_vector(&n.zones, 3);
    n.sl = NewSlice(parent);
    ClearNPCInst(n);
    EXPECT_EQ(parent->NumChildren, 0) << "the walkabout slice was deleted";
    EXPECT_EQ(n.sl, nullptr);
    EXPECT_EQ(n.zones, nullptr);
    EXPECT_EQ(n.id, 0);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.extra[1], 0);
    EXPECT_FALSE(n.suspend_use);
    // The instance owned only the child slice; the parent is still the test's to delete.
    DeleteSlice(&parent);
}

TEST_F(NPCData, TheOldLocationsLumpHoldsTilesWithYOneLower) {
    // The numbers are index, x, y, id, d and fr, with positions in tiles of 20 pixels. For entry
    // 4, x is 3 * 20 = 60 and y is (5 - 1) * 20 = 80.
    const std::string path = write_map_npc_locations_legacy(2, {{4, 3, 5, 7, 1, 2}, {299, 0, 1, 1, 3, 0}});
    npc[9].id = 6;  // cleared by the load
    LoadNPCLocationsLegacy(path, npc);
    EXPECT_EQ(npc[4].x, 60);
    EXPECT_EQ(npc[4].y, 80);  // stored 5: row 4
    EXPECT_EQ(npc[4].id, 7);
    EXPECT_EQ(npc[4].d, 1);
    EXPECT_EQ(npc[4].fr, 2);
    EXPECT_EQ(npc[299].y, 0);
    EXPECT_EQ(npc[299].d, 3);
    EXPECT_EQ(npc[9].id, 0);

    // Written back: positions round to the nearest tile, y one more.
    npc[4].x = 69;
    // 69 / 20 is 3.45 and gives tile 3; 91 / 20 is 4.55 and gives row 5, stored as 6.
    npc[4].y = 91;
    const std::string out = tmp.file("out.l");
    ASSERT_TRUE(SaveNPCLocationsLegacy(out, npc));
    EXPECT_EQ(read_test_file(out), npc_locations_legacy_bytes({{4, 3, 6, 7, 1, 2}, {299, 0, 1, 1, 3, 0}}));
    EXPECT_EQ(read_log(), "");

    // A missing lump still clears the instances here, whereas load_npc_locations leaves them alone
    // when its file is missing.
    LoadNPCLocationsLegacy(tmp.file("none.l"), npc);
    EXPECT_EQ(npc[4].id, 0);
    EXPECT_THAT(read_log(), HasSubstr("LoadNPCLocationsLegacy: could not read " + tmp.file("none.l")));
}

// Seven columns follow one another: x, y, id, d, fr, xgo, ygo, each with one word per NPC. For 2
// NPCs that is 14 words, so position moves from 10 to 24. The last two arguments are added to each
// x and y: buffer[10] is 110, which gives 1110.
TEST_F(NPCData, OldSavedGameColumnsAreUnpackedColumnAfterColumn) {
    IntArray buffer(0, 40);
    // Each word holds 100 plus its own index, so a loaded value tells which position it was read
    // from.
    for (int i = 0; i <= 40; ++i) buffer[i] = 100 + i;
    npc[7].id = 1;
    int position = 10;
    UnpackNPCLocations(npc, position, buffer, 2, 1000, 2000);
    EXPECT_EQ(position, 24);
    EXPECT_EQ(npc[0].x, 1110);
    EXPECT_EQ(npc[1].x, 1111);
    EXPECT_EQ(npc[0].y, 2112);
    EXPECT_EQ(npc[1].id, 115);
    EXPECT_EQ(npc[0].d, 116);
    EXPECT_EQ(npc[1].fr, 119);
    EXPECT_EQ(npc[0].xgo, 120);
    EXPECT_EQ(npc[1].ygo, 123);
    // Beyond the 2 NPCs in the buffer, and cleared all the same.
    EXPECT_EQ(npc[7].id, 0);
    EXPECT_EQ(read_log(), "");

    // Columns reaching past the buffer read as 0, logged once.
    position = 35;
    // From 35 the x, y and id columns take words 35 to 40, so d is the first to fall outside, at
    // 41. The position still moves on by the full 14 words, to 49.
    UnpackNPCLocations(npc, position, buffer, 2, 0, 0);
    EXPECT_EQ(position, 49);
    EXPECT_EQ(npc[0].x, 135);
    EXPECT_EQ(npc[1].fr, 0);
    EXPECT_EQ(npc[1].ygo, 0);
    EXPECT_THAT(read_log(), HasSubstr("UnpackNPCLocations: buffer position 41 is outside the buffer 0..40"));
}

// Adds one loaded document, so that a test can look at the nodes the writer produced.
class NPCDocuments : public NPCData {
protected:
    void TearDown() override {
        // Also runs with doc still null, in the tests that never call load_root.
        FreeDocument(doc);
        NPCData::TearDown();
    }
    // The document of path, whole, kept until the test ends.
    ReloadNode* load_root(const std::string& path) {
        // Releases the document of an earlier call, so nodes obtained from that call must no
        // longer be used.
        FreeDocument(doc);
        doc = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
        return doc ? GetRootNode(doc) : nullptr;
    }
    // Keeps order and repeats, so comparing the list also checks the sequence the writer uses and
    // how many "extra" nodes there are.
    static std::vector<std::string> child_names(ReloadNode* node) {
        std::vector<std::string> names;
        for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c)) names.push_back(GetNodeName(c));
        return names;
    }
    // Owned by the fixture. The nodes handed out by load_root are valid only as long as this is
    // not replaced or freed.
    ReloadDocument* doc = nullptr;
};

// Root "npcs" with one instance, index 3: id 4, x 60, y 40, d 2, fr 1, edit 0.
std::string one_npc_document() {
    // Built from the inside out, because each node begins with the number of bytes that follow its
    // size field. Name numbers count from 1 in the string table at the end: "npcs" is 1, "npc" 2,
    // "id" 3.
    std::string leaves;
    const struct {
        int name, value;
    } fields[] = {{3, 4}, {4, 60}, {5, 40}, {6, 2}, {7, 1}, {8, 0}};
    // A leaf is 8 bytes: the size 4, then name number, type, value and a child count of 0. The
    // lengths are given explicitly because the text contains zero bytes, which would otherwise end
    // it.
    for (auto f : fields) leaves += std::string("\x04\0\0\0", 4) + char(f.name) + '\x01' + char(f.value) + '\0';
    const std::string npc_node = std::string("\x34\0\0\0", 4) + "\x02\x01\x03\x06" + leaves;  // 52 bytes after the size
    // 0x3B is 59: the root's own 3 bytes plus the 56 of the NPC node. With its size field the root
    // takes 63 bytes, so the string table starts at 76, the 0x4C in the header.
    const std::string root = std::string("\x3B\0\0\0", 4) + std::string("\x01\x00\x01", 3) + npc_node;
    const std::string header = std::string("RELD\x01\x0D\0\0\0\x4C\0\0\0", 13);  // string table at 13 + 63
    // The count 8, then each name after its length. Some literals are split because d, f and e are
    // hex digits and would be taken into the \x escape before them.
    const std::string strings = std::string("\x08") + "\x04npcs" + "\x03npc" + "\x02id" + "\x01x" + "\x01y" + "\x01" "d" +
                                "\x02" "fr" + "\x04" "edit";
    return header + root + strings;
}

TEST_F(NPCDocuments, AHandCheckedDocumentIsWhatTheWriterWritesAndTheReaderReads) {
    const std::string bytes = one_npc_document();
    ASSERT_EQ(bytes.size(), 13u + 63u + 27u);
    // The instance holds the definition number plus one, so 5 goes out as the 4 in the hand-made
    // bytes.
    npc[3].id = 5;
    npc[3].x = 60;
    npc[3].y = 40;
    npc[3].d = 2;
    npc[3].fr = 1;
    const std::string path = tmp.file("npcs.reld");
    ASSERT_TRUE(save_npc_locations(path, npc));
    EXPECT_EQ(read_test_file(path), bytes);

    // Emptied between writing and reading, so the values checked below can only come from the
    // file.
    ClearNPCInsts(npc);
    npc[0].id = 9;  // no node for it: cleared
    write_test_file(tmp.file("hand.reld"), bytes);
    load_npc_locations(tmp.file("hand.reld"), npc);
    EXPECT_EQ(npc[3].id, 5);
    EXPECT_EQ(npc[3].x, 60);
    EXPECT_EQ(npc[3].y, 40);
    EXPECT_EQ(npc[3].d, 2);
    EXPECT_EQ(npc[3].fr, 1);
    EXPECT_EQ(npc[0].id, 0);
    EXPECT_EQ(read_log(), "");
}

// xgo, ygo, the extras and the switches are written only when set. Slots with id 0 get no node at
// all, so the root has a single child.
TEST_F(NPCDocuments, AnInstanceWithoutExtrasOrSwitchesWritesOnlyItsPlace) {
    npc[0].id = 2;
    npc[0].x = 10;
    const std::string path = tmp.file("plain.reld");
    ASSERT_TRUE(save_npc_locations(path, npc));
    ReloadNode* root = load_root(path);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GetNodeName(root), "npcs");
    EXPECT_EQ(CountChildren(root), 1);
    ReloadNode* n = FirstChildNode(root, "npc");
    EXPECT_EQ(child_names(n), (std::vector<std::string>{"id", "x", "y", "d", "fr", "edit"}));
}

TEST_F(NPCDocuments, EverythingAnInstanceHoldsComesBack) {
    // The last slot of the array. The reference stays good across clearing and loading, which work
    // on the array in place.
    NPCInst& n = npc[299];
    // Only the size of the id is kept: -5 is stored as 5 - 1 = 4 and read back as 4 + 1 = 5, so
    // the sign is lost.
    n.id = -5;  // hidden by its tags: saved as definition 4, back as 5
    n.x = 100;
    n.y = -7;
    n.xgo = 3;
    n.ygo = -4;
    n.d = 3;
    n.fr = 2;
    // Extras 0 and 2 are set and 1 is not, so two "extra" nodes are expected, each with its own
    // index. The gap reads back as 0.
    n.extra[0] = 11;
    n.extra[2] = -9;
    n.ignore_walls = true;
    n.suspend_move = true;
    const std::string path = tmp.file("all.reld");
    ASSERT_TRUE(save_npc_locations(path, npc));
    ReloadNode* node = FirstChildNode(load_root(path), "npc");
    EXPECT_EQ(GetNodeInt(node), 299);
    EXPECT_EQ(GetChildInt(node, "id"), 4);
    EXPECT_EQ(child_names(node), (std::vector<std::string>{"id", "x", "y", "d", "fr", "xgo", "ygo", "extra", "extra",
                                                           "ignore_walls", "suspend_move", "edit"}));

    ClearNPCInsts(npc);
    load_npc_locations(path, npc);
    EXPECT_EQ(n.id, 5);
    EXPECT_EQ(n.x, 100);
    EXPECT_EQ(n.y, -7);
    EXPECT_EQ(n.xgo, 3);
    EXPECT_EQ(n.ygo, -4);
    EXPECT_EQ(n.d, 3);
    EXPECT_EQ(n.fr, 2);
    EXPECT_EQ(n.extra[0], 11);
    EXPECT_EQ(n.extra[1], 0);
    EXPECT_EQ(n.extra[2], -9);
    EXPECT_TRUE(n.ignore_walls);
    EXPECT_FALSE(n.not_obstruction);
    EXPECT_FALSE(n.suspend_use);
    EXPECT_TRUE(n.suspend_move);
    EXPECT_EQ(read_log(), "");
}

// The offset is in tiles of 20 pixels: 200 - 3 * 20 = 140 and 100 - 2 * 20 = 60. Reading with the
// same offset adds it again; a different one would move the NPC.
TEST_F(NPCDocuments, APositionOffsetIsTakenOffAndPutBack) {
    ReloadDocument* d = CreateDocument();
    ReloadNode* root = CreateNode(d, "npcs");
    SetRootNode(d, root);
    NPCInst n;
    n.id = 1;
    n.x = 200;
    n.y = 100;
    save_npc_loc(root, 12, n, {3, 2});
    ReloadNode* node = FirstChildNode(root, "npc");
    EXPECT_EQ(GetNodeInt(node), 12);
    EXPECT_EQ(GetChildInt(node, "x"), 140);
    EXPECT_EQ(GetChildInt(node, "y"), 60);
    NPCInst back;
    load_npc_loc(node, back, {3, 2});
    EXPECT_EQ(back.x, 200);
    EXPECT_EQ(back.y, 100);
    EXPECT_EQ(back.id, 1);
    // This document was made by the test itself and is not the fixture's doc, so it is freed here.
    FreeDocument(d);
}

// One tree with four oddities: a wrong root name, an extra index out of range, an NPC without an
// id and an NPC number beyond the array. None of them stops the load.
TEST_F(NPCDocuments, OddDocumentsAreLoggedAndReadAllTheSame) {
    ReloadDocument* d = CreateDocument();
    ReloadNode* root = CreateNode(d, "people");
    SetRootNode(d, root);
    ReloadNode* a = AppendChildInt(root, "npc", 2);
    SetChildInt(a, "id", 0);
    ReloadNode* ex = AppendChildInt(a, "extra", 5);
    SetChildInt(ex, "int", 1);
    AppendChildInt(root, "npc", 4);  // no "id": a free slot
    AppendChildInt(root, "npc", 900);  // beyond the array: ignored
    // Old ids in two slots: slot 4 has a node but no "id", slot 7 has no node. Both must end up
    // free.
    npc[4].id = 3;
    npc[7].id = 3;
    load_npc_locations_node(root, npc);
    EXPECT_EQ(npc[2].id, 1);
    EXPECT_EQ(npc[4].id, 0);
    EXPECT_EQ(npc[7].id, 0);
    std::string log = read_log();
    EXPECT_THAT(log, HasSubstr("WARNING: load_npc_locations expected a node named 'npcs' but found 'people' instead."));
    EXPECT_THAT(log, HasSubstr("bad npc extra 5"));

    NPCInst n;
    // Any node is accepted; a wrong name only brings a log line.
    load_npc_loc(root, n);
    EXPECT_THAT(read_log(), HasSubstr("load_npc_loc: loading npc location data into a node named \"people\""));

    // The writer warns but still appends and does not replace what is there. Only slot 2 is in
    // use, so the 3 children become 4.
    save_npc_locations_node(root, npc);
    EXPECT_THAT(read_log(), HasSubstr("WARNING: saving NPC locations to a Reload node that already has 3 children!"));
    EXPECT_EQ(CountChildren(root), 4);
    FreeDocument(d);
}

// In all three cases the document is refused before the instances are cleared, so the 8 in slot 1
// survives.
TEST_F(NPCDocuments, AMissingOrDamagedFileLeavesTheInstancesAlone) {
    npc[1].id = 8;
    const std::string path = tmp.file("gone.reld");
    load_npc_locations(path, npc);
    EXPECT_EQ(npc[1].id, 8);
    EXPECT_THAT(read_log(), HasSubstr("load_npc_locations: file doesn't exist: '" + path + "'"));

    // The byte after "RELD" is the format version, here 2 where a good file has 1.
    write_test_file(tmp.file("bad.reld"), "RELD\x02 not a document");
    load_npc_locations(tmp.file("bad.reld"), npc);
    EXPECT_EQ(npc[1].id, 8);
    EXPECT_THAT(read_log(), HasSubstr("Reload version 2 not supported"));

    // Cut short after the root: the children are not there to read.
    write_test_file(tmp.file("cut.reld"), one_npc_document().substr(0, 40));
    // 40 bytes end in the middle of the nodes, well before the string table at 76.
    load_npc_locations(tmp.file("cut.reld"), npc);
    EXPECT_EQ(npc[1].id, 8);
    EXPECT_THAT(read_log(), HasSubstr("Failed to load " + tmp.file("cut.reld")));
}

}  // namespace
