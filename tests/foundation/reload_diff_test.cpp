// reload_diff_test.cpp - the document writer and reader give the bytes and
// trees of a plain recursive writer kept here as the reference, on random
// documents with provisional nodes, strings, deep and wide parts, loaded
// whole and deferred
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "support/tempdir.h"

namespace {

// ---- Reference: the format written one field at a time ---------------------

void put_le(std::string& out, uint64_t v, int n) {
    // Low byte first, whatever the byte order of the machine; the cast keeps just the lowest 8
    // bits of each shift.
    for (int i = 0; i < n; ++i) out += char(uint8_t(v >> (8 * i)));
}

// The first byte holds 6 bits of the magnitude, the sign in 0x40 and a "more follows" flag in
// 0x80; later bytes hold 7 bits each. So 300 gives 44 with the flag, then 300 >> 6 = 4: AC 04. -1
// is the single byte 41.
void put_varint(std::string& out, int64_t value) {
    // Negating after the cast to unsigned also works for the lowest int64_t, whose negation would
    // overflow as a signed value.
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    uint8_t first = uint8_t(magnitude & 0x3F) | (value < 0 ? 0x40 : 0);
    magnitude >>= 6;
    std::string bytes(1, char(first));
    while (magnitude) {
        bytes.back() = char(uint8_t(bytes.back()) | 0x80);
        bytes += char(uint8_t(magnitude & 0x7F));
        magnitude >>= 7;
    }
    out += bytes;
}

// A node is a 4-byte size, its name index, a type byte, the value, the child count and then the
// children in the same form. Deferred children are loaded first, or the list walked below would be
// incomplete.
void put_node(std::string& out, ReloadNode* node) {
    LoadDeferredChildren(node);
    // An index rather than a pointer, because the string may move in memory as the children are
    // appended.
    const size_t at = out.size();
    put_le(out, 0, 4);
    put_varint(out, node->name_index);
    switch (node->kind) {
        case RELOAD_INT: {
            const int64_t v = node->int_value;
            int type = 4, n = 8;
            // The narrowest width that fits is used: 127 takes one byte, 128 takes two, 40000
            // takes four and anything beyond 32 bits takes eight. Negative values keep their low
            // bytes, so -2 is written as FE.
            if (v >= -128 && v <= 127) type = 1, n = 1;
            else if (v >= -32768 && v <= 32767) type = 2, n = 2;
            else if (v >= INT32_MIN && v <= INT32_MAX) type = 3, n = 4;
            out += char(type);
            put_le(out, uint64_t(v), n);
            break;
        }
        case RELOAD_FLOAT: {
            uint64_t bits;
            // Copies the bit pattern, so the double is written exactly and not converted to an
            // integer.
            std::memcpy(&bits, &node->float_value, 8);
            out += char(5);
            put_le(out, bits, 8);
            break;
        }
        case RELOAD_STRING:
            out += char(6);
            put_varint(out, node->string_length);
            out.append(node->string_value, size_t(node->string_length));
            break;
        default:
            out += char(0);
    }
    put_varint(out, node->child_count);
    for (ReloadNode* c = node->first_child; c; c = c->next_sibling) put_node(out, c);
    // The size leaves out its own 4 bytes and is known only after all descendants are written, so
    // it replaces the zeros put there at the start.
    const uint64_t size = out.size() - at - 4;
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char(uint8_t(size >> (8 * i)));
}

// Provisional nodes without children dropped, the others unmarked, as a
// save does first.
void prune(ReloadNode* node) {
    for (ReloadNode* c = node->first_child; c;) {
        // Taken before FreeNode, after which c can no longer be read.
        ReloadNode* next = c->next_sibling;
        // A node is judged before its children are pruned. A provisional node whose only child is
        // also provisional and empty therefore stays, while that child goes.
        if ((c->flags & NODE_PROVISIONAL) && c->child_count == 0) {
            FreeNode(c);
        } else {
            c->flags &= ~NODE_PROVISIONAL;
            if (!(c->flags & NODE_CHILDREN_DEFERRED)) prune(c);
        }
        c = next;
    }
}

std::string reference_bytes(ReloadDocument* doc) {
    std::string out = "RELD";
    out += char(1);
    // The header is 4 + 1 + 4 + 4 = 13 bytes, so the root starts at offset 13. The last field, at
    // byte 9, is filled in with the string table's offset once the nodes are written.
    put_le(out, 13, 4);
    put_le(out, 0, 4);
    put_node(out, doc->root);
    const uint64_t table = out.size();
    for (int i = 0; i < 4; ++i) out[9 + size_t(i)] = char(uint8_t(table >> (8 * i)));
    // Entry 0 of the table is not written, so both the count and the loop leave it out.
    put_varint(out, doc->string_count - 1);
    for (int i = 1; i < doc->string_count; ++i) {
        put_varint(out, int64_t(std::strlen(doc->strings[i])));
        out += doc->strings[i];
    }
    return out;
}

// ---- Random documents -------------------------------------------------------------

// The same seed builds the same document.
ReloadDocument* random_document(uint32_t seed) {
    std::mt19937 gen(seed);
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    std::vector<ReloadNode*> nodes{root};
    const int count = 1 + int(gen() % 1500);
    for (int i = 0; i < count; ++i) {
        // Mostly below a recent node (deep parts), sometimes anywhere (wide).
        ReloadNode* parent = gen() % 3 ? nodes[nodes.size() - 1 - gen() % std::min<size_t>(nodes.size(), 4)]
                                       : nodes[gen() % nodes.size()];
        const std::string name = "k" + std::to_string(gen() % 60);
        ReloadNode* n = nullptr;
        switch (gen() % 6) {
            case 0: n = AppendChild(parent, name.c_str()); break;
            // The integer cases aim at different widths: this one spans the signed 32-bit range,
            // the next runs from -150 to 149 across the one-byte limits, and the third reaches up
            // to 63 bits.
            case 1: n = AppendChildInt(parent, name.c_str(), int64_t(gen()) - (1LL << 31)); break;
            case 2: n = AppendChildInt(parent, name.c_str(), int64_t(gen() % 300) - 150); break;
            case 3: n = AppendChildInt(parent, name.c_str(), (int64_t(gen()) << 31) ^ int64_t(gen())); break;
            case 4: n = AppendChildFloat(parent, name.c_str(), double(gen()) / 7.0); break;
            // The order of the two draws within this call is up to the compiler, so a seed repeats
            // its document within one build but not necessarily in another.
            default: n = AppendChildString(parent, name.c_str(), std::string(gen() % 90, char('a' + gen() % 26))); break;
        }
        // The node has no children yet but may get some in later rounds, so a save meets marked
        // nodes both with and without children.
        if (gen() % 5 == 0) MarkProvisional(n);
        nodes.push_back(n);
    }
    // Some marked nodes leave the tree and come back elsewhere; some go.
    for (int i = 0; i < count / 20; ++i) {
        // Index 0 is the root, which must stay where it is.
        ReloadNode* n = nodes[1 + gen() % (nodes.size() - 1)];
        if (!n->parent || !NodeNotInAncestry(n, root)) continue;
        ReloadNode* to = nodes[gen() % nodes.size()];
        if (gen() % 2 && NodeNotInAncestry(n, to)) AddChildNode(to, n);
    }
    return doc;
}

class ReloadDifferential : public TempDirTest {};

TEST_F(ReloadDifferential, SavedAndLoadedBytesMatchTheReferenceWriter) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        ReloadDocument* mine = random_document(seed);
        // A second copy is needed because prune changes its tree, while SerializeBin must get an
        // unpruned one and drop the same nodes itself.
        ReloadDocument* theirs = random_document(seed);
        prune(theirs->root);
        const std::string expect = reference_bytes(theirs);
        FreeDocument(theirs);

        const std::string path = tmp.file("doc" + std::to_string(seed) + ".reld");
        ASSERT_TRUE(SerializeBin(path, mine)) << seed;
        FreeDocument(mine);
        ASSERT_EQ(read_test_file(path), expect) << "seed " << seed;

        // With options 0 children may still be deferred; reference_bytes loads them as it walks,
        // so both ways of loading must end in the same bytes. The save that follows then works on
        // a fully loaded tree.
        for (int options : {LOAD_WHOLE_DOCUMENT, 0}) {
            ReloadDocument* loaded = LoadDocument(path, options);
            ASSERT_NE(loaded, nullptr);
            ASSERT_EQ(reference_bytes(loaded), expect) << "seed " << seed << " options " << options;
            // Saving again writes the same bytes: nothing is provisional any more.
            const std::string again = tmp.file("again.reld");
            ASSERT_TRUE(SerializeBin(again, loaded));
            ASSERT_EQ(read_test_file(again), expect) << "seed " << seed;
            FreeDocument(loaded);
        }
    }
}

// A provisional node that left the tree before a save and came back after
// it is still dropped by the next save.
TEST_F(ReloadDifferential, ProvisionalNodeOutsideTheTreeDuringASave) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    ReloadNode* keep = AppendChildInt(root, "keep", 1);
    ReloadNode* p = AppendChild(root, "maybe");
    MarkProvisional(p);
    // The node keeps its mark but can no longer be reached from the root, so a save that only
    // walks the tree would miss it.
    UnlinkNode(p);
    ASSERT_TRUE(SerializeBin(tmp.file("a.reld"), doc));
    AddChildNode(keep, p);
    ASSERT_TRUE(SerializeBin(tmp.file("b.reld"), doc));
    // The save removes the node from the tree in memory as well as from the file, so p must not be
    // used after it.
    EXPECT_EQ(CountChildren(keep), 0);
    ReloadDocument* loaded = LoadDocument(tmp.file("b.reld"), LOAD_WHOLE_DOCUMENT);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(CountChildren(FirstChildNode(loaded->root, "keep")), 0);
    FreeDocument(loaded);
    FreeDocument(doc);
}

}  // namespace
