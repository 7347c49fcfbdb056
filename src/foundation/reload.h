// reload.h - tree documents ("RELD" files): named nodes holding nothing, an
// integer, a float or a byte string, with ordered children
//
// Each document owns a private heap: every node, value string, the string
// table of node names and the name hash come from it, so freeing the document
// frees everything at once. A loaded document normally keeps its file open
// and reads each node's children on first use. Node operations are in
// reloadnodes.h; name-id tables, paths, comparison and the XML export in
// reloadext.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Arena;
struct BufferedFile;
struct File;
struct ReloadDocument;

enum ReloadKind : uint8_t {
    RELOAD_NULL = 0,
    RELOAD_INT = 1,
    RELOAD_FLOAT = 2,
    RELOAD_STRING = 3,
};

// ReloadNode::flags
constexpr int NODE_CHILDREN_DEFERRED = 1;  // children still in the file, from children_position
constexpr int NODE_PROVISIONAL = 2;        // dropped at save time when it has no children

// LoadDocument option: read every node now and close the file.
constexpr int LOAD_WHOLE_DOCUMENT = 1;

// The deepest nesting a loaded or saved tree may have.
constexpr int kMaxNodeDepth = 4096;
// A node name index is 16-bit signed; index 0 is the empty name.
constexpr int kMaxStringCount = 32768;

struct ReloadNode {
    // The fields a search by name reads come first, on one cache line.
    ReloadNode* next_sibling;
    int16_t name_index;  // -1 when the name could not be entered in the string table
    uint8_t kind;        // ReloadKind
    uint8_t flags;       // NODE_*; NODE_PROVISIONAL is set through MarkProvisional
    int string_length;
    const char* name;    // into the string table (a private copy when name_index is -1)
    union {
        int64_t int_value;
        double float_value;
        char* string_value;  // string_length bytes and a 0 byte
    };
    int child_count;     // also while the children are deferred
    // File offsets: a document's nodes lie in the first 2 GB + a few bytes of
    // its file, since the root's size is a signed 32-bit number.
    uint32_t children_position;  // of the deferred children
    ReloadNode* first_child;
    ReloadNode* last_child;
    ReloadNode* prev_sibling;
    ReloadNode* parent;
    ReloadDocument* doc;
    uint32_t children_end;       // where this node's record ends in the file
};

using NameHashRoutine = uint32_t (*)(const char* text);

struct ReloadNameHashEntry {
    const char* text;
    int value;
    uint32_t hash;
    ReloadNameHashEntry* next;
};

struct ReloadNameHashSlab;

struct ReloadNameHash {
    ReloadNameHashEntry** buckets;
    ReloadNameHashEntry** tails;  // the last entry of each bucket, so adds keep the order without a walk
    int bucket_count;
    ReloadDocument* doc;
    NameHashRoutine hash;
    // Entries come from slabs of their own, side by side, so that a walk
    // along a chain stays in a small stretch of memory; removed ones are
    // kept for later adds.
    ReloadNameHashSlab* slabs;
    ReloadNameHashEntry* spare;
};

// A read buffer over an open file, for the loader and deferred children.
constexpr int kReloadStreamBuffer = 65536;
struct ReloadStream {
    File* file = nullptr;
    int64_t length = 0;     // the file's length when opened
    int64_t position = 0;   // the read position
    int64_t buf_start = 0;  // file offset of buf[0]
    int64_t buf_len = 0;    // valid bytes in buf
    int error = 0;          // STREAM_END or STREAM_BAD_VARINT once a read failed
    unsigned char buf[kReloadStreamBuffer];
};

// ReloadStream::error
constexpr int STREAM_END = 1;         // a read ran past the end of the file
constexpr int STREAM_BAD_VARINT = 2;  // a number longer than 5 bytes

// The children of the parent searched most often, their name indexes in one
// compact array: repeated searches among many children scan it instead of
// the linked list. Valid only while the document's generation is unchanged.
struct ReloadChildIndex {
    ReloadNode* parent = nullptr;
    uint64_t generation = 0;
    ReloadNode* candidate = nullptr;  // searched once at candidate_generation
    uint64_t candidate_generation = 0;
    int count = 0;
    int capacity = 0;
    int16_t* names = nullptr;
    ReloadNode** nodes = nullptr;
};

struct ReloadDocument {
    int version = 1;
    ReloadNode* root = nullptr;
    char** strings = nullptr;  // entry 0 is the empty name
    int string_count = 0;
    int string_capacity = 0;
    Arena* heap = nullptr;
    ReloadNameHash* name_hash = nullptr;
    bool deferred = false;
    ReloadStream* file = nullptr;  // kept open for deferred children
    // Name-id cache (reloadext.h).
    int name_table_set = 0;
    int16_t* id_map = nullptr;  // id per string index, 0 = none
    int id_map_capacity = 0;
    uint8_t* table_bits = nullptr;
    int table_bits_size = 0;  // bytes
    // Bumped by every change to a child list or a node name.
    uint64_t generation = 1;
    // Nodes carrying NODE_PROVISIONAL: saving walks the tree for them only
    // when there are any.
    int64_t provisional_count = 0;
    ReloadChildIndex child_index;
};

inline void touch_document(ReloadDocument* doc) { ++doc->generation; }

// ---- Private heap ----------------------------------------------------------

bool CreateDocHeap(ReloadDocument* doc);
void DestroyDocHeap(ReloadDocument* doc);
void* DocAlloc(size_t size, ReloadDocument* doc);  // zero-filled
void* DocRealloc(void* block, ReloadDocument* doc, size_t size);  // new bytes zero-filled
void DocFree(void* block, ReloadDocument* doc);
int64_t DocumentHeapUsage(ReloadDocument* doc);

// ---- Name hash -------------------------------------------------------------

// The hash of a name: the text taken as signed 16-bit little-endian units,
// h = unit + h * 32769 (32-bit wrap-around). Stops before a unit whose first
// byte is 0 and after a unit whose second byte is 0. Static name-id tables
// store these values precomputed.
constexpr uint32_t NameHashFunction(const char* text) {
    uint32_t h = 0;
    if (!text) return 0;
    for (size_t k = 0; text[k] != 0; k += 2) {
        const unsigned lo = static_cast<unsigned char>(text[k]);
        const unsigned hi = static_cast<unsigned char>(text[k + 1]);
        const int16_t unit = static_cast<int16_t>(lo | (hi << 8));
        h = static_cast<uint32_t>(unit) + h * 32769u;
        if (hi == 0) break;
    }
    return h;
}

ReloadNameHash* CreateNameHash(ReloadDocument* doc, NameHashRoutine routine, int bucket_count);
void DestroyNameHash(ReloadNameHash* hash);
void NameHashAdd(ReloadNameHash* hash, const char* text, int value);
// The value of the n-th entry (from 1) whose text equals text; 0 when none.
int NameHashFind(ReloadNameHash* hash, const char* text, int n);
// Removes the n-th matching entry, or every one when n is -1.
void NameHashRemove(ReloadNameHash* hash, const char* text, int n);
// The first entry of text whose hash is already known; null when none.
const ReloadNameHashEntry* name_hash_find_hashed(const ReloadNameHash* hash, const char* text,
                                                 uint32_t text_hash);

// ---- String table ----------------------------------------------------------

// 0 for the empty text, the index when present, else -1.
int FindStringIndex(const char* text, ReloadDocument* doc);
// The existing or a new index; -1 after logging when the table is full
// (kMaxStringCount names) or cannot grow.
int InternString(const char* text, ReloadDocument* doc);
// Grows the document's id map (when it has one) to cover a string index;
// true when the index is covered.
bool reserve_id_map(ReloadDocument* doc, int index);

// ---- Documents and nodes ---------------------------------------------------

ReloadDocument* CreateDocument();
void FreeDocument(ReloadDocument* doc);
ReloadNode* CreateNode(ReloadDocument* doc, const char* name);
ReloadNode* CreateNodeInDocOf(ReloadNode* node, const char* name);
void RenameNode(ReloadNode* node, const char* name);
// Gives a node's record back to its document's heap (its value and name are
// the caller's to free first).
void free_node_record(ReloadNode* node);
// Appends child, which has no parent, as parent's last child; no checks (for
// the loader and the node routines).
void link_last_child(ReloadNode* parent, ReloadNode* child);

// ---- Variable-length integers ----------------------------------------------
// First byte: bit 7 more follows, bit 6 negative, bits 0-5 the low 6 bits of
// the magnitude; further bytes: bit 7 more follows, bits 0-6 the next 7 bits.
// At most 5 bytes.

void WriteVarIntToBuffer(BufferedFile* bf, int64_t value);
void WriteVarIntToFile(File* f, int64_t value);
// 0 at the end of the data and for a number cut short or longer than 5 bytes
// (the stream's error says which).
int64_t ReadVarIntFromStream(ReloadStream* stream);
int64_t ReadVarIntFromFile(File* f);

// Opens path for reading through a stream; null when it cannot be opened.
ReloadStream* OpenReloadStream(const std::string& path);
void CloseReloadStream(ReloadStream* stream);

// ---- Files -----------------------------------------------------------------

// Null after logging when the file is missing or damaged.
ReloadDocument* LoadDocument(const std::string& path, int options);
// Reads a deferred node's children (their own children stay deferred).
// False for a null node or when a child cannot be read; the children read so
// far stay attached and the node counts only those.
bool LoadDeferredChildren(ReloadNode* node);
// Writes the document to path + ".tmp", syncs it and renames it over path
// (open_replacement_file, foundation/filelayer.h). False (the old file
// untouched, after logging) when anything fails, a read-only path included.
bool SerializeBin(const std::string& path, ReloadDocument* doc);
void MarkProvisional(ReloadNode* node);
