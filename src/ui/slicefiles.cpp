// slicefiles.cpp
#include "ui/slicefiles.h"

#include <cstring>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "ui/slices.h"

// Turns a slice subtree into nodes of a tree document and back. Saving goes through the tree in
// pre-order: each slice writes its common fields as named children, lets its own Save add what the
// type needs, then gives every child slice a node under "children". Loading indexes the common
// names once per document, sweeps each node's children a single time into a table of found keys,
// swaps in the type the node names, and recurses with the same index. The two file routines wrap
// this around a whole document that they create or load, and free again.
void SaveProp(ReloadNode* node, const char* key, int32_t value) {
    if (!node) {
        debug("SaveProp null node ptr");
        return;
    }
    SetChildInt(node, key, value);
}

void SaveProp(ReloadNode* node, const char* key, const std::string& value) {
    if (!node) {
        debug("SaveProp null node ptr");
        return;
    }
    SetChildString(node, key, value);
}

int32_t LoadProp(ReloadNode* node, const char* key, int32_t default_value) {
    if (!node) {
        debug("LoadProp null node ptr");
        return default_value;
    }
    // The cast keeps the low 32 bits, so a stored 4294967297 comes back as 1.
    return static_cast<int32_t>(GetChildInt(node, key, default_value));
}

std::string LoadPropStr(ReloadNode* node, const char* key, const std::string& default_value) {
    if (!node) {
        debug("LoadPropStr null node ptr");
        return default_value;
    }
    return GetChildString(node, key, default_value);
}

int32_t LoadPropBool(ReloadNode* node, const char* key, int32_t default_value) {
    if (!node) {
        debug("LoadPropBool null node ptr");
        // Here the default goes back exactly as given; it is not turned into -1 or 0.
        return default_value;
    }
    return GetChildBool(node, key, default_value);
}

void SliceSaveToNode(Slice* sl, ReloadNode* node) {
    if (!sl) {
        debug("SliceSaveToNode null slice ptr");
        return;
    }
    if (!node) {
        debug("SliceSaveToNode null node ptr");
        return;
    }
    // Only a warning: the save goes on, and nothing here clears the node first.
    if (const int n = CountChildren(node); n > 0)
        debug("SliceSaveToNode non-empty node has " + std::to_string(n) + " children");
    // Left out when 0, which is what load_slice assumes for a missing key; "sort" and "autosort"
    // work the same way.
    if (sl->Lookup != 0) SaveProp(node, "lookup", sl->Lookup);
    SaveProp(node, "x", sl->X);
    SaveProp(node, "y", sl->Y);
    SaveProp(node, "w", sl->Width);
    SaveProp(node, "h", sl->Height);
    SaveProp(node, "vis", sl->Visible);
    SaveProp(node, "mobile", sl->Mobile);
    SaveProp(node, "clip", sl->Clip);
    SaveProp(node, "vx", sl->VelX);
    SaveProp(node, "vy", sl->VelY);
    SaveProp(node, "vtickx", sl->VelTicksX);
    SaveProp(node, "vticky", sl->VelTicksY);
    // A target matters only while a timed move is running. Without these keys the loader sets 0
    // ticks, which means no move.
    if (sl->TargTicks > 0) {
        SaveProp(node, "tx", sl->TargX);
        SaveProp(node, "ty", sl->TargY);
        SaveProp(node, "ttick", sl->TargTicks);
    }
    SaveProp(node, "alignh", sl->AlignHoriz);
    SaveProp(node, "alignv", sl->AlignVert);
    SaveProp(node, "anchorh", sl->AnchorHoriz);
    SaveProp(node, "anchorv", sl->AnchorVert);
    SaveProp(node, "padt", sl->PaddingTop);
    SaveProp(node, "padl", sl->PaddingLeft);
    SaveProp(node, "padr", sl->PaddingRight);
    SaveProp(node, "padb", sl->PaddingBottom);
    SaveProp(node, "fill", sl->Fill);
    if (sl->Sort != 0) SaveProp(node, "sort", sl->Sort);
    if (sl->AutoSort != 0) SaveProp(node, "autosort", sl->AutoSort);
    SaveProp(node, "extra0", sl->Extra0);
    SaveProp(node, "extra1", sl->Extra1);
    SaveProp(node, "extra2", sl->Extra2);
    // The type is stored by name and found again through SliceTypeByName, so the names in that
    // table are part of the file format. A name no longer in it loads as code 0.
    SaveProp(node, "type", SliceTypeName(sl));
    // The type's own keys go into the same node as the common ones, so a type must not reuse a
    // common name for something else.
    sl->Save(sl, node);
    if (!sl->FirstChild) return;
    ReloadNode* children = CreateNodeInDocOf(node, "children");
    AddChildNode(node, children);
    for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) {
        // One unnamed node per child, in sibling order; load_slice rebuilds the order from the
        // order of these nodes.
        ReloadNode* n = CreateNodeInDocOf(node, "");
        AddChildNode(children, n);
        SliceSaveToNode(ch, n);
    }
}

namespace {

// The keys every slice node may hold, in the order they are read.
enum CommonKey : int8_t {
    kLookup, kX, kY, kW, kH, kVis, kMobile, kClip, kVx, kVy, kVtickx, kVticky, kTx, kTy, kTtick, kAlignh,
    kAlignv, kAnchorh, kAnchorv, kPadt, kPadl, kPadr, kPadb, kFill, kSort, kAutosort, kExtra0, kExtra1,
    kExtra2, kType, kChildren, kCommonKeyCount
};
// Indexed by CommonKey, so both lists must keep the same order: a key added to one needs its name
// at the same place in the other.
const char* const kCommonKeyNames[kCommonKeyCount] = {
    "lookup", "x", "y", "w", "h", "vis", "mobile", "clip", "vx", "vy", "vtickx", "vticky", "tx", "ty", "ttick",
    "alignh", "alignv", "anchorh", "anchorv", "padt", "padl", "padr", "padb", "fill", "sort", "autosort",
    "extra0", "extra1", "extra2", "type", "children",
};

// The common key of each name in a document's string table (-1: none), so
// that one pass over a node's children finds every common key at once
// instead of one search per key.
struct CommonKeyIndex {
    // Position is the string table index, value the CommonKey; valid only for nodes of the
    // document it was built from.
    std::vector<int8_t> by_string;
};

CommonKeyIndex index_common_keys(ReloadDocument* doc) {
    CommonKeyIndex index;
    index.by_string.assign(static_cast<size_t>(doc ? doc->string_count : 0), -1);
    for (int8_t k = 0; k < kCommonKeyCount; ++k) {
        const int at = FindStringIndex(kCommonKeyNames[k], doc);
        // Only positions above 0 are entered. A common name the document does not use gets no
        // entry and costs nothing later.
        if (at > 0 && at < static_cast<int>(index.by_string.size())) index.by_string[static_cast<size_t>(at)] = k;
    }
    return index;
}

int8_t common_key_of(const CommonKeyIndex& index, const ReloadNode* c) {
    // A name with an index is settled by one array read; an index past the table counts as no
    // common key.
    if (c->name_index >= 0)
        return c->name_index < static_cast<int>(index.by_string.size())
                   ? index.by_string[static_cast<size_t>(c->name_index)]
                   : -1;
    // A name the full string table could not take is kept with the node only.
    for (int8_t k = 0; k < kCommonKeyCount; ++k)
        if (std::strcmp(c->name, kCommonKeyNames[k]) == 0) return k;
    return -1;
}

// As LoadProp and LoadPropBool read the first child of the name.
int32_t prop(ReloadNode* const (&found)[kCommonKeyCount], CommonKey k, int32_t default_value) {
    return found[k] ? static_cast<int32_t>(GetNodeInt(found[k])) : default_value;
}
int32_t prop_bool(ReloadNode* const (&found)[kCommonKeyCount], CommonKey k, int32_t default_value) {
    // Stored value and default are both brought to -1 or 0, so a stored 1 loads as -1.
    if (!found[k]) return default_value ? -1 : 0;
    return GetNodeInt(found[k]) != 0 ? -1 : 0;
}

// Fills one slice, then recurses for its children. Every common field is overwritten, missing keys
// included, so none of the slice's earlier placement survives. Its tree links, Attach and Protect
// are not touched here.
void load_slice(Slice* sl, ReloadNode* node, const CommonKeyIndex& index) {
    if (sl->NumChildren > 0)
        debug("SliceLoadFromNode slice already has " + std::to_string(sl->NumChildren) + " children");
    ReloadNode* found[kCommonKeyCount] = {};
    for (ReloadNode* c = FirstChildNode(node); c; c = c->next_sibling) {
        const int8_t k = common_key_of(index, c);
        // The first child of a name wins; later duplicates are ignored.
        if (k >= 0 && !found[k]) found[k] = c;
    }
    sl->Lookup = prop(found, kLookup, 0);
    sl->X = prop(found, kX, 0);
    sl->Y = prop(found, kY, 0);
    sl->Width = prop(found, kW, 0);
    sl->Height = prop(found, kH, 0);
    sl->Visible = prop_bool(found, kVis, 0);
    // The one truth value that defaults to on. A node without "vis", by contrast, loads as a
    // hidden slice.
    sl->Mobile = prop_bool(found, kMobile, -1);
    sl->Clip = prop_bool(found, kClip, 0);
    sl->VelX = prop(found, kVx, 0);
    sl->VelY = prop(found, kVy, 0);
    sl->VelTicksX = prop(found, kVtickx, 0);
    sl->VelTicksY = prop(found, kVticky, 0);
    sl->TargX = prop(found, kTx, 0);
    sl->TargY = prop(found, kTy, 0);
    sl->TargTicks = prop(found, kTtick, 0);
    sl->AlignHoriz = prop(found, kAlignh, 0);
    sl->AlignVert = prop(found, kAlignv, 0);
    sl->AnchorHoriz = prop(found, kAnchorh, 0);
    sl->AnchorVert = prop(found, kAnchorv, 0);
    sl->PaddingTop = prop(found, kPadt, 0);
    sl->PaddingLeft = prop(found, kPadl, 0);
    sl->PaddingRight = prop(found, kPadr, 0);
    sl->PaddingBottom = prop(found, kPadb, 0);
    sl->Fill = prop_bool(found, kFill, 0);
    sl->Sort = prop(found, kSort, 0);
    sl->AutoSort = prop(found, kAutosort, 0);
    sl->Extra0 = prop(found, kExtra0, 0);
    sl->Extra1 = prop(found, kExtra1, 0);
    sl->Extra2 = prop(found, kExtra2, 0);
    // A timed move goes on from where the file left it, without the
    // fraction it had carried.
    sl->TargResidueX = 0;
    sl->TargResidueY = 0;

    const std::string type = found[kType] ? GetNodeString(found[kType]) : std::string();
    // Without a type the slice keeps the one it has, which is Special for a child made below. Its
    // Load is not called, but its children are still read.
    if (type.empty()) {
        debug("Bad type while loading slice from node");
    } else {
        // The typed slice is only a donor: ReplaceSliceType moves its operations and data into sl
        // and deletes it. Load must come after that, because until then sl->Load is still the old
        // type's.
        Slice* typed = NewSliceByType(SliceTypeByName(type), nullptr, 0);
        ReplaceSliceType(sl, &typed);
        sl->Load(sl, node);
    }

    for (ReloadNode* n = FirstChildNode(found[kChildren]); n; n = n->next_sibling)
        load_slice(NewSlice(sl), n, index);
}

}  // namespace

void SliceLoadFromNode(Slice* sl, ReloadNode* node) {
    if (!sl) {
        debug("SliceLoadFromNode null slice ptr");
        return;
    }
    if (!node) {
        debug("SliceLoadFromNode null node ptr");
        return;
    }
    load_slice(sl, node, index_common_keys(node->doc));
}

void SliceSaveToFile(Slice* sl, const std::string& filename) {
    ReloadDocument* doc = CreateDocument();
    if (!doc) {
        debug("Reload.CreateDocument failed in SliceSaveToFile");
        return;
    }
    ReloadNode* root = CreateNode(doc, "");
    SetRootNode(doc, root);
    SliceSaveToNode(sl, root);
    SerializeBin(filename, doc);
    FreeDocument(doc);
}

void SliceLoadFromFile(Slice* sl, const std::string& filename) {
    // Read whole before anything changes: a file damaged anywhere then
    // leaves the slice as it was, never half loaded.
    ReloadDocument* doc = LoadDocument(filename, LOAD_WHOLE_DOCUMENT);
    if (!doc) {
        debug("Reload.LoadDocument failed in SliceLoadFromFile");
        return;
    }
    SliceLoadFromNode(sl, GetRootNode(doc));
    FreeDocument(doc);
}
