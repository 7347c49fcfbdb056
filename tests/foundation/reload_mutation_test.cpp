// Damaged documents: every truncation, byte flips and huge numbers written
// over each position. Each load must give null with an error logged, or a
// document that is whole: every node reachable, saved and read back equal.
#include <string>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/reload.h"
#include "foundation/reloadext.h"
#include "foundation/reloadnodes.h"
#include "support/tempdir.h"

namespace {

constexpr int64_t kHeapLimit = 1 << 20;  // far above what a 1 KB file can need

class ReloadMutationTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ReloadDocument* doc = CreateDocument();
        ReloadNode* root = CreateNode(doc, "save");
        SetRootNode(doc, root);
        SetChildInt(root, "ver", 3);
        for (int i = 0; i < 6; ++i) {
            ReloadNode* slot = AppendChildInt(root, "slot", i * 300 - 700);
            AppendChildString(slot, "name", "hero" + std::to_string(i));
            AppendChildFloat(slot, "speed", i / 3.0);
            SetKeyValueNode(slot, "stat", i, 1 << (i * 5), "value");
            AppendChild(AppendChild(slot, "deep"), "deeper");
        }
        AppendChildString(root, "blob", std::string("\0\x01\x02 binary", 10));
        original_path = tmp.file("original.reld");
        ASSERT_TRUE(SerializeBin(original_path, doc));
        FreeDocument(doc);
        original = read_test_file(original_path);
        ASSERT_GT(original.size(), 200u);
    }

    // Loads the bytes both ways and checks the outcome. A document read
    // eagerly is saved and read back; one read level by level must then
    // hold the same tree (else it is saved and read back itself).
    void check(const std::string& bytes, const std::string& what) {
        const std::string path = tmp.file("mutant.reld");
        write_test_file(path, bytes);
        debug_log_errors = false;
        ReloadDocument* eager = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
        if (eager) {
            ++whole_documents;
            check_whole(eager, what + " eager");
        }
        else
            EXPECT_TRUE(debug_log_errors) << what << " eager";
        debug_log_errors = false;
        ReloadDocument* deferred = LoadDocument(path, 0);
        if (!deferred) {
            EXPECT_TRUE(debug_log_errors) << what << " deferred";
        } else {
            walk(GetRootNode(deferred), what);
            EXPECT_LT(DocumentHeapUsage(deferred), kHeapLimit) << what;
            if (eager)
                EXPECT_EQ(CompareNodeTrees(GetRootNode(deferred), GetRootNode(eager), true), 0) << what;
            else
                check_whole(deferred, what + " deferred");
        }
        FreeDocument(eager);
        FreeDocument(deferred);
    }

    // Counts the nodes below node (reading deferred levels) and checks the links.
    int walk(ReloadNode* node, const std::string& what) {
        int nodes = 1;
        int children = 0;
        ReloadNode* prev = nullptr;
        for (ReloadNode* c = FirstChildNode(node); c; c = NextSiblingNode(c)) {
            EXPECT_EQ(ParentNode(c), node) << what;
            EXPECT_EQ(c->prev_sibling, prev) << what;
            prev = c;
            ++children;
            nodes += walk(c, what);
        }
        EXPECT_EQ(children, CountChildren(node)) << what;
        return nodes;
    }

    void check_whole(ReloadDocument* doc, const std::string& what) {
        walk(GetRootNode(doc), what);
        EXPECT_LT(DocumentHeapUsage(doc), kHeapLimit) << what;
        const std::string copy = tmp.file("copy.reld");
        ASSERT_TRUE(SerializeBin(copy, doc)) << what;
        ReloadDocument* back = LoadDocument(copy, LOAD_WHOLE_DOCUMENT);
        ASSERT_NE(back, nullptr) << what;
        EXPECT_EQ(CompareNodeTrees(GetRootNode(doc), GetRootNode(back), true), 0) << what;
        FreeDocument(back);
    }

    int whole_documents = 0;  // mutants that still read as a document
    std::string original_path;
    std::string original;
};

TEST_F(ReloadMutationTest, OriginalIsWhole) { check(original, "original"); }

TEST_F(ReloadMutationTest, EveryTruncation) {
    expect_logged_errors();  // every cut document is logged as it is refused
    size_t table_offset = 0;
    for (int i = 3; i >= 0; --i) table_offset = table_offset << 8 | static_cast<unsigned char>(original[9 + size_t(i)]);
    for (size_t n = 0; n < original.size() && !HasFailure(); ++n) {
        const std::string path = tmp.file("cut.reld");
        write_test_file(path, original.substr(0, n));
        for (int options : {LOAD_WHOLE_DOCUMENT, 0}) {
            debug_log_errors = false;
            ReloadDocument* doc = LoadDocument(path, options);
            // The string table is last, so every cut damages it - except a
            // cut right before it, which leaves an empty table: the nodes
            // then load without their names, each of which is logged.
            if (n == table_offset) {
                ASSERT_NE(doc, nullptr);
                EXPECT_EQ(GetNodeName(GetRootNode(doc)), "");
            } else {
                EXPECT_EQ(doc, nullptr) << "cut at " << n;
            }
            EXPECT_TRUE(debug_log_errors) << "cut at " << n;
            FreeDocument(doc);
        }
    }
}

TEST_F(ReloadMutationTest, ByteFlips) {
    for (int mask : {0x01, 0x80, 0xFF})
        for (size_t i = 0; i < original.size() && !HasFailure(); ++i) {
            std::string bytes = original;
            bytes[i] = static_cast<char>(bytes[i] ^ mask);
            check(bytes, "flip " + std::to_string(mask) + " at " + std::to_string(i));
        }
    // Flips inside names and values leave documents: both outcomes were seen.
    EXPECT_GT(whole_documents, 100);
    EXPECT_LT(whole_documents, 3 * static_cast<int>(original.size()));
}

// The largest 32-bit number as a size or offset, and as a 5-byte varint
// where a count or length is read.
TEST_F(ReloadMutationTest, HugeNumbers) {
    expect_logged_errors();  // every mutant is logged as it is refused
    const std::string patches[] = {
        std::string("\xFF\xFF\xFF\x7F", 4),
        std::string("\xBF\xFF\xFF\xFF\x0F", 5),
        std::string("\x80\x80\x80\x80\x80\x01", 6),
    };
    for (const std::string& patch : patches)
        for (size_t i = 0; i + patch.size() <= original.size() && !HasFailure(); ++i) {
            std::string bytes = original;
            bytes.replace(i, patch.size(), patch);
            check(bytes, "patch of " + std::to_string(patch.size()) + " at " + std::to_string(i));
        }
}

}  // namespace
