// dlist_test.cpp
#include "foundation/dlist.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Tests a doubly linked list whose links live inside the caller's own items, so the list allocates
// nothing for them and reaches the links through a byte offset given to dlist_construct. Fixture
// builds one or two lists from strings, one node per letter. After a change, names reads the list
// back as a string and checks it in both directions, so a test can state the expected order as
// text.
struct Node {
    char name;
    DListItem other;  // a second list's links, so the offset is not 0
    DListItem links;
};

constexpr int32_t kOffset = offsetof(Node, links);

// The names in list order, checked against the backward links and the count.
std::string names(const DoubleList& list) {
    // Walking back from last while inserting at the front gives the same string only if the prev
    // links mirror the next links: "abc" must come out as "abc" both ways.
    std::string forward, backward;
    for (void* it = list.first; it; it = static_cast<Node*>(it)->links.next) forward += static_cast<Node*>(it)->name;
    for (void* it = list.last; it; it = static_cast<Node*>(it)->links.prev)
        backward.insert(backward.begin(), static_cast<Node*>(it)->name);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(static_cast<int32_t>(forward.size()), list.count);
    EXPECT_EQ(list.first == nullptr, list.last == nullptr);
    return forward;
}

struct Fixture {
    // Sized once in the constructor and not grown afterwards, because the lists hold the addresses
    // of these elements.
    std::vector<Node> nodes;
    DoubleList list1{}, list2{};
    Fixture(const std::string& in1, const std::string& in2) : nodes(in1.size() + in2.size()) {
        dlist_construct(list1, kOffset);
        dlist_construct(list2, kOffset);
        const std::string all = in1 + in2;
        for (size_t i = 0; i < all.size(); ++i) {
            nodes[i].name = all[i];
            // A null position appends, so list order follows the letters of the string.
            dlist_insert_before(i < in1.size() ? list1 : list2, nullptr, &nodes[i]);
        }
    }
    // Finds the first node with this letter, so letters must be unique across both strings; an
    // unknown letter gives null.
    Node* node(char name) {
        for (Node& n : nodes)
            if (n.name == name) return &n;
        return nullptr;
    }
};

TEST(DoubleList, InsertAndRemove) {
    Fixture f("", "");
    Node a{'a', {}, {}}, b{'b', {}, {}}, c{'c', {}, {}};
    dlist_insert_before(f.list1, nullptr, &a);
    EXPECT_EQ(f.list1.first, &a);
    EXPECT_EQ(f.list1.last, &a);
    dlist_remove(f.list1, &a);
    EXPECT_EQ(names(f.list1), "");
    dlist_insert_before(f.list1, nullptr, &a);
    // Each insert lands directly before a: first "ca", then "cba".
    dlist_insert_before(f.list1, &a, &c);
    dlist_insert_before(f.list1, &a, &b);
    EXPECT_EQ(names(f.list1), "cba");
    dlist_remove(f.list1, &b);
    dlist_remove(f.list1, &b);  // not linked any more: left alone
    // Removal clears both links, which keeps a removed node from pointing into the list.
    EXPECT_EQ(b.links.next, nullptr);
    EXPECT_EQ(b.links.prev, nullptr);
    EXPECT_EQ(names(f.list1), "ca");
    dlist_remove(f.list1, &a);  // the last item has no next link but is linked
    EXPECT_EQ(names(f.list1), "c");
    // Alone in the list, c has null in both links, just like a removed node, so the links by
    // themselves cannot show that it is still linked.
    dlist_remove(f.list1, &c);
    EXPECT_EQ(names(f.list1), "");
}

TEST(DoubleList, Swap) {
    struct Case {
        const char* list1;
        const char* list2;
        char item1, item2;
        bool across;  // item 2 is in list 2
        const char* after1;
        const char* after2;
    };
    // Neighbours need their own cases because each one's links name the other, so a plain exchange
    // of links would make a node point at itself. The ends matter as well, since first and last
    // must follow the swap.
    const Case cases[] = {
        {"abcd", "", 'b', 'c', false, "acbd", ""},  // neighbours, forward
        {"abcd", "", 'c', 'b', false, "acbd", ""},  // neighbours, backward
        {"abcd", "", 'a', 'b', false, "bacd", ""},
        {"abcd", "", 'd', 'c', false, "abdc", ""},
        {"abcd", "", 'a', 'd', false, "dbca", ""},
        {"abcd", "", 'b', 'b', false, "abcd", ""},
        {"ab", "", 'b', 'a', false, "ba", ""},
        {"abc", "xy", 'b', 'x', true, "axc", "by"},
        {"abc", "xy", 'c', 'y', true, "aby", "xc"},
        {"a", "x", 'a', 'x', true, "x", "a"},
    };
    for (const Case& c : cases) {
        Fixture f(c.list1, c.list2);
        // Within one list the same list is passed twice, and list2 must then stay empty.
        DoubleList& second = c.across ? f.list2 : f.list1;
        dlist_swap(f.list1, f.node(c.item1), second, f.node(c.item2));
        EXPECT_EQ(names(f.list1), c.after1) << c.list1 << " " << c.item1 << c.item2;
        EXPECT_EQ(names(f.list2), c.after2) << c.list2 << " " << c.item1 << c.item2;
    }
}

TEST(DoubleList, FindAndWalk) {
    Fixture f("abcd", "");
    EXPECT_EQ(dlist_find(f.list1, f.node('a')), 0);
    EXPECT_EQ(dlist_find(f.list1, f.node('d')), 3);
    Node stranger{'z', {}, {}};
    // The answer is -1 because 0 is already the index of the first item.
    EXPECT_EQ(dlist_find(f.list1, &stranger), -1);

    // A null start means the first item, so 3 steps reach d and 4 run off the end.
    EXPECT_EQ(dlist_walk(f.list1, nullptr, 0), f.node('a'));
    EXPECT_EQ(dlist_walk(f.list1, nullptr, 3), f.node('d'));
    EXPECT_EQ(dlist_walk(f.list1, nullptr, 4), nullptr);
    EXPECT_EQ(dlist_walk(f.list1, f.node('d'), -2), f.node('b'));
    // Stepping back past the first item gives null too; the walk neither stops at the end nor
    // wraps round.
    EXPECT_EQ(dlist_walk(f.list1, f.node('b'), -2), nullptr);
    EXPECT_EQ(dlist_walk(f.list1, f.node('b'), 1), f.node('c'));

    DoubleList empty{};
    dlist_construct(empty, kOffset);
    EXPECT_EQ(dlist_walk(empty, nullptr, 0), nullptr);
    EXPECT_EQ(dlist_find(empty, &stranger), -1);
}

}  // namespace
