/*
 * Exercises the binary RELD document format from both ends, together with the parts it rests on:
 * variable-length integers, the string table, the name hash and the document heap. Small helpers
 * put records together byte by byte, so the expected file contents do not come from the writer
 * being tested. Tests feed such bytes to the loader, or build a tree in memory, save it and
 * compare what comes back. Options 0 leaves children in the file until they are asked for, while
 * LOAD_WHOLE_DOCUMENT reads everything at once, and several tests run both. Refused input is
 * checked by the null or false result and by the logged text, and failed saves also by the state
 * of the old file and of path + ".tmp".
 */
#include "foundation/reload.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/reloadext.h"
#include "foundation/reloadnodes.h"
#include "support/reloadfixture.h"

namespace {

// Characters are hashed in pairs, low byte first. "ver" gives 0x6576 ('v' + 256 * 'e') and then
// 0x72 ('r' alone), and 0x6576 * 32769 + 0x72 = 0x32BB65E8. A change to the function stops the
// build here.
static_assert(NameHashFunction("ver") == 0x32BB65E8u);
static_assert(NameHashFunction("game_client") == 0x340A8278u);

// Lowest byte first, whatever the byte order of the host. The cast to unsigned keeps the shift
// well defined for negative sizes: le32(-3) gives FD FF FF FF.
std::string le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// Appends one char at a time, so zero bytes are kept; a plain literal turned into a std::string
// would end at the first of them.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// The fixed 13 bytes: the signature at 0, the version at 4, the header's own size at 5 and the
// string table offset at 9. Tests that patch single bytes rely on these positions.
std::string header(int32_t table_offset) { return "RELD" + bytes({1}) + le32(13) + le32(table_offset); }

// A node record: the size field, then the given contents.
std::string node(const std::string& contents) { return le32(static_cast<int32_t>(contents.size())) + contents; }

// root (no value) with children a = 5, s = "hi", f = 0.5, built byte by byte.
std::string sample_file() {
    // Contents are the name index, the type byte, the value and the child count. Here that is name
    // 2, type 1 (a one-byte integer), the value 5 and no children, so the size field says 4; it
    // does not count its own four bytes.
    const std::string a = node(bytes({0x02, 0x01, 0x05, 0x00}));
    // Type 6 is a string, with its length in front of the characters and no terminator after them.
    const std::string s = node(bytes({0x03, 0x06, 0x02}) + "hi" + bytes({0x00}));
    // Type 5 is followed by the eight bytes of a double, lowest first: 0x3FE0000000000000 is 0.5.
    const std::string f = node(bytes({0x04, 0x05, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0x00}));
    // The root has type 0, no value, and the child count 3. Child records follow the count and are
    // part of the root's size: 3 + 8 + 10 + 15 = 36.
    const std::string root = node(bytes({0x01, 0x00, 0x03}) + a + s + f);
    // The count 4, then each name behind its length. Index 0 is the empty name and is not stored,
    // so "root" is index 1 and "f" is index 4.
    const std::string table = bytes({0x04, 0x04}) + "root" + bytes({0x01}) + "a" + bytes({0x01}) + "s" +
                              bytes({0x01}) + "f";
    // The table starts right behind the root record: 13 + 40 = 53.
    return header(static_cast<int32_t>(13 + root.size())) + root + table;
}

using ReloadTest = ReloadDocTest;

// Both ways of loading must give the same answers. Under options 0 the accessors themselves have
// to bring the children in from the file.
TEST_F(ReloadTest, ReadsHandBuiltFileEagerAndDeferred) {
    const std::string path = tmp.file("sample.reld");
    write_test_file(path, sample_file());
    for (int options : {0, LOAD_WHOLE_DOCUMENT}) {
        ReloadDocument* doc = LoadDocument(path, options);
        ASSERT_NE(doc, nullptr) << read_log();
        ReloadNode* root = GetRootNode(doc);
        EXPECT_EQ(GetNodeName(root), "root");
        EXPECT_EQ(CountChildren(root), 3);
        EXPECT_EQ(GetChildInt(root, "a"), 5);
        EXPECT_EQ(GetChildString(root, "s"), "hi");
        EXPECT_EQ(GetChildFloat(root, "f"), 0.5);
        EXPECT_EQ(GetNodeType(FindChildByName(root, "f")), RELOAD_FLOAT);
        FreeDocument(doc);
    }
}

// The writer produces exactly the hand-built bytes, so a mistake shared by
// reader and writer cannot hide.
TEST_F(ReloadTest, WriterMatchesHandBuiltFile) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    // The order of these calls matters: names get their table indices as they first appear, and
    // children are written in the order they were added, which has to match sample_file().
    SetChildInt(root, "a", 5);
    SetChildString(root, "s", "hi");
    SetChildFloat(root, "f", 0.5);
    const std::string path = tmp.file("written.reld");
    ASSERT_TRUE(SerializeBin(path, doc));
    FreeDocument(doc);
    EXPECT_TRUE(read_test_file(path) == sample_file());
    // The temporary file must be gone after a successful save too.
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
}

// The smallest file with a root: 13 bytes of header, a 4-byte size, 3 bytes of contents (name 0,
// type 0, no children) and the string table's count of 0. The table therefore sits at offset 20.
TEST_F(ReloadTest, EmptyRootWrites21Bytes) {
    ReloadDocument* doc = CreateDocument();
    SetRootNode(doc, CreateNode(doc, ""));
    const std::string path = tmp.file("empty.reld");
    ASSERT_TRUE(SerializeBin(path, doc));
    FreeDocument(doc);
    EXPECT_TRUE(read_test_file(path) == header(20) + node(bytes({0, 0, 0})) + bytes({0}));
}

TEST_F(ReloadTest, IntegersTakeTheNarrowestType) {
    struct Case {
        int64_t value;
        int type;
        int bytes;
    };
    // Each value lies at or just past the limit of a width, apart from 40000, which fits 16 bits
    // only if unsigned and so needs four bytes. Types 1 to 4 stand for 1, 2, 4 and 8 bytes.
    const Case cases[] = {
        {127, 1, 1}, {128, 2, 2}, {-129, 2, 2}, {40000, 3, 4}, {int64_t(1) << 31, 4, 8}, {-128, 1, 1},
        {-2147483648LL, 3, 4}, {INT64_MIN, 4, 8},
    };
    for (const Case& c : cases) {
        ReloadDocument* doc = CreateDocument();
        ReloadNode* root = CreateNode(doc, "");
        SetNodeInt(root, c.value);
        SetRootNode(doc, root);
        const std::string path = tmp.file("int.reld");
        ASSERT_TRUE(SerializeBin(path, doc));
        FreeDocument(doc);
        const std::string file = read_test_file(path);
        // size field, name 0, then the type byte
        EXPECT_EQ(file[18], c.type) << c.value;
        // The size covers the name, the type byte, the value and the child count. It is at most 11
        // here, so the lowest byte of the size field is enough.
        EXPECT_EQ(static_cast<int32_t>(file[13] & 0xFF), 1 + 1 + c.bytes + 1) << c.value;
        ReloadDocument* back = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
        ASSERT_NE(back, nullptr);
        // The width exists only in the file; after loading, all four types are RELOAD_INT.
        EXPECT_EQ(GetNodeType(GetRootNode(back)), RELOAD_INT);
        EXPECT_EQ(GetNodeInt(GetRootNode(back)), c.value);
        FreeDocument(back);
    }
}

TEST_F(ReloadTest, VarIntBytes) {
    struct Case {
        int64_t value;
        std::string coded;
    };
    // The first byte holds six bits of the magnitude, 0x40 for a minus sign and 0x80 if more
    // follows; later bytes hold seven bits each. For 8191 the low six bits give 0x3F, with 0x80
    // added 0xBF, and 8191 >> 6 = 127 gives 0x7F. The sign is a flag and not two's complement, so
    // -1 is 0x41.
    const Case cases[] = {
        {0, bytes({0x00})},          {63, bytes({0x3F})},
        {64, bytes({0x80, 0x01})},   {-1, bytes({0x41})},
        {-64, bytes({0xC0, 0x01})},  {8191, bytes({0xBF, 0x7F})},
        {8192, bytes({0x80, 0x80, 0x01})},
        {2147483647, bytes({0xBF, 0xFF, 0xFF, 0xFF, 0x0F})},
        {-2147483648LL, bytes({0xC0, 0x80, 0x80, 0x80, 0x10})},
    };
    for (const Case& c : cases) {
        const std::string path = tmp.file("varint.bin");
        File* f = open_file(path, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
        ASSERT_NE(f, nullptr);
        WriteVarIntToFile(f, c.value);
        close_file(f);
        EXPECT_TRUE(read_test_file(path) == c.coded) << c.value;
        f = open_file(path, ACCESS_READ);
        EXPECT_EQ(ReadVarIntFromFile(f), c.value);
        close_file(f);
    }
}

TEST_F(ReloadTest, VarIntReaderStopsAtEndAndAtSixBytes) {
    const std::string path = tmp.file("bad.bin");
    // Two numbers in one file: bytes 0 and 1 both announce a further byte, and bytes 2 to 7 form a
    // number of six bytes, one more than the reader accepts.
    write_test_file(path, bytes({0x80, 0x80}) + bytes({0x81, 0x81, 0x81, 0x81, 0x81, 0x01}));
    ReloadStream* s = OpenReloadStream(path);
    ASSERT_NE(s, nullptr);
    s->length = 2;  // the first number is cut short
    // A failed read returns 0, which is also a valid number, so only the error field tells the two
    // apart.
    EXPECT_EQ(ReadVarIntFromStream(s), 0);
    EXPECT_EQ(s->error, STREAM_END);
    // The same stream is used again: its length now takes in the second number, the earlier error
    // is cleared and the position is moved past the first number.
    s->length = 8;
    s->error = 0;
    s->position = 2;
    EXPECT_EQ(ReadVarIntFromStream(s), 0);
    EXPECT_EQ(s->error, STREAM_BAD_VARINT);
    CloseReloadStream(s);
}

TEST(NameHash, HashesAndFinds) {
    EXPECT_EQ(NameHashFunction(""), 0u);
    // "tags" is two units; the terminator ends the walk before a third.
    EXPECT_EQ(NameHashFunction("tags"), uint32_t('t' + 256 * 'a') * 32769u + uint32_t('g' + 256 * 's'));
    ReloadDocument* doc = CreateDocument();
    ReloadNameHash* h = CreateNameHash(doc, NameHashFunction, 7);
    NameHashAdd(h, "x", 1);
    NameHashAdd(h, "x", 2);
    NameHashAdd(h, "y", 3);
    // The last argument picks the occurrence, counted from 1, among entries with the same name.
    // The result 0 means there is none, so a stored value of 0 could not be told from a miss.
    EXPECT_EQ(NameHashFind(h, "x", 1), 1);
    EXPECT_EQ(NameHashFind(h, "x", 2), 2);
    EXPECT_EQ(NameHashFind(h, "x", 3), 0);
    NameHashRemove(h, "x", 1);
    // With the first "x" removed, the second one moves up to occurrence 1. Removing with -1 then
    // leaves no "x" behind, and "y" is untouched.
    EXPECT_EQ(NameHashFind(h, "x", 1), 2);
    NameHashRemove(h, "x", -1);
    EXPECT_EQ(NameHashFind(h, "x", 1), 0);
    EXPECT_EQ(NameHashFind(h, "y", 1), 3);
    DestroyNameHash(h);
    FreeDocument(doc);
}

TEST_F(ReloadTest, StringTableInternsOnce) {
    ReloadDocument* doc = CreateDocument();
    EXPECT_EQ(FindStringIndex("", doc), 0);
    // Looking up an unknown name gives -1 and does not add it: the InternString call below still
    // hands out index 1.
    EXPECT_EQ(FindStringIndex("a", doc), -1);
    EXPECT_EQ(InternString("a", doc), 1);
    EXPECT_EQ(InternString("b", doc), 2);
    EXPECT_EQ(InternString("a", doc), 1);
    EXPECT_EQ(FindStringIndex("b", doc), 2);
    // The count includes the empty string, which holds index 0 from the start.
    EXPECT_EQ(doc->string_count, 3);
    FreeDocument(doc);
}

// Past 32,767 names the table refuses, and a node that could not get its
// name makes the save fail instead of writing a broken file.
TEST_F(ReloadTest, FullStringTableRefusesAndAbortsTheSave) {
    const std::string path = tmp.file("full.reld");
    write_test_file(path, "old save");
    ReloadDocument* doc = CreateDocument();
    // Starts at 1 because the empty string already takes a place, so this loop fills the table
    // exactly.
    for (int i = 1; i < kMaxStringCount; ++i) ASSERT_EQ(InternString(("n" + std::to_string(i)).c_str(), doc), i);
    EXPECT_EQ(InternString("one too many", doc), -1);
    EXPECT_TRUE(logged("InternString"));
    // "n1" is already in the table, so the root can be saved and only the child below stands in
    // the way.
    ReloadNode* root = CreateNode(doc, "n1");
    SetRootNode(doc, root);
    ReloadNode* bad = AppendChild(root, "one too many");
    // The node keeps its full name in memory; it is the save, which needs an index for the name,
    // that fails.
    EXPECT_EQ(GetNodeName(bad), "one too many");
    EXPECT_FALSE(SerializeBin(path, doc));
    EXPECT_TRUE(logged("failed to find string one too many in string table"));
    EXPECT_EQ(read_test_file(path), "old save");
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    FreeDocument(doc);
}

TEST_F(ReloadTest, HeaderErrors) {
    struct Case {
        std::string file;
        std::string message;
    };
    const std::string good = sample_file();
    std::string v2 = good, h12 = good, magic = good;
    v2[4] = 2;
    // Bytes 5 to 8 are the header size field.
    h12.replace(5, 4, le32(12));
    magic[0] = 'X';
    // "RE" is too short to hold the signature and gets the same message as a wrong one. Eleven
    // bytes hold the signature, version and header size but only half of the table offset, hence a
    // different message.
    const Case cases[] = {
        {v2, ": Reload version 2 not supported"},
        {h12, ": Reload header is 12instead of 13"},
        {magic, ": No magic RELD signature"},
        {"RE", ": No magic RELD signature"},
        {good.substr(0, 11), ": the header is cut short"},
        {header(9999) + good.substr(13), ": string table offset 9999 lies outside the file"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = tmp.file("bad" + std::to_string(i++) + ".reld");
        write_test_file(path, c.file);
        EXPECT_EQ(LoadDocument(path, 0), nullptr) << c.message;
        EXPECT_TRUE(logged("Failed to load " + path + c.message)) << c.message;
    }
    EXPECT_EQ(LoadDocument(tmp.file("missing.reld"), 0), nullptr);
    EXPECT_TRUE(logged("failed to open file " + tmp.file("missing.reld")));
}

// A size field one too large: the eager reader sees the mismatch; the
// deferred one skips one byte too far and fails on the next sibling.
TEST_F(ReloadTest, NodeSizeOneTooLarge) {
    std::string file = sample_file();
    // Byte 20 follows the header (13), the root's size field (4) and the root's name, type and
    // child count (3). It goes from 4 to 5.
    file[20] = static_cast<char>(file[20] + 1);  // the size of child a
    const std::string path = tmp.file("size.reld");
    write_test_file(path, file);
    EXPECT_EQ(LoadDocument(path, LOAD_WHOLE_DOCUMENT), nullptr);
    EXPECT_TRUE(logged("GOSH-diddly-DARN-it! Why did we read 4 bytes instead of 5!?"));
    EXPECT_TRUE(logged("child 0 node load failed"));

    // Child a starts at byte 20 and its contents at 24, so a size of 5 leads to byte 29 while s
    // begins at 28. The four bytes there, 00 00 00 03, read as a size of 50331648.
    ReloadDocument* doc = LoadDocument(path, 0);
    ASSERT_NE(doc, nullptr);
    ReloadNode* root = GetRootNode(doc);
    // Child a loads; s is read one byte too far on and fails, so only a stays.
    EXPECT_EQ(CountChildren(root), 1);
    EXPECT_EQ(GetChildInt(root, "a"), 5);
    // The failed read is not retried (which would append children twice).
    EXPECT_EQ(CountChildren(root), 1);
    FreeDocument(doc);
}

TEST_F(ReloadTest, NodeErrors) {
    struct Case {
        const char* what;
        std::string root;  // the root record
        const char* message;
    };
    // Each record breaks one rule. In "string too long" the length 0x20 announces 32 bytes where
    // two are left. In "huge child count" the varint BF FF FF FF 07 is 1073741823, refused by
    // comparison with the record's size. In "cut value" type 4 needs eight bytes and gets two.
    const Case cases[] = {
        {"type 9", node(bytes({0x00, 0x09, 0x00})), "unknown node type 9"},
        {"name index", node(bytes({0x05, 0x00, 0x00})), "Node has invalid name: #5"},
        {"negative name", node(bytes({0x41, 0x00, 0x00})), "Node has invalid name: #-1"},
        {"size past file", le32(5000) + bytes({0, 0, 0}), "claims 5000 bytes, more than its parent holds"},
        {"negative size", le32(-3) + bytes({0, 0, 0}), "claims -3 bytes"},
        {"string too long", node(bytes({0x00, 0x06, 0x20, 'a', 0x00})), "a string of 32 bytes runs past"},
        {"negative string", node(bytes({0x00, 0x06, 0x41, 0x00})), "a string of -1 bytes"},
        {"huge child count", node(bytes({0x00, 0x00, 0xBF, 0xFF, 0xFF, 0xFF, 0x07})), "children, more than its size"},
        {"six-byte varint", node(bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00})), "longer than 5 bytes"},
        {"cut value", node(bytes({0x00, 0x04, 1, 2})), "the data ends inside the node"},
    };
    for (const Case& c : cases) {
        const std::string path = tmp.file("node.reld");
        // The string table is a single 0, so name index 0 is the only valid one and the index 5
        // above must fail.
        write_test_file(path, header(static_cast<int32_t>(13 + c.root.size())) + c.root + bytes({0}));
        ReloadDocument* doc = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
        EXPECT_TRUE(logged(c.message)) << c.what;
        // The expected outcome hangs on the text of what: a case with "name" in it has to load,
        // every other one has to be refused. Keep that in mind when adding or renaming a case.
        if (std::string(c.what).find("name") != std::string::npos) {
            // A bad name index leaves the empty name; the node still loads.
            ASSERT_NE(doc, nullptr) << c.what;
            EXPECT_EQ(GetNodeName(GetRootNode(doc)), "");
        } else {
            EXPECT_EQ(doc, nullptr) << c.what;
        }
        FreeDocument(doc);
    }
}

TEST_F(ReloadTest, StringTableErrors) {
    // A valid record of 7 bytes, which puts the table at 13 + 7 and leaves the table as the only
    // damage.
    const std::string root = node(bytes({0, 0, 0}));
    const std::string tables[] = {
        bytes({0x41}),                    // negative count
        bytes({0xBF, 0xFF, 0x7F}),        // more entries than bytes left
        bytes({0x02, 0x01, 'a', 0x05}),   // the second entry runs past the end
        bytes({0x01, 0x41}),              // negative length
    };
    for (const std::string& table : tables) {
        const std::string path = tmp.file("table.reld");
        write_test_file(path, header(13 + 7) + root + table);
        // Options 0 puts off reading children but not the string table, so the damage already
        // shows while loading.
        EXPECT_EQ(LoadDocument(path, 0), nullptr);
    }
    EXPECT_TRUE(logged("bad string table count -1"));
    EXPECT_TRUE(logged("string 2 of the string table is damaged"));
}

// A string-table offset equal to the file's length is an empty table.
TEST_F(ReloadTest, TableOffsetAtTheEndIsAnEmptyTable) {
    const std::string path = tmp.file("notable.reld");
    const std::string root = node(bytes({0, 1, 9, 0}));  // no name, the integer 9, no children
    write_test_file(path, header(static_cast<int32_t>(13 + root.size())) + root);
    for (int options : {0, LOAD_WHOLE_DOCUMENT}) {
        ReloadDocument* doc = LoadDocument(path, options);
        ASSERT_NE(doc, nullptr) << read_log();
        EXPECT_EQ(GetNodeName(GetRootNode(doc)), "");
        EXPECT_EQ(GetNodeInt(GetRootNode(doc)), 9);
        EXPECT_EQ(doc->string_count, 1);
        FreeDocument(doc);
    }
    // The root uses name index 0, which needs no table entry, so the missing table gives no cause
    // for a message.
    EXPECT_EQ(read_log(), "");
}

TEST_F(ReloadTest, DeepNestingIsRefused) {
    // 5,000 nested nodes, each the only child of the one before.
    const int depth = 5000;
    std::string inner;
    // Works from the inside out: the first turn makes the leaf with child count 0, and each later
    // turn wraps the record so far as an only child. Every level adds 7 bytes, 35,000 in all.
    for (int i = 0; i < depth; ++i) inner = node(bytes({0x00, 0x00, i == 0 ? 0x00 : 0x01}) + inner);
    const std::string path = tmp.file("deep.reld");
    write_test_file(path, header(static_cast<int32_t>(13 + inner.size())) + inner + bytes({0}));
    EXPECT_EQ(LoadDocument(path, LOAD_WHOLE_DOCUMENT), nullptr);
    EXPECT_TRUE(logged("nested more than 4096 deep"));

    // Deferred, the limit is met while walking down.
    ReloadDocument* doc = LoadDocument(path, 0);
    ASSERT_NE(doc, nullptr);
    ReloadNode* n = GetRootNode(doc);
    int levels = 1;
    // The level beyond the limit appears as a node without children, which ends the walk. Counting
    // starts at 1 for the root, so levels ends at the limit itself.
    while (FirstChildNode(n)) {
        n = FirstChildNode(n);
        ++levels;
    }
    EXPECT_EQ(levels, kMaxNodeDepth);
    FreeDocument(doc);
}

// The deepest tree allowed goes through every recursive routine; one level
// more is refused by the writer, so it never writes what it cannot read.
TEST_F(ReloadTest, DeepestTreeRoundTrips) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* n = CreateNode(doc, "level");
    SetRootNode(doc, n);
    // The root is level 1 and the loop adds kMaxNodeDepth - 1 more, so "bottom" below them is
    // exactly one level too deep.
    for (int i = 1; i < kMaxNodeDepth; ++i) n = AppendChildInt(n, "level", i);
    AppendChildString(n, "bottom", "x");
    const std::string path = tmp.file("deepest.reld");
    EXPECT_FALSE(SerializeBin(path, doc));
    EXPECT_TRUE(logged("serializeBin: nodes nested more than 4096 deep"));
    // n is still the deepest allowed node, and its last child is "bottom". Without it the same
    // document can be saved.
    FreeNode(n->last_child);
    ASSERT_TRUE(SerializeBin(path, doc));
    ReloadDocument* back = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(CompareNodeTrees(GetRootNode(doc), GetRootNode(back), true), 0);
    ReloadNode* copy = CloneNodeTree(GetRootNode(back));
    EXPECT_EQ(CompareNodeTrees(copy, GetRootNode(back), true), 0);
    // "bottom" was freed before the save, so the search finds no match and has to go through all
    // levels.
    EXPECT_EQ(FindDescendantByName(GetRootNode(back), "bottom"), nullptr);
    File* f = open_file(tmp.file("deepest.xml"), ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    // The output is not compared; this shows that writing XML gets through a tree of full depth.
    SerializeXML(back, f, true);
    close_file(f);
    FreeDocument(back);
    FreeDocument(doc);
}

TEST_F(ReloadTest, ProvisionalNodes) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    MarkProvisional(AppendChild(root, "empty"));
    ReloadNode* full = AppendChild(root, "full");
    MarkProvisional(full);
    SetChildInt(full, "x", 1);
    const std::string path = tmp.file("prov.reld");
    ASSERT_TRUE(SerializeBin(path, doc));
    // The save takes an empty provisional node out of the tree in memory too, not just out of the
    // file. One that was given a child stays and is no longer provisional.
    EXPECT_EQ(FindChildByName(root, "empty"), nullptr);
    EXPECT_EQ(full->flags & NODE_PROVISIONAL, 0);
    FreeDocument(doc);

    doc = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CountChildren(GetRootNode(doc)), 1);
    EXPECT_EQ(GetChildInt(FindChildByName(GetRootNode(doc), "full"), "x"), 1);
    FreeDocument(doc);
    MarkProvisional(nullptr);
    EXPECT_TRUE(logged("MarkProvisional null node ptr"));
}

// Builds a tree of exactly the given number of nodes, with root and groups counted. A full group
// is 10 nodes; for 1000 that is the root, 99 full groups and a last one with 8 children, so 100
// groups. The caller frees the document.
ReloadDocument* big_document(int nodes) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    int made = 1;
    for (int g = 0; made < nodes; ++g) {
        ReloadNode* group = AppendChildInt(root, "group", g);
        ++made;
        for (int i = 0; i < 9 && made < nodes; ++i, ++made) {
            switch (i % 4) {
                case 0: AppendChildInt(group, "i", int64_t(g) * 1000003 - i * 77777777LL); break;
                case 1: AppendChildFloat(group, "f", g / 7.0 + i); break;
                // The zero byte inside the value shows up any code that takes strings to end at
                // their first zero.
                case 2: AppendChildString(group, ("s" + std::to_string(i)).c_str(), std::string("v\0x", 3) + std::to_string(g)); break;
                default: AppendChild(group, "none"); break;
            }
        }
    }
    return doc;
}

TEST_F(ReloadTest, ThousandNodesSurviveDeferredResaveAndEagerLoad) {
    ReloadDocument* original = big_document(1000);
    const std::string path = tmp.file("big.reld");
    ASSERT_TRUE(SerializeBin(path, original));

    ReloadDocument* deferred = LoadDocument(path, 0);
    ASSERT_NE(deferred, nullptr);
    ReloadNode* root = GetRootNode(deferred);
    EXPECT_EQ(CountChildren(root), 100);
    // Only one level was read: the groups still hold their children in the file.
    EXPECT_NE(FirstChildNode(root)->flags & NODE_CHILDREN_DEFERRED, 0);
    // The document still has unread children in the very file being replaced, so they must be in
    // memory before the old file goes. The null file pointer afterwards shows that nothing depends
    // on it any more.
    ASSERT_TRUE(SerializeBin(path, deferred));  // over its own file
    EXPECT_EQ(deferred->file, nullptr);
    EXPECT_EQ(CompareNodeTrees(root, GetRootNode(original), true), 0);

    ReloadDocument* eager = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
    ASSERT_NE(eager, nullptr);
    EXPECT_EQ(CompareNodeTrees(GetRootNode(eager), GetRootNode(original), true), 0) << read_log();
    FreeDocument(original);
    FreeDocument(deferred);
    FreeDocument(eager);
}

// A failing write or close of the new file leaves the old one exactly as it
// was, and says so in the log.
TEST_F(ReloadTest, FailedSaveKeepsTheOldFile) {
    const std::string path = tmp.file("save.reld");
    ReloadDocument* first = big_document(50);
    ASSERT_TRUE(SerializeBin(path, first));
    const std::string old = read_test_file(path);
    // Has to be large enough for the save to make at least three writes; otherwise the second
    // fault would not strike and the save would succeed.
    ReloadDocument* doc = big_document(20000);
    for (int which = 0; which < 3; ++which) {
        // Cleared in each round, so that every failure has to log its own error.
        debug_log_errors = false;
        if (which == 0) fail_nth_file_write(1);
        if (which == 1) fail_nth_file_write(3);
        if (which == 2) fail_nth_file_close(1);
        EXPECT_FALSE(SerializeBin(path, doc)) << which;
        // Zero switches the injected faults off, so that they do not reach into the next round or
        // the final save.
        fail_nth_file_write(0);
        fail_nth_file_close(0);
        EXPECT_TRUE(read_test_file(path) == old) << which;
        EXPECT_FALSE(test_file_exists(path + ".tmp")) << which;
        EXPECT_TRUE(debug_log_errors) << which;
    }
    EXPECT_TRUE(logged(path + " left as it was"));
    // The same document saves once the faults are off, so the failed attempts did not damage it.
    ASSERT_TRUE(SerializeBin(path, doc));
    EXPECT_FALSE(read_test_file(path) == old);
    FreeDocument(first);
    FreeDocument(doc);
}

TEST_F(ReloadTest, NullRootLeavesTheFileAlone) {
    const std::string path = tmp.file("keep.reld");
    write_test_file(path, "precious");
    ReloadDocument* doc = CreateDocument();
    EXPECT_FALSE(SerializeBin(path, doc));
    EXPECT_EQ(read_test_file(path), "precious");
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    EXPECT_TRUE(logged("serializeBin null node ptr"));
    FreeDocument(doc);
}

TEST_F(ReloadTest, UnwritableTmpIsLogged) {
    // The folder does not exist, so the save fails at its first step. The message names the .tmp
    // file, since that is what gets opened, and not the target.
    const std::string path = tmp.file("nofolder/x.reld");
    ReloadDocument* doc = CreateDocument();
    SetRootNode(doc, CreateNode(doc, "r"));
    EXPECT_FALSE(SerializeBin(path, doc));
    EXPECT_TRUE(logged("SerializeBin: Unable to open " + path + ".tmp"));
    FreeDocument(doc);
}

TEST(DocHeap, CountsBytesInUse) {
    ReloadDocument* doc = CreateDocument();
    // Usage is measured against a new document's own, whatever that is. The counter goes up by
    // exactly the bytes asked for, here 100 + 100000.
    const int64_t base = DocumentHeapUsage(doc);
    void* a = DocAlloc(100, doc);
    void* big = DocAlloc(100000, doc);
    EXPECT_EQ(DocumentHeapUsage(doc), base + 100100);
    auto* p = static_cast<unsigned char*>(DocRealloc(a, doc, 300));
    ASSERT_NE(p, nullptr);
    // Growing from 100 to 300 must return the added 200 bytes zeroed.
    for (int i = 100; i < 300; ++i) ASSERT_EQ(p[i], 0);
    // Filling the block makes leftovers visible: after shrinking to 10 and growing to 200, byte 9
    // must still be 0xAB, while byte 10 would show the old 0xAB if the regrown part were not
    // cleared.
    std::memset(p, 0xAB, 300);
    p = static_cast<unsigned char*>(DocRealloc(p, doc, 10));
    p = static_cast<unsigned char*>(DocRealloc(p, doc, 200));
    EXPECT_EQ(p[9], 0xAB);
    EXPECT_EQ(p[10], 0);  // bytes beyond a shrink come back zeroed
    // The small block counts with its present size of 200, not the 300 it once had, next to the
    // 100000 of the large one.
    EXPECT_EQ(DocumentHeapUsage(doc), base + 100200);
    DocFree(p, doc);
    DocFree(big, doc);
    EXPECT_EQ(DocumentHeapUsage(doc), base);
    FreeDocument(doc);
}

}  // namespace
