// slicefiles.cpp
#include "ui/slicefiles.h"

#include "foundation/debuglog.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "ui/slices.h"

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
    if (const int n = CountChildren(node); n > 0)
        debug("SliceSaveToNode non-empty node has " + std::to_string(n) + " children");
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
    SaveProp(node, "type", SliceTypeName(sl));
    sl->Save(sl, node);
    if (!sl->FirstChild) return;
    ReloadNode* children = CreateNodeInDocOf(node, "children");
    AddChildNode(node, children);
    for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) {
        ReloadNode* n = CreateNodeInDocOf(node, "");
        AddChildNode(children, n);
        SliceSaveToNode(ch, n);
    }
}

void SliceLoadFromNode(Slice* sl, ReloadNode* node) {
    if (!sl) {
        debug("SliceLoadFromNode null slice ptr");
        return;
    }
    if (!node) {
        debug("SliceLoadFromNode null node ptr");
        return;
    }
    if (sl->NumChildren > 0)
        debug("SliceLoadFromNode slice already has " + std::to_string(sl->NumChildren) + " children");
    sl->Lookup = LoadProp(node, "lookup", 0);
    sl->X = LoadProp(node, "x", 0);
    sl->Y = LoadProp(node, "y", 0);
    sl->Width = LoadProp(node, "w", 0);
    sl->Height = LoadProp(node, "h", 0);
    sl->Visible = LoadPropBool(node, "vis", 0);
    sl->Mobile = LoadPropBool(node, "mobile", -1);
    sl->Clip = LoadPropBool(node, "clip", 0);
    sl->VelX = LoadProp(node, "vx", 0);
    sl->VelY = LoadProp(node, "vy", 0);
    sl->VelTicksX = LoadProp(node, "vtickx", 0);
    sl->VelTicksY = LoadProp(node, "vticky", 0);
    sl->TargX = LoadProp(node, "tx", 0);
    sl->TargY = LoadProp(node, "ty", 0);
    sl->TargTicks = LoadProp(node, "ttick", 0);
    sl->AlignHoriz = LoadProp(node, "alignh", 0);
    sl->AlignVert = LoadProp(node, "alignv", 0);
    sl->AnchorHoriz = LoadProp(node, "anchorh", 0);
    sl->AnchorVert = LoadProp(node, "anchorv", 0);
    sl->PaddingTop = LoadProp(node, "padt", 0);
    sl->PaddingLeft = LoadProp(node, "padl", 0);
    sl->PaddingRight = LoadProp(node, "padr", 0);
    sl->PaddingBottom = LoadProp(node, "padb", 0);
    sl->Fill = LoadPropBool(node, "fill", 0);
    sl->Sort = LoadProp(node, "sort", 0);
    sl->AutoSort = LoadProp(node, "autosort", 0);
    sl->Extra0 = LoadProp(node, "extra0", 0);
    sl->Extra1 = LoadProp(node, "extra1", 0);
    sl->Extra2 = LoadProp(node, "extra2", 0);
    // A timed move goes on from where the file left it, without the
    // fraction it had carried.
    sl->TargResidueX = 0;
    sl->TargResidueY = 0;

    const std::string type = LoadPropStr(node, "type", "");
    if (type.empty()) {
        debug("Bad type while loading slice from node");
    } else {
        Slice* typed = NewSliceByType(SliceTypeByName(type), nullptr, 0);
        ReplaceSliceType(sl, &typed);
        sl->Load(sl, node);
    }

    ReloadNode* children = FindChildByName(node, "children");
    for (ReloadNode* n = FirstChildNode(children); n; n = NextSiblingNode(n))
        SliceLoadFromNode(NewSlice(sl), n);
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
