/*
 * Checks the node tree itself: values and their conversions, child lookup, linking and moving,
 * swapping, freeing, cloning, and loading children on demand. The tests build trees in the
 * fixture's document and judge changes by sibling order, child counts and parent links. Several of
 * them search, change the tree and search again, because lookups may use an index that has to
 * follow each change. The deferred loading test saves a document and loads it twice, first with
 * children left unread and then whole.
 */
#include "foundation/reloadnodes.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/reloadfixture.h"

namespace {

class ReloadNodesTest : public ReloadDocTest {
protected:
    // The children's names in order, joined with spaces.
    static std::string names(ReloadNode* parent) {
        std::string out;
        for (ReloadNode* c = FirstChildNode(parent); c; c = NextSiblingNode(c)) out += (out.empty() ? "" : " ") + GetNodeName(c);
        return out;
    }
};

TEST_F(ReloadNodesTest, ConversionsBetweenKinds) {
    ReloadNode* n = CreateNode(doc, "n");
    // Each case stores one value through its setter and gives what the integer, float and text
    // getters must then return.
    struct Case {
        void (*set)(ReloadNode*);
        int64_t as_int;
        double as_float;
        std::string as_text;
    };
    // Floats round to the nearest integer with halves going to the even one: 2.5 gives 2, 3.5
    // gives 4 and -2.5 gives -2. A float too large for the integer range is held at INT64_MAX.
    // Text is read up to the first character that does not fit, so "12abc" gives 12. Integer text
    // keeps only the low 32 bits: 4294967297 is 2^32 + 1 and gives 1, while the float keeps the
    // full number.
    const Case cases[] = {
        {[](ReloadNode* x) { SetNodeFloat(x, 2.5); }, 2, 2.5, "2.5"},
        {[](ReloadNode* x) { SetNodeFloat(x, 3.5); }, 4, 3.5, "3.5"},
        {[](ReloadNode* x) { SetNodeFloat(x, -2.5); }, -2, -2.5, "-2.5"},
        {[](ReloadNode* x) { SetNodeFloat(x, 0.1); }, 0, 0.1, "0.1"},
        {[](ReloadNode* x) { SetNodeFloat(x, 1e300); }, INT64_MAX, 1e300, "1e+300"},
        {[](ReloadNode* x) { SetNodeInt(x, -5); }, -5, -5.0, "-5"},
        {[](ReloadNode* x) { SetNodeString(x, "12abc"); }, 12, 12.0, "12abc"},
        {[](ReloadNode* x) { SetNodeString(x, "abc"); }, 0, 0.0, "abc"},
        {[](ReloadNode* x) { SetNodeString(x, " -7.25x"); }, -7, -7.25, " -7.25x"},
        {[](ReloadNode* x) { SetNodeString(x, "4294967297"); }, 1, 4294967297.0, "4294967297"},
        {[](ReloadNode* x) { SetNodeNull(x); }, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        // The same node is used for every case, so each setter must also replace whatever kind of
        // value the case before it left.
        c.set(n);
        EXPECT_EQ(GetNodeInt(n), c.as_int) << c.as_text;
        EXPECT_EQ(GetNodeFloat(n), c.as_float) << c.as_text;
        EXPECT_EQ(GetNodeString(n), c.as_text);
    }
    EXPECT_EQ(GetNodeInt(nullptr), 0);
    EXPECT_EQ(GetNodeString(nullptr), "");
    FreeNode(n);
}

TEST_F(ReloadNodesTest, StringValuesKeepZeroBytes) {
    ReloadNode* n = AppendChild(root, "s");
    // The length is passed explicitly, so the zero byte in the middle does not end the value.
    SetNodeBytes(n, "a\0b", 3);
    EXPECT_EQ(GetNodeStringLen(n), 3);
    EXPECT_EQ(GetNodeString(n), std::string("a\0b", 3));
    // Without source data, the given length still applies and the bytes are zero.
    SetNodeBytes(n, nullptr, 4);
    EXPECT_EQ(GetNodeString(n), std::string(4, '\0'));
    SetNodeString(n, "hello");
    // The source points into the value being replaced, so the setter must not release or overwrite
    // the old text before it has taken the new one from it.
    SetNodeString(n, GetNodeStringData(n) + 1);  // a value made from itself
    EXPECT_EQ(GetNodeString(n), "ello");
    // Growing keeps the four old characters and fills the two new bytes with zeros. Shrinking to 2
    // afterwards must put a terminator right after "el", since callers read the data as a C
    // string.
    char* p = ResizeNodeString(n, 6);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetNodeString(n), std::string("ello\0\0", 6));
    ResizeNodeString(n, 2);
    EXPECT_EQ(GetNodeString(n), "el");
    EXPECT_EQ(GetNodeStringData(n)[2], '\0');
    SetNodeInt(n, 1);
    // The node now holds an integer, so there is no string to resize and no data pointer to hand
    // out.
    EXPECT_EQ(ResizeNodeString(n, 3), nullptr);
    EXPECT_EQ(GetNodeStringData(n), nullptr);
}

// Float text never takes the locale's decimal comma.
TEST_F(ReloadNodesTest, FloatTextIgnoresTheLocale) {
    // Systems spell and install locales differently, so the first one that can be set is used.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    const char* set = nullptr;
    for (const char* name : names)
        if ((set = std::setlocale(LC_ALL, name))) break;
    if (!set) {
        // Build a comma locale of our own when the system has none installed.
        const std::string dir = tmp.file("locales");
        const std::string cmd = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(("mkdir -p " + dir + " && " + cmd).c_str()) == 0) {
            // LOCPATH tells the C library where to look for locales. It is needed only while
            // setlocale loads the new one and is removed straight after.
            setenv("LOCPATH", dir.c_str(), 1);
            set = std::setlocale(LC_ALL, "de_DE.UTF-8");
            unsetenv("LOCPATH");
        }
    }
    if (!set) GTEST_SKIP() << "no locale with a decimal comma";
    // Makes sure the locale really uses a comma, since with a point the test would pass without
    // proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ReloadNode* n = AppendChildFloat(root, "f", 0.5);
    // Both conversions run while the comma locale is active, and the results are kept so that the
    // C locale can be restored before they are checked.
    const std::string text = GetNodeString(n);
    SetNodeString(n, "0.75");
    const double back = GetNodeFloat(n);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "0.5");
    EXPECT_EQ(back, 0.75);
}

TEST_F(ReloadNodesTest, FindChildByNameByTextAndByIndex) {
    // The same checks run on a short and a longer list of children, so that the result does not
    // depend on the size of the parent.
    for (int count : {5, 12}) {
        ReloadNode* parent = AppendChild(root, "parent");
        for (int i = 0; i < count; ++i) AppendChild(parent, ("a" + std::to_string(i)).c_str());
        // Puts a child with an empty name in the longer list, as a trap for the lookup of an
        // unknown name further down.
        if (count == 12) RenameNode(FindChildByName(parent, "a11"), "");
        ReloadNode* a3 = FindChildByName(parent, "a3");
        ASSERT_NE(a3, nullptr) << count;
        EXPECT_EQ(GetNodeName(a3), "a3");
        // The search just made may have left lookup data behind. After the rename the new name
        // must find the node and the old one must not.
        RenameNode(a3, ("renamed" + std::to_string(count)).c_str());
        EXPECT_EQ(FindChildByName(parent, ("renamed" + std::to_string(count)).c_str()), a3);
        EXPECT_EQ(FindChildByName(parent, "a3"), nullptr);
        // A name no node of the document has finds nothing, not the empty-named child.
        EXPECT_EQ(FindChildByName(parent, "nowhere"), nullptr) << count;
        if (count == 12) {
            ReloadNode* a7 = FindChildByName(parent, "a7");
            ASSERT_NE(a7, nullptr);
            EXPECT_EQ(GetNodeName(a7), "a7");
            RenameNode(a7, "seven");
            EXPECT_EQ(FindChildByName(parent, "seven"), a7);
            // HasChild answers 0 or -1, not 0 or 1.
            EXPECT_EQ(HasChild(parent, "a7"), 0);
            EXPECT_EQ(HasChild(parent, "seven"), -1);
        }
    }
}

TEST_F(ReloadNodesTest, ChildConveniences) {
    SetChildInt(root, "x", 1);
    // Setting reuses the child of that name, while appending adds another one: "x" stays single
    // and "y" appears twice.
    SetChildInt(root, "x", 2);
    EXPECT_EQ(CountChildren(root), 1);
    EXPECT_EQ(GetChildInt(root, "x"), 2);
    AppendChildInt(root, "y", 1);
    AppendChildInt(root, "y", 2);
    EXPECT_EQ(CountChildren(root), 3);
    SetChildString(root, "s", "text");
    SetChildFloat(root, "f", 1.5);
    // The child is kept in its place and only loses its value, which is why "x" still comes first
    // in the order checked below.
    SetChildNull(root, "x");
    EXPECT_EQ(GetNodeType(FindChildByName(root, "x")), RELOAD_NULL);
    EXPECT_EQ(GetChildString(root, "s"), "text");
    EXPECT_EQ(GetChildFloat(root, "f"), 1.5);
    EXPECT_EQ(GetChildInt(root, "missing", 42), 42);
    EXPECT_EQ(GetChildString(root, "missing", "d"), "d");
    EXPECT_EQ(GetChildInt(nullptr, "x", 7), 7);
    // Booleans are normalised to -1 and 0, and a default of 1 for a missing child comes back as -1
    // too. With no parent at all, the default is returned as given.
    EXPECT_EQ(GetChildBool(root, "y"), -1);
    EXPECT_EQ(GetChildBool(root, "x"), 0);
    EXPECT_EQ(GetChildBool(root, "missing", 1), -1);
    EXPECT_EQ(GetChildBool(nullptr, "missing", 1), 1);
    EXPECT_EQ(SetChildInt(nullptr, "x", 1), nullptr);
    EXPECT_EQ(names(root), "x y y s f");
    // Both sides name the second "y": the next one after the first "y", and the nearest one before
    // "s".
    EXPECT_EQ(NextSiblingNode(FirstChildNode(root, "y"), "y"), PrevSiblingNode(FindChildByName(root, "s"), "y"));
}

TEST_F(ReloadNodesTest, LinkingRefusesCycles) {
    expect_logged_errors();  // each refused link is logged
    ReloadNode* a = AppendChild(root, "a");
    ReloadNode* b = AppendChild(a, "b");
    ReloadNode* c = AppendChild(b, "c");
    // A grandparent cannot become a child of its grandchild.
    EXPECT_EQ(AddChildNode(c, a), a);
    EXPECT_EQ(ParentNode(a), root);
    EXPECT_EQ(CountChildren(c), 0);
    EXPECT_EQ(AddChildNode(a, a), a);
    // The argument order differs between the two functions. IsAncestorNode asks whether its second
    // node is above the first, while NodeNotInAncestry asks whether its first node is absent above
    // the second.
    EXPECT_TRUE(IsAncestorNode(c, a));
    EXPECT_FALSE(IsAncestorNode(a, c));
    EXPECT_FALSE(NodeNotInAncestry(a, c));
    EXPECT_TRUE(NodeNotInAncestry(c, a));
    // Moving: the old parent loses the child, the new one gains it at the end.
    ReloadNode* d = AppendChild(root, "d");
    // Node b takes its child c along, which leaves the chain root, d, b, c for the checks below.
    AddChildNode(d, b);
    EXPECT_EQ(CountChildren(a), 0);
    EXPECT_EQ(names(root), "a d");
    EXPECT_EQ(ParentNode(b), d);
    // Sibling inserts: not beside the root, not a sibling already, not an ancestor.
    ReloadNode* loose = CreateNode(doc, "loose");
    // A sibling of the root would have no parent to belong to, so the loose node stays loose.
    EXPECT_EQ(InsertSiblingAfter(root, loose), loose);
    EXPECT_EQ(ParentNode(loose), nullptr);
    EXPECT_EQ(InsertSiblingAfter(a, d), d);
    EXPECT_EQ(names(root), "a d");
    // Here d is the grandparent of c, so placing it beside c would put it under its own child b.
    EXPECT_EQ(InsertSiblingAfter(c, d), d);
    EXPECT_EQ(ParentNode(d), root);
    InsertSiblingBefore(a, loose);
    InsertSiblingAfter(loose, CreateNode(doc, "after"));
    EXPECT_EQ(names(root), "loose after a d");
    EXPECT_EQ(CountChildren(root), 4);
    // Roots and other documents' nodes are never linked in.
    ReloadDocument* other = CreateDocument();
    ReloadNode* foreign = CreateNode(other, "foreign");
    EXPECT_EQ(AddChildNode(a, foreign), foreign);
    EXPECT_EQ(CountChildren(a), 0);
    // The document's root may not be placed under another node, even one that is not linked
    // anywhere.
    EXPECT_EQ(AddChildNode(CreateNode(doc, "float"), root), root);
    EXPECT_EQ(ParentNode(root), nullptr);
    FreeDocument(other);
}

TEST_F(ReloadNodesTest, SwapSiblings) {
    ReloadNode* a = AppendChild(root, "a");
    ReloadNode* b = AppendChild(root, "b");
    ReloadNode* c = AppendChild(root, "c");
    // Swaps two nodes with another between them, which has to keep its place.
    SwapSiblingNodes(a, c);
    EXPECT_EQ(names(root), "c b a");
    // Now the two are neighbours, so their sibling links point at each other and must not end up
    // pointing at themselves. The backward link is checked separately below, because the name list
    // only follows the forward ones.
    SwapSiblingNodes(b, a);
    EXPECT_EQ(names(root), "c a b");
    EXPECT_EQ(PrevSiblingNode(b), a);
    struct Case {
        ReloadNode* x;
        ReloadNode* y;
        const char* message;
    };
    ReloadNode* child = AppendChild(a, "child");
    // Each of these swaps is refused with its own message, and the order checked after the loop
    // must be unchanged.
    const Case cases[] = {
        {a, nullptr, "SwapSiblingNodes: null node"},
        {a, a, "SwapSiblingNodes: don't swap with self"},
        {a, child, "SwapSiblingNodes: can't swap non-siblings"},
        {root, CreateNode(doc, "x"), "SwapSiblingNodes: null parent"},
    };
    for (const Case& k : cases) {
        SwapSiblingNodes(k.x, k.y);
        EXPECT_TRUE(logged(k.message)) << k.message;
    }
    EXPECT_EQ(names(root), "c a b");
}

TEST_F(ReloadNodesTest, FreeingAndCloning) {
    ReloadNode* a = AppendChildString(root, "a", "text");
    AppendChildInt(a, "x", 1);
    AppendChildFloat(AppendChild(a, "y"), "z", 2.5);
    // The copy includes the whole subtree but has no parent, so it must be linked in before it
    // counts as a child of the root.
    ReloadNode* copy = CloneNodeTree(a);
    EXPECT_EQ(ParentNode(copy), nullptr);
    EXPECT_EQ(GetNodeString(copy), "text");
    EXPECT_EQ(GetChildFloat(FindChildByName(copy, "y"), "z"), 2.5);
    AddChildNode(root, copy);
    EXPECT_EQ(CountChildren(root), 2);
    // Taken while the copy is still alive, so that freeing it must show as a drop in the
    // document's memory use.
    const int64_t before = DocumentHeapUsage(doc);
    FreeNode(copy);
    EXPECT_EQ(CountChildren(root), 1);
    EXPECT_LT(DocumentHeapUsage(doc), before);
    // Removes the subtree below the node but keeps the node itself linked under the root.
    FreeNode(a, FREE_NODE_CHILDREN_ONLY);
    EXPECT_EQ(CountChildren(a), 0);
    EXPECT_EQ(ParentNode(a), root);
    FreeNode(nullptr);
    FreeChildren(nullptr);
    EXPECT_TRUE(logged("FreeNode ptr already null"));
    EXPECT_TRUE(logged("FreeChildren ptr already null"));
    // Freeing the root must also clear the document's pointer to it. The fixture's own pointer is
    // then stale and is replaced by the new root below.
    FreeNode(root);
    EXPECT_EQ(GetRootNode(doc), nullptr);
    root = CreateNode(doc, "new");
    SetRootNode(doc, root);
    SetRootNode(doc, CreateNode(doc, "newer"));
    EXPECT_EQ(GetNodeName(GetRootNode(doc)), "newer");
}

TEST_F(ReloadNodesTest, FindDescendantInDocumentOrder) {
    ReloadNode* a = AppendChild(root, "a");
    ReloadNode* deep = AppendChild(AppendChild(a, "b"), "t");
    AppendChild(root, "t");
    // The deeper "t" lies inside the first child and so comes before the root's direct child "t".
    // The search goes down a branch before moving to the next sibling.
    EXPECT_EQ(FindDescendantByName(root, "t"), deep);
    // The starting node takes part in the search.
    EXPECT_EQ(FindDescendantByName(root, "root"), root);
    EXPECT_EQ(FindDescendantByName(root, "none"), nullptr);
}

}  // namespace

namespace {

TEST_F(ReloadNodesTest, DeferredChildrenLoadOnFirstLook) {
    for (int g = 0; g < 3; ++g) {
        ReloadNode* group = AppendChildInt(root, "g", g);
        for (int i = 0; i < 4; ++i) AppendChildInt(group, "v", i);
    }
    const std::string path = tmp.file("deferred.reld");
    ASSERT_TRUE(SerializeBin(path, doc));
    ReloadDocument* loaded = LoadDocument(path, 0);
    ASSERT_NE(loaded, nullptr);
    ReloadNode* r = GetRootNode(loaded);
    // The flag is read directly, because counting or walking the children would load them and
    // clear the state under test.
    EXPECT_NE(r->flags & NODE_CHILDREN_DEFERRED, 0);
    EXPECT_EQ(CountChildren(r), 3);
    ReloadNode* g0 = FirstChildNode(r, "g");
    ReloadNode* g1 = NextSiblingNode(g0, "g");
    ReloadNode* g2 = NextSiblingNode(g1, "g");
    // Loading the root's children brings in the groups but not their contents; each group waits
    // for its own first look.
    EXPECT_EQ(g0->flags & NODE_CHILDREN_DEFERRED, NODE_CHILDREN_DEFERRED);
    EXPECT_EQ(CountChildren(g0), 4);
    // A lookup by name must trigger loading just as counting does. The first "v" holds 0.
    EXPECT_EQ(GetNodeInt(FindChildByName(g1, "v")), 0);
    FreeChildren(g2);  // dropped unread
    EXPECT_EQ(CountChildren(g2), 0);
    // Saves a mixture: groups that have been loaded and one whose children were dropped unread. It
    // goes over the file the document was loaded from.
    ASSERT_TRUE(SerializeBin(path, loaded));
    FreeDocument(loaded);

    loaded = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
    ASSERT_NE(loaded, nullptr);
    r = GetRootNode(loaded);
    EXPECT_EQ(CountChildren(r), 3);
    EXPECT_EQ(CountChildren(FirstChildNode(r)), 4);
    // The last group must come back empty. Its unread children may not reappear from the old file.
    EXPECT_EQ(CountChildren(r->last_child), 0);
    FreeDocument(loaded);
}

}  // namespace

namespace {

// Repeated searches of one parent use a compact index of its children; every
// change to the children or their names must show in the next search.
TEST_F(ReloadNodesTest, RepeatedSearchesSeeEveryChange) {
    ReloadNode* parent = AppendChild(root, "p");
    for (int i = 0; i < 20; ++i) AppendChildInt(parent, ("c" + std::to_string(i)).c_str(), i);
    // Ends each check with a search that can use the index, so a stale entry would show up as a
    // wrong result.
    auto find = [&](const char* name) {
        FindChildByName(parent, name);  // twice, so the index is built
        return FindChildByName(parent, name);
    };
    ReloadNode* c5 = find("c5");
    ASSERT_NE(c5, nullptr);
    // There are now two children named "c6", and the renamed one stands before the original.
    RenameNode(c5, "c6");
    EXPECT_EQ(find("c5"), nullptr);
    EXPECT_EQ(find("c6"), c5);  // now the first of that name
    // With the renamed node unlinked, the original "c6" holding 6 is the only match again.
    UnlinkNode(c5);
    EXPECT_EQ(GetNodeInt(find("c6")), 6);
    InsertSiblingBefore(FirstChildNode(parent), c5);
    EXPECT_EQ(find("c6"), c5);
    // Swapping changes no names, only which "c6" comes first, and the next search must notice
    // that.
    SwapSiblingNodes(c5, NextSiblingNode(c5, "c6"));
    EXPECT_EQ(GetNodeInt(find("c6")), 6);
    // Frees the original "c6", so the index may not keep a pointer to it and the remaining match
    // is the renamed node.
    FreeNode(find("c6"));
    EXPECT_EQ(find("c6"), c5);
    ReloadNode* added = AppendChild(parent, "new");
    EXPECT_EQ(find("new"), added);
    // From here on c5 and added point to freed nodes, so only names are searched for.
    FreeChildren(parent);
    EXPECT_EQ(find("c1"), nullptr);
    EXPECT_EQ(find("new"), nullptr);
}

}  // namespace
