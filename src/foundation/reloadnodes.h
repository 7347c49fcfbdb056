// reloadnodes.h - building and reading tree documents: values and their
// conversions, linking nodes, finding children, and one-call accessors of a
// named child's value
//
// Every routine takes a null node and then does nothing or answers null, 0,
// the empty text or the caller's default. Every routine that looks at a
// node's children reads deferred children first. Truth values are -1 and 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/reload.h"

// FreeNode option: drop the children, keep the node in place.
constexpr int FREE_NODE_CHILDREN_ONLY = 1;

// ---- Freeing ---------------------------------------------------------------

void FreeChildren(ReloadNode* node);
void FreeNode(ReloadNode* node, int options = 0);

// ---- Values ----------------------------------------------------------------

void SetNodeString(ReloadNode* node, const std::string& text);
// A null source gives length zero bytes.
void SetNodeBytes(ReloadNode* node, const void* bytes, int length);
void SetNodeEmptyString(ReloadNode* node);
void SetNodeInt(ReloadNode* node, int64_t value);
void SetNodeFloat(ReloadNode* node, double value);
void SetNodeNull(ReloadNode* node);

// Integers in decimal, floats as "%.16g" (always with "."), strings whole.
std::string GetNodeString(ReloadNode* node);
// Floats round to the nearest integer, halves to even; strings read their
// leading sign and digits as a 32-bit integer.
int64_t GetNodeInt(ReloadNode* node);
double GetNodeFloat(ReloadNode* node);
const char* GetNodeStringData(ReloadNode* node);
int GetNodeStringLen(ReloadNode* node);
// Changes a string value's length, zero-filling new bytes; the new address,
// or null for other kinds or when memory runs out.
char* ResizeNodeString(ReloadNode* node, int length);
int GetNodeType(ReloadNode* node);
std::string GetNodeName(ReloadNode* node);
// How string values read as numbers: blanks skipped, then the leading
// integer (sign and digits, 32-bit wrap-around) or the leading decimal
// number; 0 when the text starts with none.
int32_t text_leading_int(const char* text, size_t length);
double text_leading_number(const char* text, size_t length);

// ---- Tree structure --------------------------------------------------------

void UnlinkNode(ReloadNode* node);
// Appends child as parent's last child (unlinking it first); refused when
// child is parent or one of its ancestors, or belongs to another document.
ReloadNode* AddChildNode(ReloadNode* parent, ReloadNode* child);
ReloadNode* InsertSiblingAfter(ReloadNode* node, ReloadNode* newnode);
ReloadNode* InsertSiblingBefore(ReloadNode* node, ReloadNode* newnode);
void SetRootNode(ReloadDocument* doc, ReloadNode* node);
bool NodeNotInAncestry(ReloadNode* a, ReloadNode* b);  // a is neither b nor an ancestor of b
bool IsAncestorNode(ReloadNode* a, ReloadNode* b);     // b is an ancestor of a
bool NotSiblingOf(ReloadNode* a, ReloadNode* b);       // a is neither b nor a sibling of b
void SwapSiblingNodes(ReloadNode* a, ReloadNode* b);
// A deep copy in the same document, unattached.
ReloadNode* CloneNodeTree(ReloadNode* node);

// ---- Navigation and search -------------------------------------------------

ReloadNode* GetRootNode(ReloadDocument* doc);
ReloadNode* ParentNode(ReloadNode* node);
int CountChildren(ReloadNode* node);
// A null name means any name.
ReloadNode* FirstChildNode(ReloadNode* node, const char* name = nullptr);
ReloadNode* NextSiblingNode(ReloadNode* node, const char* name = nullptr);
ReloadNode* PrevSiblingNode(ReloadNode* node, const char* name = nullptr);
ReloadNode* FindChildByName(ReloadNode* node, const char* name);
// Depth-first in document order, the node itself first.
ReloadNode* FindDescendantByName(ReloadNode* node, const char* name);
int HasChild(ReloadNode* node, const char* name);

// ---- Child conveniences ----------------------------------------------------

// The first child of that name (appended when missing) gets the value.
ReloadNode* SetChildNull(ReloadNode* node, const char* name);
ReloadNode* SetChildInt(ReloadNode* node, const char* name, int64_t value);
ReloadNode* SetChildFloat(ReloadNode* node, const char* name, double value);
ReloadNode* SetChildString(ReloadNode* node, const char* name, const std::string& value);
// A new child even when one of that name exists.
ReloadNode* AppendChild(ReloadNode* node, const char* name);
ReloadNode* AppendChildInt(ReloadNode* node, const char* name, int64_t value);
ReloadNode* AppendChildFloat(ReloadNode* node, const char* name, double value);
ReloadNode* AppendChildString(ReloadNode* node, const char* name, const std::string& value);
// The first child of that name converted as by GetNode*; the default when
// the node is null or has no such child.
int64_t GetChildInt(ReloadNode* node, const char* name, int64_t default_value = 0);
double GetChildFloat(ReloadNode* node, const char* name, double default_value = 0.0);
std::string GetChildString(ReloadNode* node, const char* name, const std::string& default_value = "");
// -1 when the child's integer value is not 0; without such a child the
// default as a truth value; for a null node the default as given.
int GetChildBool(ReloadNode* node, const char* name, int default_value = 0);
