// slicefiles.h - slice subtrees in tree documents: one node per slice, its
// properties as named children, its child slices under "children"
//
// Slice collections and the trees scripts load are kept this way; the
// callers name the files. Nothing read is trusted to be sensible: missing
// keys take their defaults and what cannot be drawn is caught at drawing.
#pragma once
#include <cstdint>
#include <string>

struct ReloadNode;
struct Slice;

// The value of the child named key (added when missing); a null node logs.
void SaveProp(ReloadNode* node, const char* key, int32_t value);
void SaveProp(ReloadNode* node, const char* key, const std::string& value);
// The child's value, or the default when the node has no such child. A
// value beyond 32 bits wraps as a 32-bit integer would.
int32_t LoadProp(ReloadNode* node, const char* key, int32_t default_value = 0);
std::string LoadPropStr(ReloadNode* node, const char* key, const std::string& default_value = "");
// -1 for a nonzero integer value, else 0; without the child the default as
// a truth value.
int32_t LoadPropBool(ReloadNode* node, const char* key, int32_t default_value = 0);

// Writes the slice and its subtree into the node.
void SliceSaveToNode(Slice* sl, ReloadNode* node);
// Reads a subtree into the slice: its own properties and type are replaced
// by the node's, the loaded children come after any it has. Its parent stays.
void SliceLoadFromNode(Slice* sl, ReloadNode* node);
// A binary tree document holding the subtree.
void SliceSaveToFile(Slice* sl, const std::string& filename);
// A file that is not such a document is logged and leaves the slice as it was.
void SliceLoadFromFile(Slice* sl, const std::string& filename);
