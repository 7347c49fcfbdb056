// reload.cpp - tree documents, loaded whole and loaded with deferred
// children, walked, saved again and exported as XML. Input: the document.
#include "foundation/filelayer.h"
#include "foundation/reload.h"
#include "foundation/reloadext.h"
#include "foundation/reloadnodes.h"
#include "support/fuzzharness.h"
#include "support/testgame.h"

namespace {

// Reads every value and name below node, loading deferred children as it goes.
void walk(ReloadNode* node, int depth) {
    // A document can lack a root, hence the null test. The depth limit bounds the recursion
    // whatever the input nests.
    if (!node || depth > kMaxNodeDepth + 1) return;
    GetNodeName(node);
    switch (GetNodeType(node)) {
        case RELOAD_INT: GetNodeInt(node); break;
        case RELOAD_FLOAT: GetNodeFloat(node); break;
        // The string is also read as an integer, to run the conversion on arbitrary text.
        case RELOAD_STRING: GetNodeString(node); GetNodeInt(node); break;
        default: break;
    }
    for (ReloadNode* child = FirstChildNode(node); child; child = NextSiblingNode(child)) walk(child, depth + 1);
}

}  // namespace

FUZZ_TARGET(data, size) {
    const std::string path = fuzz_write_file(fuzz_scratch_folder() + "doc.reld",
                                             std::string_view(reinterpret_cast<const char*>(data), size));
    if (ReloadDocument* whole = LoadDocument(path, LOAD_WHOLE_DOCUMENT)) {
        walk(whole->root, 0);
        FindDocNodeByPath(whole, "/a/b[1]");
        // What was read whole saves and reads back the same.
        const std::string again = fuzz_scratch_folder() + "again.reld";
        // The comparison needs both trees alive, so reread is freed inside this block and whole
        // only after the XML export. Any difference traps, which turns a lossy save into a crash
        // the fuzzer reports.
        if (SerializeBin(again, whole)) {
            if (ReloadDocument* reread = LoadDocument(again, LOAD_WHOLE_DOCUMENT)) {
                if (CompareNodeTrees(whole->root, reread->root, true) != 0) __builtin_trap();
                FreeDocument(reread);
            }
        }
        if (File* xml = open_file(fuzz_scratch_folder() + "doc.xml", ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE)) {
            SerializeXML(whole, xml, true);
            close_file(xml);
        }
        FreeDocument(whole);
    }
    // Tried even when the whole load was refused. With no flags, children are read only as walk
    // reaches them, so the document must stay open until the walk is over.
    if (ReloadDocument* deferred = LoadDocument(path, 0)) {
        walk(deferred->root, 0);
        FreeDocument(deferred);
    }
}

FUZZ_SEEDS(seeds) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    SetChildInt(root, "int", -123456789);
    SetChildFloat(root, "float", 2.5);
    // The space after \x01 ends the escape; without it the b of bytes would be taken as another
    // hex digit.
    SetChildString(root, "text", "words and \x01 bytes");
    ReloadNode* a = AppendChild(root, "a");
    AppendChildInt(a, "b", 1);
    AppendChildInt(a, "b", 2);
    ReloadNode* deep = a;
    // Each new node becomes the next parent, so this builds a chain and not siblings: y holding 0,
    // x holding 1, down to x holding 39, which is 41 levels below the root.
    for (int i = 0; i < 40; ++i) deep = AppendChildInt(deep, i % 2 ? "x" : "y", i);
    SetChildNull(root, "empty");
    const std::string path = fuzz_scratch_folder() + "seed.reld";
    SerializeBin(path, doc);
    FreeDocument(doc);
    seeds.add("tree", fuzz_read_file(path));
    seeds.add("heroes", hand_made_heroes_reld());
    fuzz_reset();
}
