/*
 * Checks the helpers layered on a document tree: lookup by registered name ids, key/value pairs,
 * bits and words packed into string values, path lookup, tree comparison and XML export. The tests
 * build small trees under the fixture's root, call a helper, and then check the returned node or
 * value, the resulting tree, or the text left in the log. Refused input is mostly checked through
 * its log message as well as its result, so the wording of those messages is part of what is
 * tested. The XML tests go through a real file, while the rest work on the tree in memory.
 */
#include "foundation/reloadext.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "foundation/reloadnodes.h"
#include "support/reloadfixture.h"

namespace {

// The save game's root table.
const NodeNameId kSaveRootTable[] = {
    name_id(1, "ver"),   name_id(2, "game_client"), name_id(3, "state"),      name_id(4, "script"),
    name_id(5, "maps"),  name_id(6, "tags"),        name_id(7, "onetime"),    name_id(8, "party"),
    name_id(9, "inventory"), name_id(10, "shops"),  name_id(11, "vehicle"),
};
// Shares "tags" with the root table under a different id, 2 here and 6 there, so that registering
// both shows which id wins.
const NodeNameId kOtherTable[] = {name_id(1, "x"), name_id(2, "tags")};

class ReloadExtTest : public ReloadDocTest {
protected:
    // Writes the fixture's document to a temporary file and returns the bytes read back. The file
    // is closed before reading so that the whole output is there.
    std::string xml(bool ambiguity) {
        const std::string path = tmp.file("out.xml");
        File* f = open_file(path, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
        SerializeXML(doc, f, ambiguity);
        close_file(f);
        return read_test_file(path);
    }
};

TEST_F(ReloadExtTest, NameIdTables) {
    AppendChildInt(root, "ver", 3);
    AppendChild(root, "party");
    // Before registration no node uses this name, so the document's string table does not have it
    // and the lookup gives -1.
    EXPECT_EQ(FindStringIndex("vehicle", doc), -1);
    RegisterNameIndexTable(doc, kSaveRootTable, 0);
    // Missing names are entered, so they are saved with the document.
    EXPECT_GT(FindStringIndex("vehicle", doc), 0);
    const int strings = doc->string_count;
    // Registering the same table again must find every name already entered, so the string count
    // stays the same.
    RegisterNameIndexTable(doc, kSaveRootTable, 0);
    EXPECT_EQ(doc->string_count, strings);

    // "ver" and "party" existed before the table was registered and "tags" is added after it. Both
    // orders must resolve by id, while "stranger" is in no table and must not disturb the lookups.
    AppendChild(root, "tags");
    AppendChild(root, "stranger");
    EXPECT_EQ(GetNodeName(FindChildById(root, 6)), "tags");
    EXPECT_EQ(GetNodeName(FindChildById(root, 1)), "ver");
    EXPECT_EQ(GetNodeName(FindChildById(root, 8)), "party");
    EXPECT_EQ(FindChildById(root, 11), nullptr);  // no such child
    EXPECT_EQ(FindChildById(root, 0), nullptr);
    EXPECT_EQ(FindChildById(nullptr, 1), nullptr);

    // A second table in the same set adds its own ids; "tags" takes the later one.
    RegisterNameIndexTable(doc, kOtherTable, 1);
    EXPECT_EQ(GetNodeName(FindChildById(root, 2)), "tags");
    // Names interned well past the map's first size still get ids.
    for (int i = 0; i < 300; ++i) InternString(("pad" + std::to_string(i)).c_str(), doc);
    const NodeNameId late[] = {name_id(9, "late")};
    RegisterNameIndexTable(doc, late, 2);
    AppendChild(root, "late");
    EXPECT_EQ(GetNodeName(FindChildById(root, 9)), "late");
    // The 64 passed here must be turned down with a message that names it as the table number.
    RegisterNameIndexTable(doc, late, 1, 64, kNameTableBitsBytes, kNameTableSetId, kNameTableSpare);
    EXPECT_TRUE(logged("table number 64"));
}

TEST_F(ReloadExtTest, KeyValuePairs) {
    SetKeyValueNode(root, "key", 3, 30, "val");
    SetKeyValueNode(root, "key", 4, 40, "val");
    // Key 3 already exists, so its value goes from 30 to 33 in place and no third pair appears
    // beside keys 3 and 4.
    ReloadNode* v = SetKeyValueNode(root, "key", 3, 33, "val");
    EXPECT_EQ(GetNodeInt(v), 33);
    EXPECT_EQ(CountChildren(root), 2);
    EXPECT_EQ(CountChildren(ParentNode(v)), 1);  // the old value child is gone
    EXPECT_EQ(GetKeyValueInt(root, "key", 3, -1, "val"), 33);
    EXPECT_EQ(GetKeyValueInt(root, "key", 4, -1, "val"), 40);
    EXPECT_EQ(GetKeyValueInt(root, "key", 5, -1, "val"), -1);
    // A key that is absent is an ordinary miss: the default -1 comes back and nothing is logged.
    // Only a key node without its value child, as built next for key 6, produces a message.
    EXPECT_FALSE(logged("GetKeyValueNode"));
    AppendChildInt(root, "key", 6);
    EXPECT_EQ(GetKeyValueNode(root, "key", 6, "val"), nullptr);
    EXPECT_TRUE(logged("GetKeyValueNode(root, key, 6): no 'val' child!"));
    EXPECT_EQ(SetKeyValueNode(nullptr, "key", 1, 1, "val"), nullptr);
    EXPECT_TRUE(logged("SetKeyValueNode: NULL node ptr"));
    EXPECT_EQ(GetKeyValueNode(nullptr, "key", 1, "val"), nullptr);
    EXPECT_TRUE(logged("GetKeyValueNode: NULL node ptr"));
}

TEST_F(ReloadExtTest, BitsInStrings) {
    ReloadNode* n = AppendChildString(root, "bits", std::string(1, '\0'));
    // Bit 17 is bit 1 of byte 2 (17 = 2 * 8 + 1), so the one-byte string must grow to three bytes
    // and the last one becomes 2.
    SetNodeBit(n, 17, true);
    EXPECT_EQ(GetNodeStringLen(n), 3);
    EXPECT_EQ(GetNodeStringData(n)[2], 2);
    // A set bit reads as -1 and a clear one as 0. Bit 100 lies beyond the three stored bytes and
    // also reads as 0, without growing the string.
    EXPECT_EQ(GetNodeBit(n, 17), -1);
    EXPECT_EQ(GetNodeBit(n, 16), 0);
    EXPECT_EQ(GetNodeBit(n, 100), 0);
    SetNodeBit(n, 0, true);
    // Clearing the highest set bit does not shorten the string: byte 2 returns to zero but the
    // length stays 3.
    SetNodeBit(n, 17, false);
    EXPECT_EQ(GetNodeString(n), std::string("\x01\0\0", 3));
    SetNodeBit(n, -1, true);
    ReloadNode* number = AppendChildInt(root, "i", 0);
    // Bits exist only in string values. An integer node keeps its type, and reading the bit back
    // gives 0.
    SetNodeBit(number, 1, true);
    EXPECT_EQ(GetNodeType(number), RELOAD_INT);
    EXPECT_EQ(GetNodeBit(number, 1), 0);
}

// The writer stores n words, the reader fills n + 1 elements; the last one
// reads past the stored words and gets 0.
TEST_F(ReloadExtTest, WordsInStrings) {
    // The bounds are inclusive, so this array has four elements. The count of 3 passed to the
    // writer leaves the 99 in the last one out of the string.
    IntArray in(0, 3);
    in[0] = 1;
    in[1] = 0x1234;
    in[2] = 65535;
    in[3] = 99;
    ReloadNode* n = AppendChild(root, "words");
    SetNodeWords(n, in, 3);
    // Each word takes two bytes with the low byte first: 0x1234 becomes 34 12, and 65535 becomes
    // FF FF.
    EXPECT_EQ(GetNodeString(n), std::string("\x01\x00\x34\x12\xFF\xFF", 6));
    IntArray out(0, 3);
    // A nonzero value is planted here so that the 0 expected later proves the reader wrote this
    // element.
    out[3] = 7;
    GetNodeWords(n, out, 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0x1234);
    EXPECT_EQ(out[2], 65535);
    EXPECT_EQ(out[3], 0);
    SetNodeString(n, "\x05\x01\x07");  // a last odd byte stands alone
    // The array starts with a single element, so the reader has to enlarge it to hold elements 0
    // to 2.
    IntArray small(0, 0);
    GetNodeWords(n, small, 2);
    EXPECT_EQ(small.ubound(), 2);
    EXPECT_EQ(small[0], 0x0105);
    EXPECT_EQ(small[1], 7);
    EXPECT_EQ(small[2], 0);
}

TEST_F(ReloadExtTest, Paths) {
    ReloadNode* a1 = AppendChildInt(root, "a", 1);
    ReloadNode* a2 = AppendChildInt(root, "a", 2);
    AppendChild(a1, "b");
    ReloadNode* b = AppendChild(a2, "b");
    // The path of a node starts with the root's name and carries no indexes, whereas the search
    // paths below start with the children of the given node.
    EXPECT_EQ(GetNodePath(b), "/root/a/b");
    EXPECT_EQ(FindNodeByPath(root, "/a[2]/b"), b);
    EXPECT_EQ(FindDocNodeByPath(doc, "/a[2]/b"), b);
    // Without an index the first child of that name is taken.
    EXPECT_EQ(FindNodeByPath(root, "/a"), a1);
    EXPECT_EQ(FindNodeByPath(root, "/a[3]"), nullptr);
    EXPECT_EQ(FindNodeByPath(root, ""), nullptr);
    EXPECT_EQ(FindNodeByPath(nullptr, "/a"), nullptr);
    struct Case {
        const char* path;
        const char* message;
    };
    // An index must be written in its plain decimal form, so a leading zero or a plus sign is
    // rejected although both could be read as 2. A segment without its leading slash is rejected
    // too.
    const Case bad[] = {
        {"/a[02]", "malformed path index a[02]"},
        {"/a[2", "malformed path index a[2"},
        {"/a[+2]", "malformed path index a[+2]"},
        {"/a[]", "malformed path index a[]"},
        {"a[2]", "malformed path segment a[2]"},
    };
    for (const Case& c : bad) {
        EXPECT_EQ(FindNodeByPath(root, c.path), nullptr) << c.path;
        EXPECT_TRUE(logged(c.message)) << c.path;
    }
    // The bracketed number is matched against the node's integer value and not its position, which
    // is why -4 can find a node.
    AppendChildInt(root, "n", -4);
    EXPECT_NE(FindNodeByPath(root, "/n[-4]"), nullptr);
}

TEST_F(ReloadExtTest, CompareLogsEveryDifference) {
    ReloadDocument* other = CreateDocument();
    ReloadNode* r2 = CreateNode(other, "root");
    SetRootNode(other, r2);
    for (ReloadNode* r : {root, r2}) {
        AppendChildInt(r, "i", 1);
        AppendChildString(r, "s", "x");
        AppendChildFloat(r, "f", 0.5);
        AppendChild(AppendChild(r, "sub"), "leaf");
    }
    // Equal trees give 0 and differing ones give 1, however many differences there are.
    EXPECT_EQ(CompareNodeTrees(root, r2, true), 0);
    SetNodeInt(FindChildByName(r2, "i"), 2);
    SetNodeString(FindChildByName(r2, "s"), "y");
    // The text reads the same as the float, but strict comparison looks at the kinds: 2 for the
    // float against 3 for the string.
    SetNodeString(FindChildByName(r2, "f"), "0.5");
    AppendChild(FindChildByName(r2, "sub"), "extra");
    EXPECT_EQ(CompareNodeTrees(root, r2, true), 1);
    // All four differences must be in the log after one call, so the comparison may not stop at
    // the first.
    EXPECT_TRUE(logged("Value of node /root/i differ! 1 vs 2"));
    EXPECT_TRUE(logged("Value of node /root/s differ! \"x\" vs \"y\""));
    EXPECT_TRUE(logged("Types of node /root/f differ! 2 vs 3"));
    EXPECT_TRUE(logged("Number of children on node /root/sub differ! 1 vs 2"));
    // Not strict, a float and its text are the same value.
    SetNodeInt(FindChildByName(r2, "i"), 1);
    SetNodeString(FindChildByName(r2, "s"), "x");
    FreeNode(FindChildByName(FindChildByName(r2, "sub"), "extra"));
    EXPECT_EQ(CompareNodeTrees(root, r2, false), 0);
    RenameNode(FindChildByName(r2, "sub"), "other");
    EXPECT_EQ(CompareNodeTrees(root, r2, false), 1);
    EXPECT_TRUE(logged("Names of nodes differ! '/root/sub' vs '/root/other'"));
    FreeDocument(other);
}

TEST_F(ReloadExtTest, XmlExport) {
    // A null root has no text of its own, so only its children appear between the tags.
    SetNodeNull(root);
    AppendChildInt(root, "x", 5);
    AppendChild(root, "");
    // The child whose name starts with @ becomes an attribute of the item, and its quote has to be
    // escaped there.
    ReloadNode* item = AppendChildString(root, "item", "a<b&c");
    AppendChildString(item, "@id", "q\"&<");
    AppendChildString(root, "ctl", std::string("\x01\x02", 2));
    AppendChildString(root, "sp", " lead");
    AppendChildString(root, "num", "12");
    // A node with an empty name is written as r:_, control bytes 1 and 2 become base64, and the
    // leading space is kept by an r:ws wrapper. The text "12" stays bare because the ambiguity
    // flag is off.
    const std::string want =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n"
        "<root xmlns:r=\"urn:torvanel:reload\">\r\n"
        "\t<x>5</x>\r\n"
        "\t<r:_ />\r\n"
        "\t<item id=\"q&quot;&amp;&lt;\">a&lt;b&amp;c\r\n"
        "\t</item>\r\n"
        "\t<ctl r:encoding=\"base64\">AQI=</ctl>\r\n"
        "\t<sp><r:ws> lead</r:ws></sp>\r\n"
        "\t<num>12</num>\r\n"
        "</root>\r\n";
    EXPECT_EQ(xml(false), want);
    // With the flag on, number-like text is wrapped so that it can be told from a real number.
    const std::string ambiguous = xml(true);
    EXPECT_NE(ambiguous.find("<num><r:ws>12</r:ws></num>"), std::string::npos) << ambiguous;
}

TEST_F(ReloadExtTest, AmbiguousValues) {
    struct Case {
        const char* text;
        bool ambiguous;
    };
    // Text counts as ambiguous when it could pass for a number, including exponent and &H forms.
    // Trailing letters rule it out, and so do "0.0" and the empty string.
    const Case cases[] = {
        {"0", true}, {"12", true}, {"-3", true}, {"1.5", true}, {"1e5", true},
        {"&H1F", true}, {"12abc", false}, {"abc", false}, {"0.0", false}, {"", false},
    };
    ReloadNode* n = AppendChild(root, "n");
    for (const Case& c : cases) {
        SetNodeString(n, c.text);
        EXPECT_EQ(XMLValueIsAmbiguous(n), c.ambiguous) << c.text;
    }
    // An empty string needs the wrapper only when ambiguity matters, since otherwise it can be
    // written plainly.
    SetNodeEmptyString(n);
    EXPECT_EQ(XMLValueMode(n, true), XML_WHITESPACE);
    EXPECT_EQ(XMLValueMode(n, false), XML_PLAIN);
    // Whitespace at the end forces the wrapper, but a tab in the middle, as in the next value,
    // does not.
    SetNodeString(n, "tab\tok\r\n");
    EXPECT_EQ(XMLValueMode(n, false), XML_WHITESPACE);
    SetNodeString(n, "in\tside");
    EXPECT_EQ(XMLValueMode(n, false), XML_PLAIN);
    // A real integer stays plain even with the flag on, because the wrapper marks strings.
    SetNodeInt(n, 5);
    EXPECT_EQ(XMLValueMode(n, true), XML_PLAIN);
    EXPECT_EQ(XMLEscape("a&b<c>\"d"), "a&amp;b&lt;c>\"d");
}

}  // namespace
