// reloadnodes.cpp
#include "foundation/reloadnodes.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/debuglog.h"

namespace {

// Children are compared by name index from this many on: one hash lookup
// then integer compares beat a string compare per child.
constexpr int kIndexSearchFrom = 10;

// Frees what one node owns, then its record. The name belongs to the node only when name_index is
// negative; otherwise it is left alone. The record goes last because the value and name pointers
// are read from it.
void free_node_memory(ReloadNode* node) {
    ReloadDocument* doc = node->doc;
    touch_document(doc);
    if (node->kind == RELOAD_STRING) DocFree(node->string_value, doc);
    if (node->name_index < 0) DocFree(const_cast<char*>(node->name), doc);
    free_node_record(node);
}

// Frees top and everything below it without touching top's own links;
// iterative, so the depth of the tree does not matter.
void free_subtree(ReloadNode* top) {
    ReloadNode* node = top;
    while (node) {
        // Descends to a leaf before freeing anything, so a node goes only after its children.
        // Deferred children are not followed.
        if (node->first_child && !(node->flags & NODE_CHILDREN_DEFERRED)) {
            node = node->first_child;
            continue;
        }
        // For top, next stays null, which ends the loop and leaves top's siblings alone. With
        // children A and B under top, the order is A, B, top.
        ReloadNode* next = nullptr;
        if (node != top) {
            next = node->next_sibling;
            if (!next) {
                next = node->parent;
                // Without this the loop would descend again into children that are already freed.
                next->first_child = nullptr;  // all its children are gone
                next->flags &= ~NODE_CHILDREN_DEFERRED;
            }
        }
        // Keeps the document from holding a pointer to a freed root.
        if (node->doc->root == node) node->doc->root = nullptr;
        free_node_memory(node);
        node = next;
    }
}

// Leaves kind as it was, so a caller must set the new kind right after; until then a string node
// has a null string_value.
void drop_string(ReloadNode* node) {
    if (node->kind == RELOAD_STRING) DocFree(node->string_value, node->doc);
    node->string_value = nullptr;
    node->string_length = 0;
}

// The leading integer of a text as the runtime's conversion reads it:
// blanks skipped, an optional sign, decimal digits, 32-bit wrap-around.
}  // namespace

// Reads at most length characters, so the text needs no terminator. Accumulating in unsigned
// arithmetic makes overflow wrap: "4294967297" gives 1. Reading stops at the first other
// character, so " -12x" gives -12, and a text without leading digits gives 0.
int32_t text_leading_int(const char* p, size_t length) {
    const char* end = p + length;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    uint32_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
    return static_cast<int32_t>(negative ? 0u - v : v);
}

// The leading number of a text, 0 when it starts with none.
double text_leading_number(const char* p, size_t length) {
    const char* end = p + length;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (p < end && *p == '+') ++p;
    const char* digits = p < end && *p == '-' ? p + 1 : p;
    // Requires a digit or a point after the sign, which keeps out words such as "inf" and "nan"
    // that from_chars would accept.
    if (digits >= end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return 0.0;
    double v = 0.0;
    // Parses the longest valid prefix, so "1.5abc" gives 1.5. A lone "." or a number out of range
    // for a double sets an error and gives 0.
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    return r.ec == std::errc() ? v : 0.0;
}

namespace {

// Rounds to the nearest integer, with halves going to the even neighbour. NaN gives 0 and values
// beyond the 64-bit range are clamped first, because casting them would be undefined.
int64_t round_half_even(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    double r = std::round(x);  // halves away from zero
    // Only exact halves get here: 2.5 becomes 2 * round(1.25) = 2, and 3.5 becomes 2 * round(1.75)
    // = 4.
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return static_cast<int64_t>(r);
}

// Writes up to 16 significant digits whatever the locale, so 0.1 gives "0.1". That is one digit
// fewer than some doubles need to be read back exactly. to_chars adds no terminator, so the length
// comes from r.ptr.
std::string float_text(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 16);
    return std::string(buf, r.ptr);
}

// A null name matches every node, which lets the navigation functions walk children regardless of
// name.
bool name_is(const ReloadNode* node, const char* name) { return !name || std::strcmp(node->name, name) == 0; }

// Links newnode (unattached) between prev and next under parent.
void link_between(ReloadNode* parent, ReloadNode* prev, ReloadNode* next, ReloadNode* newnode) {
    touch_document(parent->doc);
    newnode->parent = parent;
    newnode->prev_sibling = prev;
    newnode->next_sibling = next;
    if (prev)
        prev->next_sibling = newnode;
    else
        parent->first_child = newnode;
    if (next)
        next->prev_sibling = newnode;
    else
        parent->last_child = newnode;
    ++parent->child_count;
}

// The checks shared by both sibling inserts; true when newnode may go beside node.
bool may_insert_beside(ReloadNode* node, ReloadNode* newnode, const char* routine) {
    // NotSiblingOf also fails when newnode is node itself or already in the same list, so the
    // inserts cannot reorder siblings. These refusals are silent, while the ones below are logged.
    if (!node || !newnode || node == node->doc->root || !NotSiblingOf(newnode, node)) return false;
    if (!node->parent) {
        debug(std::string(routine) + ": node has no parent");
        return false;
    }
    if (newnode->doc != node->doc || newnode == newnode->doc->root) {
        debug(std::string(routine) + ": the new node belongs to another document or is the root");
        return false;
    }
    // True when newnode lies above node; linking it there would close a loop in the tree.
    if (IsAncestorNode(node, newnode)) {
        debug(std::string(routine) + ": can't move a node beside its own descendant");
        return false;
    }
    return true;
}

}  // namespace

// ---- Freeing ---------------------------------------------------------------

void FreeChildren(ReloadNode* node) {
    if (!node) {
        debug("FreeChildren ptr already null");
        return;
    }
    touch_document(node->doc);
    // For deferred children there are no nodes to free here: clearing the flag and the count is
    // enough to make the node childless.
    if (node->flags & NODE_CHILDREN_DEFERRED) {
        node->flags &= ~NODE_CHILDREN_DEFERRED;
        node->child_count = 0;
        return;
    }
    for (ReloadNode* child = node->first_child; child;) {
        // The next pointer must be read before free_subtree releases the child's record.
        ReloadNode* next = child->next_sibling;
        free_subtree(child);
        child = next;
    }
    node->first_child = node->last_child = nullptr;
    node->child_count = 0;
}

// Empties the node first, then detaches and frees it. With FREE_NODE_CHILDREN_ONLY the node stays
// in its place and keeps its name and value.
void FreeNode(ReloadNode* node, int options) {
    if (!node) {
        debug("FreeNode ptr already null");
        return;
    }
    FreeChildren(node);
    if (options & FREE_NODE_CHILDREN_ONLY) return;
    // free_subtree does not repair the links around its top node, so the parent and siblings must
    // let go of it beforehand.
    UnlinkNode(node);
    free_subtree(node);
}

// ---- Values ----------------------------------------------------------------

void SetNodeBytes(ReloadNode* node, const void* bytes, int length) {
    if (!node) return;
    if (length < 0) length = 0;
    // Copied before the old value goes: bytes may point into it.
    char* copy = static_cast<char*>(DocAlloc(static_cast<size_t>(length) + 1, node->doc));
    if (copy && bytes && length) std::memcpy(copy, bytes, static_cast<size_t>(length));
    drop_string(node);
    // The old value is already gone at this point, so a failed allocation leaves the node with the
    // null kind rather than its former content.
    if (!copy) {
        debug("SetNodeBytes: out of memory for " + std::to_string(length) + " bytes");
        node->kind = RELOAD_NULL;
        return;
    }
    node->kind = RELOAD_STRING;
    node->string_value = copy;
    node->string_length = length;
}

// Passes the length along, so zero bytes inside the text are kept.
void SetNodeString(ReloadNode* node, const std::string& text) {
    SetNodeBytes(node, text.data(), static_cast<int>(text.size()));
}

// The result is still a string node, of length 0, and so differs in type from a node set by
// SetNodeNull.
void SetNodeEmptyString(ReloadNode* node) { SetNodeBytes(node, "", 0); }

void SetNodeInt(ReloadNode* node, int64_t value) {
    if (!node) return;
    // Must come before the kind changes, since drop_string looks at kind to decide whether there
    // is a string to free.
    drop_string(node);
    node->kind = RELOAD_INT;
    node->int_value = value;
}

void SetNodeFloat(ReloadNode* node, double value) {
    if (!node) return;
    drop_string(node);
    node->kind = RELOAD_FLOAT;
    node->float_value = value;
}

void SetNodeNull(ReloadNode* node) {
    if (!node) return;
    drop_string(node);
    node->kind = RELOAD_NULL;
    node->int_value = 0;
}

// Converts to text without changing the node. A null node pointer and a null value both give an
// empty string, so the caller cannot tell them apart here.
std::string GetNodeString(ReloadNode* node) {
    if (!node) return "";
    switch (node->kind) {
        case RELOAD_NULL: return "";
        case RELOAD_INT: return std::to_string(node->int_value);
        case RELOAD_FLOAT: return float_text(node->float_value);
        // Built from the stored length, so zero bytes inside the value do not cut it short.
        case RELOAD_STRING: return std::string(node->string_value, static_cast<size_t>(node->string_length));
        default: return "Unknown value: " + std::to_string(node->kind);
    }
}

// Integers come back in full 64 bits, floats are rounded half to even, and strings go through the
// 32-bit text_leading_int. The value 4294967297 therefore reads back whole from an integer node
// but as 1 from a string node.
int64_t GetNodeInt(ReloadNode* node) {
    if (!node) return 0;
    switch (node->kind) {
        case RELOAD_INT: return node->int_value;
        case RELOAD_FLOAT: return round_half_even(node->float_value);
        case RELOAD_STRING:
            return text_leading_int(node->string_value, static_cast<size_t>(node->string_length));
        default: return 0;
    }
}

// An integer above 2^53 in size may lose its low digits in the conversion to double. Text that
// does not start with a number gives 0.
double GetNodeFloat(ReloadNode* node) {
    if (!node) return 0.0;
    switch (node->kind) {
        case RELOAD_INT: return static_cast<double>(node->int_value);
        case RELOAD_FLOAT: return node->float_value;
        case RELOAD_STRING:
            return text_leading_number(node->string_value, static_cast<size_t>(node->string_length));
        default: return 0.0;
    }
}

// Hands out the node's own buffer, not a copy. Setting, resizing or freeing the node can
// invalidate the pointer. Nodes of other kinds give null instead of a conversion.
const char* GetNodeStringData(ReloadNode* node) {
    return node && node->kind == RELOAD_STRING ? node->string_value : nullptr;
}

int GetNodeStringLen(ReloadNode* node) { return node && node->kind == RELOAD_STRING ? node->string_length : 0; }

// Works only on a node that is already a string. One byte beyond length is reserved for the
// terminator. When growing, the bytes between the old and new length are not filled here, so the
// caller must write them. Pointers obtained earlier must be replaced by the returned one.
char* ResizeNodeString(ReloadNode* node, int length) {
    if (!node || node->kind != RELOAD_STRING || length < 0) return nullptr;
    char* p = static_cast<char*>(DocRealloc(node->string_value, node->doc, static_cast<size_t>(length) + 1));
    // The node's pointer and length fields are not updated on failure.
    if (!p) return nullptr;
    p[length] = 0;
    node->string_value = p;
    node->string_length = length;
    return p;
}

int GetNodeType(ReloadNode* node) { return node ? int(node->kind) : int(RELOAD_NULL); }

std::string GetNodeName(ReloadNode* node) { return node ? node->name : ""; }

// ---- Tree structure --------------------------------------------------------

void UnlinkNode(ReloadNode* node) {
    // A node without a parent is left as it is. Otherwise its neighbours are joined, with the
    // parent's first_child or last_child moving when the node stood at an end. Nothing is freed,
    // and the node keeps its own children.
    if (!node || !node->parent) return;
    ReloadNode* parent = node->parent;
    touch_document(parent->doc);
    if (node->prev_sibling)
        node->prev_sibling->next_sibling = node->next_sibling;
    else
        parent->first_child = node->next_sibling;
    if (node->next_sibling)
        node->next_sibling->prev_sibling = node->prev_sibling;
    else
        parent->last_child = node->prev_sibling;
    --parent->child_count;
    // Cleared links mark the node as unattached, so it can be linked elsewhere or freed.
    node->parent = node->prev_sibling = node->next_sibling = nullptr;
}

// Moves child to the end of parent's list, from wherever it was. A null parent only detaches it.
// The child is returned even when the move is refused, so the result does not tell whether it was
// linked.
ReloadNode* AddChildNode(ReloadNode* parent, ReloadNode* child) {
    // Refuses a child that is parent itself or one of its ancestors, which would create a cycle.
    if (!child || !NodeNotInAncestry(child, parent)) return child;
    if (parent && (parent->doc != child->doc || child == child->doc->root)) {
        debug("AddChildNode: the child belongs to another document or is the root");
        return child;
    }
    // Stored children must be in the list before the new one is linked, so that it really comes
    // last.
    if (parent) LoadDeferredChildren(parent);
    UnlinkNode(child);
    if (parent) link_last_child(parent, child);
    return child;
}

// Moves newnode, with its subtree, directly behind node. It is returned even when the insert is
// refused.
ReloadNode* InsertSiblingAfter(ReloadNode* node, ReloadNode* newnode) {
    if (!may_insert_beside(node, newnode, "InsertSiblingAfter")) return newnode;
    // The check has ruled out a shared sibling list, so unlinking newnode cannot change node's
    // neighbours, which are read next.
    UnlinkNode(newnode);
    link_between(node->parent, node, node->next_sibling, newnode);
    return newnode;
}

ReloadNode* InsertSiblingBefore(ReloadNode* node, ReloadNode* newnode) {
    if (!may_insert_beside(node, newnode, "InsertSiblingBefore")) return newnode;
    UnlinkNode(newnode);
    link_between(node->parent, node->prev_sibling, node, newnode);
    return newnode;
}

// Takes over an unattached node as root and frees the whole former tree. Passing null leaves the
// document without a root. Since a node with a parent is refused, the new root cannot be part of
// the tree being freed.
void SetRootNode(ReloadDocument* doc, ReloadNode* node) {
    if (!doc || node == doc->root || (node && node->parent)) return;
    if (node && node->doc != doc) {
        debug("SetRootNode: the node belongs to another document");
        return;
    }
    if (doc->root) FreeNode(doc->root);
    doc->root = node;
}

// The walk starts at b itself, so equal nodes give false. With b null there is no chain to search
// and the answer is true, which AddChildNode relies on for a null parent.
bool NodeNotInAncestry(ReloadNode* a, ReloadNode* b) {
    if (!a) return false;
    for (ReloadNode* p = b; p; p = p->parent)
        if (p == a) return false;
    return true;
}

// Tells whether b is above a. The walk starts at a's parent, so a node does not count as its own
// ancestor.
bool IsAncestorNode(ReloadNode* a, ReloadNode* b) {
    if (!a || !b) return false;
    for (ReloadNode* p = a->parent; p; p = p->parent)
        if (p == b) return true;
    return false;
}

// Searches from b in both directions, starting with b itself, so equal nodes give false. It relies
// on the sibling links alone and works without a parent.
bool NotSiblingOf(ReloadNode* a, ReloadNode* b) {
    if (!a) return false;
    if (!b) return true;
    for (ReloadNode* p = b; p; p = p->next_sibling)
        if (p == a) return false;
    for (ReloadNode* p = b->prev_sibling; p; p = p->prev_sibling)
        if (p == a) return false;
    return true;
}

void SwapSiblingNodes(ReloadNode* a, ReloadNode* b) {
    if (!a || !b) {
        debug("SwapSiblingNodes: null node");
        return;
    }
    if (a == b) {
        debug("SwapSiblingNodes: don't swap with self");
        return;
    }
    if (a->parent != b->parent) {
        debug("SwapSiblingNodes: can't swap non-siblings");
        return;
    }
    ReloadNode* parent = a->parent;
    if (!parent) {
        debug("SwapSiblingNodes: null parent");
        return;
    }
    // Rebuilding all links from an ordered list avoids special cases for neighbours and end nodes:
    // swapping a and b in p, a, b, q gives p, b, a, q.
    std::vector<ReloadNode*> children;
    size_t ia = SIZE_MAX, ib = SIZE_MAX;
    for (ReloadNode* c = parent->first_child; c; c = c->next_sibling) {
        if (c == a) ia = children.size();
        if (c == b) ib = children.size();
        children.push_back(c);
    }
    // Both nodes name this parent, so a missing one means the links are inconsistent; nothing has
    // been changed yet.
    if (ia == SIZE_MAX || ib == SIZE_MAX) {
        debug("SwapSiblingNodes: sanity fail, siblings not found in parent's children");
        return;
    }
    std::swap(children[ia], children[ib]);
    touch_document(parent->doc);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->prev_sibling = i > 0 ? children[i - 1] : nullptr;
        children[i]->next_sibling = i + 1 < children.size() ? children[i + 1] : nullptr;
    }
    parent->first_child = children.front();
    parent->last_child = children.back();
}

// Makes a deep copy in the same document and returns it unattached, for the caller to link. It
// recurses once per level, so the depth of the tree uses stack.
ReloadNode* CloneNodeTree(ReloadNode* node) {
    if (!node) return nullptr;
    // Without this, the copy would lack children that are not loaded yet.
    LoadDeferredChildren(node);
    ReloadNode* copy = CreateNode(node->doc, node->name);
    if (!copy) return nullptr;
    switch (node->kind) {
        case RELOAD_INT: SetNodeInt(copy, node->int_value); break;
        case RELOAD_FLOAT: SetNodeFloat(copy, node->float_value); break;
        case RELOAD_STRING: SetNodeBytes(copy, node->string_value, node->string_length); break;
        default: break;
    }
    // A child whose copy cannot be created is left out, so a low-memory copy may be incomplete.
    for (ReloadNode* child = node->first_child; child; child = child->next_sibling)
        if (ReloadNode* c = CloneNodeTree(child)) link_last_child(copy, c);
    return copy;
}

// ---- Navigation and search -------------------------------------------------

namespace {

// The compact index of node's children when it is current, built on the
// second search of the same parent with nothing changed in between (so a
// loop that searches and then appends never pays for building it).
const ReloadChildIndex* child_index_of(ReloadNode* node) {
    // The document keeps a single index, for one parent at a time. The first search of a parent
    // only records it as candidate and returns null, the second builds the index, and later ones
    // reuse it. A new generation starts this over, so stale node pointers are not used. Deferred
    // children must be loaded before the call.
    ReloadDocument* doc = node->doc;
    ReloadChildIndex& ci = doc->child_index;
    if (ci.parent == node && ci.generation == doc->generation) return &ci;
    if (ci.candidate != node || ci.candidate_generation != doc->generation) {
        ci.candidate = node;
        ci.candidate_generation = doc->generation;
        return nullptr;
    }
    if (ci.capacity < node->child_count) {
        const size_t n = static_cast<size_t>(node->child_count);
        auto* names = static_cast<int16_t*>(DocRealloc(ci.names, doc, n * sizeof(int16_t)));
        // Each array is stored as soon as it has grown, since its old pointer may no longer be
        // valid even if the other one fails. The capacity rises only when both succeeded.
        if (names) ci.names = names;
        auto* nodes = static_cast<ReloadNode**>(DocRealloc(ci.nodes, doc, n * sizeof(ReloadNode*)));
        if (nodes) ci.nodes = nodes;
        if (!names || !nodes) return nullptr;
        ci.capacity = node->child_count;
    }
    int i = 0;
    for (ReloadNode* c = node->first_child; c && i < ci.capacity; c = c->next_sibling, ++i) {
        ci.names[i] = c->name_index;
        ci.nodes[i] = c;
    }
    ci.count = i;
    // Parent and generation together mark the index as current, so they are set after the arrays
    // are filled.
    ci.parent = node;
    ci.generation = doc->generation;
    return &ci;
}

}  // namespace

ReloadNode* GetRootNode(ReloadDocument* doc) { return doc ? doc->root : nullptr; }

ReloadNode* ParentNode(ReloadNode* node) { return node ? node->parent : nullptr; }

int CountChildren(ReloadNode* node) {
    if (!node) return 0;
    LoadDeferredChildren(node);
    return node->child_count;
}

// With a null name this gives the first child of any name. Together with NextSiblingNode and the
// same name it forms a loop over matching children.
ReloadNode* FirstChildNode(ReloadNode* node, const char* name) {
    if (!node) return nullptr;
    LoadDeferredChildren(node);
    for (ReloadNode* c = node->first_child; c; c = c->next_sibling)
        if (name_is(c, name)) return c;
    return nullptr;
}

// Starts behind node, so node itself is not returned even when its name matches.
ReloadNode* NextSiblingNode(ReloadNode* node, const char* name) {
    if (!node) return nullptr;
    for (ReloadNode* c = node->next_sibling; c; c = c->next_sibling)
        if (name_is(c, name)) return c;
    return nullptr;
}

ReloadNode* PrevSiblingNode(ReloadNode* node, const char* name) {
    if (!node) return nullptr;
    for (ReloadNode* c = node->prev_sibling; c; c = c->prev_sibling)
        if (name_is(c, name)) return c;
    return nullptr;
}

// Returns the first match in child order when names repeat. Unlike FirstChildNode, a null name
// finds nothing. Short lists are compared by text; from kIndexSearchFrom children on, the name is
// turned into its string index once and integers are compared.
ReloadNode* FindChildByName(ReloadNode* node, const char* name) {
    if (!node || !name) return nullptr;
    LoadDeferredChildren(node);
    if (node->child_count < kIndexSearchFrom) {
        for (ReloadNode* c = node->first_child; c; c = c->next_sibling)
            if (std::strcmp(c->name, name) == 0) return c;
        return nullptr;
    }
    const int index = FindStringIndex(name, node->doc);
    if (index < 0) return nullptr;
    // A null index means this is the first search since a change, or memory ran out; the plain
    // walk below then does the same comparison on the list.
    if (const ReloadChildIndex* ci = child_index_of(node)) {
        for (int i = 0; i < ci->count; ++i)
            if (ci->names[i] == index) return ci->nodes[i];
        return nullptr;
    }
    for (ReloadNode* c = node->first_child; c; c = c->next_sibling)
        if (c->name_index == index) return c;
    return nullptr;
}

// Depth-first search that tests node itself before its children, so the first match in document
// order wins. Deferred children are loaded on the way, which can bring in large parts of the tree
// when the name is missing.
ReloadNode* FindDescendantByName(ReloadNode* node, const char* name) {
    if (!node || !name) return nullptr;
    if (std::strcmp(node->name, name) == 0) return node;
    LoadDeferredChildren(node);
    for (ReloadNode* c = node->first_child; c; c = c->next_sibling)
        if (ReloadNode* found = FindDescendantByName(c, name)) return found;
    return nullptr;
}

int HasChild(ReloadNode* node, const char* name) { return FindChildByName(node, name) ? -1 : 0; }

// ---- Child conveniences ----------------------------------------------------

namespace {

// Reuses the first child of that name, so the SetChild functions overwrite it and leave later
// duplicates alone. A missing child is appended.
ReloadNode* child_to_set(ReloadNode* node, const char* name) {
    if (!node) return nullptr;
    if (ReloadNode* c = FindChildByName(node, name)) return c;
    return AppendChild(node, name);
}

// Gives c (when not null) the value and returns it.
template <typename V>
ReloadNode* with_value(ReloadNode* c, void (*set)(ReloadNode*, V), std::type_identity_t<V> value) {
    set(c, value);
    // The setters ignore a null node, so a child that could not be created comes back as null.
    return c;
}

}  // namespace

ReloadNode* SetChildNull(ReloadNode* node, const char* name) {
    ReloadNode* c = child_to_set(node, name);
    SetNodeNull(c);
    return c;
}

// An existing child changes its kind too: a string node becomes an integer node and its text is
// freed.
ReloadNode* SetChildInt(ReloadNode* node, const char* name, int64_t value) {
    return with_value(child_to_set(node, name), SetNodeInt, value);
}

ReloadNode* SetChildFloat(ReloadNode* node, const char* name, double value) {
    return with_value(child_to_set(node, name), SetNodeFloat, value);
}

ReloadNode* SetChildString(ReloadNode* node, const char* name, const std::string& value) {
    return with_value(child_to_set(node, name), SetNodeString, value);
}

// Does not look for an existing child, so repeated calls with one name build a list of equally
// named children. The SetChild functions, in contrast, keep reusing the first.
ReloadNode* AppendChild(ReloadNode* node, const char* name) {
    if (!node) return nullptr;
    LoadDeferredChildren(node);
    ReloadNode* c = CreateNode(node->doc, name);
    if (c) link_last_child(node, c);
    return c;
}

ReloadNode* AppendChildInt(ReloadNode* node, const char* name, int64_t value) {
    return with_value(AppendChild(node, name), SetNodeInt, value);
}

ReloadNode* AppendChildFloat(ReloadNode* node, const char* name, double value) {
    return with_value(AppendChild(node, name), SetNodeFloat, value);
}

ReloadNode* AppendChildString(ReloadNode* node, const char* name, const std::string& value) {
    return with_value(AppendChild(node, name), SetNodeString, value);
}

// The default applies only when the child is missing. A child that exists but holds a null value
// or text without a leading number gives 0.
int64_t GetChildInt(ReloadNode* node, const char* name, int64_t default_value) {
    ReloadNode* c = FindChildByName(node, name);
    return c ? GetNodeInt(c) : default_value;
}

double GetChildFloat(ReloadNode* node, const char* name, double default_value) {
    ReloadNode* c = FindChildByName(node, name);
    return c ? GetNodeFloat(c) : default_value;
}

// As with the numbers, an existing child with a null value gives an empty string, not the default.
std::string GetChildString(ReloadNode* node, const char* name, const std::string& default_value) {
    ReloadNode* c = FindChildByName(node, name);
    return c ? GetNodeString(c) : default_value;
}

// Gives -1 for true and 0 for false, except that a null node returns the default unchanged: a
// default of 1 comes back as 1 there, but as -1 when only the child is missing.
int GetChildBool(ReloadNode* node, const char* name, int default_value) {
    if (!node) return default_value;
    ReloadNode* c = FindChildByName(node, name);
    if (!c) return default_value ? -1 : 0;
    // The test goes through GetNodeInt, so the float 0.4 rounds to 0 and counts as false, as does
    // the text "true", which has no leading digits.
    return GetNodeInt(c) != 0 ? -1 : 0;
}
