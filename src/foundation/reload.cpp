// reload.cpp - documents, their heap, string table and name hash, varints,
// the binary reader with deferred children, and the writer
#include "foundation/reload.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unistd.h>

#include "foundation/arena.h"
#include "foundation/bufferedfile.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/reloadnodes.h"

namespace {

constexpr int kNameHashBuckets = 65;
// Four bytes of signature, one of version, four of header size and four of string table offset.
// The root node's record starts right after them, at byte 13.
constexpr int kHeaderSize = 13;
// The table offset comes after signature, version and header size: 4 + 1 + 4 = 9. SerializeBin
// returns to this byte once it knows where the table begins.
constexpr int kStringTableOffsetField = 9;
// Size field, name, type and child count: the fewest bytes a node record takes.
constexpr int kSmallestNode = 7;

std::string str(int64_t n) { return std::to_string(n); }

// Messages of the recursive reader and writer are built out of line, so the
// frames of a deep tree's recursion stay small.
[[gnu::noinline, gnu::cold]] void log_text(const char* a, const char* b = "", const char* c = "") {
    debug(std::string(a) + b + c);
}
[[gnu::noinline, gnu::cold]] void log_n(const char* a, int64_t x, const char* b = "") { debug(a + str(x) + b); }
[[gnu::noinline, gnu::cold]] void log_nn(const char* a, int64_t x, const char* b, int64_t y, const char* c = "") {
    debug(a + str(x) + b + str(y) + c);
}

}  // namespace

// ---- Private heap ----------------------------------------------------------

bool CreateDocHeap(ReloadDocument* doc) {
    if (!doc) return false;
    doc->heap = arena_create();
    return doc->heap != nullptr;
}

void DestroyDocHeap(ReloadDocument* doc) {
    if (!doc) return;
    arena_destroy(doc->heap);
    doc->heap = nullptr;
}

// Callers in this file count on the block being zeroed: CreateNameHash does not clear its buckets,
// new_entry does not set a slab's used count, and copy_text writes no terminating zero.
void* DocAlloc(size_t size, ReloadDocument* doc) { return doc ? arena_alloc(doc->heap, size) : nullptr; }

void* DocRealloc(void* block, ReloadDocument* doc, size_t size) {
    return doc ? arena_realloc(doc->heap, block, size) : nullptr;
}

void DocFree(void* block, ReloadDocument* doc) {
    if (doc) arena_free(doc->heap, block);
}

int64_t DocumentHeapUsage(ReloadDocument* doc) { return doc ? arena_bytes_in_use(doc->heap) : 0; }

// ---- Name hash -------------------------------------------------------------

ReloadNameHash* CreateNameHash(ReloadDocument* doc, NameHashRoutine routine, int bucket_count) {
    if (!doc || !routine || bucket_count <= 0) return nullptr;
    auto* hash = static_cast<ReloadNameHash*>(DocAlloc(sizeof(ReloadNameHash), doc));
    if (!hash) return nullptr;
    const size_t bytes = sizeof(ReloadNameHashEntry*) * static_cast<size_t>(bucket_count);
    hash->buckets = static_cast<ReloadNameHashEntry**>(DocAlloc(bytes, doc));
    // The tails are requested only if the buckets were obtained, so the single test below covers a
    // failure of either allocation.
    hash->tails = hash->buckets ? static_cast<ReloadNameHashEntry**>(DocAlloc(bytes, doc)) : nullptr;
    if (!hash->tails) {
        DocFree(hash->buckets, doc);
        DocFree(hash, doc);
        return nullptr;
    }
    hash->bucket_count = bucket_count;
    hash->doc = doc;
    hash->hash = routine;
    return hash;
}

// A slab's entries follow its header. Slabs double from a few entries (every
// document has a name hash) to what fits a 4 KB block of the heap.
struct ReloadNameHashSlab {
    ReloadNameHashSlab* next;
    int used;
    int capacity;
};
// The entries begin directly behind the header, so its size has to be a multiple of their
// alignment or slab_entries would return a misaligned pointer.
static_assert(sizeof(ReloadNameHashSlab) % alignof(ReloadNameHashEntry) == 0);
constexpr int kFirstSlabEntries = 8;
constexpr int kLargestSlabEntries = int((4096 - sizeof(ReloadNameHashSlab)) / sizeof(ReloadNameHashEntry));

ReloadNameHashEntry* slab_entries(ReloadNameHashSlab* slab) {
    return reinterpret_cast<ReloadNameHashEntry*>(slab + 1);
}

// Entries are freed with the slabs that hold them, whether in use or on the spare list. The texts
// belong to whoever added them and are left alone.
void DestroyNameHash(ReloadNameHash* hash) {
    if (!hash) return;
    for (ReloadNameHashSlab* slab = hash->slabs; slab;) {
        ReloadNameHashSlab* next = slab->next;
        DocFree(slab, hash->doc);
        slab = next;
    }
    DocFree(hash->buckets, hash->doc);
    DocFree(hash->tails, hash->doc);
    DocFree(hash, hash->doc);
}

namespace {

ReloadNameHashEntry** bucket_of(const ReloadNameHash* hash, uint32_t h) {
    return &hash->buckets[h % static_cast<uint32_t>(hash->bucket_count)];
}

// The stored hash is compared first, so strcmp runs only for entries whose full 32-bit hash
// agrees, not for everything that shares the bucket.
bool entry_matches(const ReloadNameHashEntry* e, const char* text, uint32_t h) {
    return e->hash == h && std::strcmp(e->text, text) == 0;
}

}  // namespace

namespace {

// Takes an entry released by NameHashRemove if there is one, else the next unused place in the
// newest slab. A recycled entry still carries its old contents, so NameHashAdd must write its
// text, value, hash and link.
ReloadNameHashEntry* new_entry(ReloadNameHash* hash) {
    if (ReloadNameHashEntry* e = hash->spare) {
        hash->spare = e->next;
        return e;
    }
    ReloadNameHashSlab* slab = hash->slabs;
    if (!slab || slab->used == slab->capacity) {
        // Slabs hold 8, 16, 32 entries and so on until the cap. A new slab is started only when
        // the newest is full, so looking at the head of the list is enough to find room.
        const int capacity = slab ? std::min(slab->capacity * 2, kLargestSlabEntries) : kFirstSlabEntries;
        slab = static_cast<ReloadNameHashSlab*>(DocAlloc(
            sizeof(ReloadNameHashSlab) + sizeof(ReloadNameHashEntry) * static_cast<size_t>(capacity), hash->doc));
        if (!slab) return nullptr;
        slab->capacity = capacity;
        slab->next = hash->slabs;
        hash->slabs = slab;
    }
    return &slab_entries(slab)[slab->used++];
}

}  // namespace

// Keeps the pointer, not a copy, so the text must outlive its entry. Equal texts are not merged:
// each call appends to the end of its chain, which is why a search meets them in the order they
// were added. Without memory the entry is silently left out.
void NameHashAdd(ReloadNameHash* hash, const char* text, int value) {
    if (!hash || !text) return;
    ReloadNameHashEntry* e = new_entry(hash);
    if (!e) return;
    e->text = text;
    e->value = value;
    e->hash = hash->hash(text);
    e->next = nullptr;
    const uint32_t b = e->hash % static_cast<uint32_t>(hash->bucket_count);
    // The tail is consulted only when the chain has a head; for an empty chain the entry becomes
    // both.
    if (hash->buckets[b])
        hash->tails[b]->next = e;
    else
        hash->buckets[b] = e;
    hash->tails[b] = e;
}

// For callers that already have the hash. It must come from this table's own routine, otherwise
// the wrong bucket is searched and nothing matches.
const ReloadNameHashEntry* name_hash_find_hashed(const ReloadNameHash* hash, const char* text,
                                                 uint32_t text_hash) {
    if (!hash || !text) return nullptr;
    for (const ReloadNameHashEntry* e = *bucket_of(hash, text_hash); e; e = e->next)
        if (entry_matches(e, text, text_hash)) return e;
    return nullptr;
}

// n counts from 1 among equal texts: if a text was added with values 5 and 9, n = 1 gives 5, n = 2
// gives 9 and n = 3 gives 0. Not found is also 0, so a stored value of 0 cannot be told apart from
// a miss.
int NameHashFind(ReloadNameHash* hash, const char* text, int n) {
    if (!hash || !text) return 0;
    const uint32_t h = hash->hash(text);
    for (const ReloadNameHashEntry* e = *bucket_of(hash, h); e; e = e->next)
        if (entry_matches(e, text, h) && --n == 0) return e->value;
    return 0;
}

// Removes the n-th entry with this text, counted from 1, or all of them when n is -1.
void NameHashRemove(ReloadNameHash* hash, const char* text, int n) {
    if (!hash || !text) return;
    const uint32_t h = hash->hash(text);
    const uint32_t b = h % static_cast<uint32_t>(hash->bucket_count);
    int seen = 0;
    ReloadNameHashEntry* kept = nullptr;  // the last entry left in the chain so far
    // link is the address of the pointer that leads to the current entry, either the bucket itself
    // or the previous entry's next, so removing the first entry needs no special case.
    for (ReloadNameHashEntry** link = &hash->buckets[b]; *link;) {
        ReloadNameHashEntry* e = *link;
        if (entry_matches(e, text, h) && (n == -1 || ++seen == n)) {
            *link = e->next;
            // When the last entry goes, the tail steps back to the last one kept, or to null if
            // none is left. A stale tail would make the next NameHashAdd append to a released
            // entry.
            if (hash->tails[b] == e) hash->tails[b] = kept;
            // The entry's link may be reused for the spare list only now, after the chain has
            // taken over its old value.
            e->next = hash->spare;
            hash->spare = e;
            if (n != -1) return;
        } else {
            kept = e;
            link = &e->next;
        }
    }
}

// ---- String table ----------------------------------------------------------

namespace {

// Only length bytes are copied. The extra byte supplies the terminator and relies on DocAlloc
// handing out zeroed memory.
char* copy_text(const char* text, size_t length, ReloadDocument* doc) {
    char* copy = static_cast<char*>(DocAlloc(length + 1, doc));
    if (copy && length) std::memcpy(copy, text, length);
    return copy;
}

// Sets up slot 0 as the empty name, which the rest of the file takes for granted: new nodes point
// at it, and index 0 means no name. The name hash must exist already, because the empty name is
// entered there too.
bool give_empty_table(ReloadDocument* doc, int capacity) {
    doc->strings = static_cast<char**>(DocAlloc(sizeof(char*) * static_cast<size_t>(capacity), doc));
    if (!doc->strings) return false;
    doc->strings[0] = copy_text("", 0, doc);
    if (!doc->strings[0]) return false;
    doc->string_count = 1;
    doc->string_capacity = capacity;
    // The empty name is in the hash like every other name.
    NameHashAdd(doc->name_hash, doc->strings[0], 0);
    return true;
}

}  // namespace

// NameHashFind answers 0 for a miss, but 0 is the empty name's index here. The empty text is
// therefore settled first, and any other 0 is turned into -1.
int FindStringIndex(const char* text, ReloadDocument* doc) {
    if (!text || !*text) return 0;
    if (!doc) return -1;
    int index = NameHashFind(doc->name_hash, text, 1);
    return index > 0 ? index : -1;
}

// Gives the index of the text, adding it if it is new, or -1 when it cannot be added. An index
// stays valid as the table grows, while a pointer to the array doc->strings does not, since
// growing may move it.
int InternString(const char* text, ReloadDocument* doc) {
    if (!doc) return -1;
    if (!text) text = "";
    if (doc->string_capacity == 0) {
        debug("ERROR! Unallocated string table!");
        if (!give_empty_table(doc, 16)) {
            debug("Error resizing string table");
            return -1;
        }
    }
    int index = FindStringIndex(text, doc);
    if (index >= 0) return index;
    // The limit includes slot 0, hence one name fewer in the message. This test also ensures that
    // the growth below gains at least one slot, even when doubling is cut back to the limit.
    if (doc->string_count >= kMaxStringCount) {
        debug(std::string("InternString: the string table holds ") + str(kMaxStringCount - 1) +
              " names, no room for " + text);
        return -1;
    }
    if (doc->string_count == doc->string_capacity) {
        int capacity = std::min(doc->string_capacity * 2, kMaxStringCount);
        auto* grown = static_cast<char**>(DocRealloc(doc->strings, doc, sizeof(char*) * static_cast<size_t>(capacity)));
        if (!grown) {
            debug("Error resizing string table");
            return -1;
        }
        // The document takes the new array only after the null test, so a failed growth leaves it
        // with its old table and capacity.
        doc->strings = grown;
        doc->string_capacity = capacity;
    }
    // The table keeps its own copy because the caller's text may be short-lived, and the name hash
    // stores a pointer to this same copy.
    char* copy = copy_text(text, std::strlen(text), doc);
    if (!copy) {
        debug("Error resizing string table");
        return -1;
    }
    index = doc->string_count++;
    doc->strings[index] = copy;
    NameHashAdd(doc->name_hash, copy, index);
    reserve_id_map(doc, index);
    return index;
}

// Makes the optional id map long enough for index; false means there is no map or no memory. With
// a capacity of 16, index 16 grows it to 32, and index 40 to 41 since doubling would not suffice.
bool reserve_id_map(ReloadDocument* doc, int index) {
    if (!doc || !doc->id_map || index < 0) return false;
    if (index < doc->id_map_capacity) return true;
    int capacity = std::max(index + 1, doc->id_map_capacity * 2);
    auto* map = static_cast<int16_t*>(DocRealloc(doc->id_map, doc, sizeof(int16_t) * static_cast<size_t>(capacity)));
    if (!map) return false;  // the new names simply have no id
    doc->id_map = map;
    doc->id_map_capacity = capacity;
    return true;
}

// ---- Documents and nodes ---------------------------------------------------

ReloadDocument* CreateDocument() {
    ReloadDocument* doc = new ReloadDocument;
    if (!CreateDocHeap(doc)) {
        debug("Unable to create heap on Document :(");
        delete doc;
        return nullptr;
    }
    // The order matters: the hash needs the heap, and give_empty_table enters the empty name into
    // the hash.
    doc->name_hash = CreateNameHash(doc, NameHashFunction, kNameHashBuckets);
    if (!doc->name_hash || !give_empty_table(doc, 1)) {
        debug("Unable to create heap on Document :(");
        FreeDocument(doc);
        return nullptr;
    }
    return doc;
}

// Frees the document's nodes along with the heap, so every node pointer is invalid afterwards. The
// stream is closed separately because it was made with new and holds an open file.
void FreeDocument(ReloadDocument* doc) {
    if (!doc) return;
    CloseReloadStream(doc->file);
    doc->file = nullptr;
    // The name hash, string table and name-id cache all live in the heap.
    DestroyDocHeap(doc);
    delete doc;
}

namespace {

void set_node_name(ReloadNode* node, const char* name) {
    if (!name) name = "";
    touch_document(node->doc);
    // A negative index marks a private copy owned by this node. Names with an index of 0 or more
    // are shared table strings and must not be freed here.
    if (node->name_index < 0) DocFree(const_cast<char*>(node->name), node->doc);
    int index = InternString(name, node->doc);
    if (index >= 0) {
        node->name = node->doc->strings[index];
        node->name_index = static_cast<int16_t>(index);
    } else {
        // Kept so the node still reads its name; such a node cannot be saved.
        char* copy = copy_text(name, std::strlen(name), node->doc);
        // If even the private copy fails, the node falls back to the empty name, so its name
        // pointer is not left null.
        node->name = copy ? copy : node->doc->strings[0];
        node->name_index = copy ? -1 : 0;
    }
}

}  // namespace

static_assert(sizeof(ReloadNode) <= 88, "the node record is the bulk of a loaded document");

namespace {

// A node with the empty name. Nodes are the bulk of a document: their records
// come without the heap's per-block header and are written whole here, not
// cleared first.
ReloadNode* new_unnamed_node(ReloadDocument* doc) {
    // A block from this call has no header recording its size, so it has to go back through
    // arena_free_sized with the same size, as free_node_record does.
    void* mem = arena_alloc_sized(doc->heap, sizeof(ReloadNode));
    if (!mem) {
        log_text("CreateNode: out of memory");
        return nullptr;
    }
    ReloadNode* node = new (mem) ReloadNode{};
    node->doc = doc;
    node->name = doc->strings[0];
    return node;
}

}  // namespace

// The node belongs to the document's heap but is not yet in the tree: it has no parent until
// something such as link_last_child attaches it. A null name counts as the empty one.
ReloadNode* CreateNode(ReloadDocument* doc, const char* name) {
    if (!doc) return nullptr;
    ReloadNode* node = new_unnamed_node(doc);
    if (node) set_node_name(node, name);
    return node;
}

ReloadNode* CreateNodeInDocOf(ReloadNode* node, const char* name) {
    return node ? CreateNode(node->doc, name) : nullptr;
}

void RenameNode(ReloadNode* node, const char* name) {
    if (node) set_node_name(node, name);
}

// Releases the record alone, not the children, the value or a private name, and does not unlink
// it. The provisional count is adjusted here so that it matches the nodes that still exist.
void free_node_record(ReloadNode* node) {
    if (!node) return;
    ReloadDocument* doc = node->doc;
    if (node->flags & NODE_PROVISIONAL) --doc->provisional_count;
    arena_free_sized(doc->heap, node, sizeof(ReloadNode));
}

void MarkProvisional(ReloadNode* node) {
    if (!node) {
        debug("MarkProvisional null node ptr");
        return;
    }
    // Counts a node only when the mark is new, so marking twice counts once. SerializeBin uses the
    // count to decide whether the tree must be pruned.
    if (!(node->flags & NODE_PROVISIONAL)) ++node->doc->provisional_count;
    node->flags |= NODE_PROVISIONAL;
}

// ---- Variable-length integers ----------------------------------------------

namespace {

// Fills out (room for 10 bytes) and returns the byte count.
int encode_varint(int64_t value, unsigned char* out) {
    // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose positive
    // counterpart does not fit an int64_t.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The first byte holds six bits of the magnitude, 0x40 for a negative sign and 0x80 if more
    // follow; later bytes hold seven bits each, lowest first. For 100 the low six bits are 36 and
    // 1 remains, giving A4 01; -100 gives E4 01.
    unsigned char first = static_cast<unsigned char>(magnitude & 0x3F);
    if (value < 0) first |= 0x40;
    magnitude >>= 6;
    int n = 0;
    out[n++] = first;
    while (magnitude) {
        // The continuation bit goes on the previous byte, since only now is it known that another
        // one follows.
        out[n - 1] |= 0x80;
        out[n++] = static_cast<unsigned char>(magnitude & 0x7F);
        magnitude >>= 7;
    }
    return n;
}

// next_byte() gives 0..255, or -1 at the end of the data.
template <typename NextByte>
int64_t decode_varint(NextByte next_byte, int* error) {
    int b = next_byte();
    if (b < 0) {
        *error = STREAM_END;
        return 0;
    }
    const bool negative = b & 0x40;
    uint64_t magnitude = static_cast<uint64_t>(b & 0x3F);
    int shift = 6;
    for (int count = 1; b & 0x80; ++count) {
        // Stops when a fifth byte still announces another. Five bytes carry 6 + 4 * 7 = 34 bits,
        // so only magnitudes below 2^34 can be read back, though encode_varint can produce longer
        // numbers.
        if (count == 5) {
            *error = STREAM_BAD_VARINT;
            return 0;
        }
        b = next_byte();
        if (b < 0) {
            *error = STREAM_END;
            return 0;
        }
        magnitude |= static_cast<uint64_t>(b & 0x7F) << shift;
        shift += 7;
    }
    // At most 34 bits are set, so neither the conversion nor the negation can overflow.
    const int64_t m = static_cast<int64_t>(magnitude);
    return negative ? -m : m;
}

}  // namespace

void WriteVarIntToBuffer(BufferedFile* bf, int64_t value) {
    unsigned char bytes[10];
    BufferedFileWrite(bf, bytes, encode_varint(value, bytes));
}

void WriteVarIntToFile(File* f, int64_t value) {
    if (!f) return;
    unsigned char bytes[10];
    file_write(f, bytes, encode_varint(value, bytes));
}

// The error code is dropped: the end of the file and an overlong number both return 0, just like a
// stored zero.
int64_t ReadVarIntFromFile(File* f) {
    if (!f) return 0;
    int error = 0;
    return decode_varint(
        [f]() {
            unsigned char c;
            return file_read(f, &c, 1) == 1 ? int(c) : -1;
        },
        &error);
}

// ---- Read stream -----------------------------------------------------------

ReloadStream* OpenReloadStream(const std::string& path) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) return nullptr;
    auto* s = new ReloadStream;
    s->file = f;
    // The length is taken once, at opening, and every bounds check of the stream uses it. An
    // unknown length becomes 0, so any read of a byte or more fails.
    s->length = std::max<int64_t>(0, file_length(f));
    return s;
}

void CloseReloadStream(ReloadStream* s) {
    if (!s) return;
    close_file(s->file);
    delete s;
}

namespace {

// Keeps the first error, which is the cause, and ignores those that follow from it. It returns
// false so that callers can fail in one statement.
bool stream_fail(ReloadStream* s, int error) {
    if (!s->error) s->error = error;
    return false;
}

// Moves the buffer to the current position. The file's own position is not relied upon, so each
// fill seeks first, and the length is cleared beforehand so that a failure leaves an empty buffer
// and not stale bytes.
bool stream_fill(ReloadStream* s) {
    const int64_t want = std::min<int64_t>(kReloadStreamBuffer, s->length - s->position);
    s->buf_start = s->position;
    s->buf_len = 0;
    if (want <= 0 || !file_seek(s->file, s->position)) return false;
    int64_t got = file_read(s->file, s->buf, want);
    s->buf_len = std::max<int64_t>(0, got);
    return s->buf_len > 0;
}

// Checks the full length before copying anything, then takes what the buffer has and refills it as
// needed. A request past the end moves the position to the end, so that further reads fail too. On
// failure dst may be partly filled.
bool stream_read(ReloadStream* s, void* dst, int64_t n) {
    if (n < 0 || n > s->length - s->position) {
        s->position = s->length;
        return stream_fail(s, STREAM_END);
    }
    auto* out = static_cast<unsigned char*>(dst);
    while (n > 0) {
        // After a seek the position may lie before or behind the buffered bytes; either way the
        // offset falls outside the range and the data is fetched anew.
        const int64_t offset = s->position - s->buf_start;
        if (offset >= 0 && offset < s->buf_len) {
            const int64_t take = std::min(n, s->buf_len - offset);
            std::memcpy(out, s->buf + offset, static_cast<size_t>(take));
            out += take;
            n -= take;
            s->position += take;
        } else if (n >= kReloadStreamBuffer) {
            // Long strings go straight to their destination.
            if (!file_seek(s->file, s->position) || file_read(s->file, out, n) != n) return stream_fail(s, STREAM_END);
            s->position += n;
            n = 0;
        } else if (!stream_fill(s)) {
            return stream_fail(s, STREAM_END);
        }
    }
    return true;
}

int stream_byte(ReloadStream* s) {
    const int64_t offset = s->position - s->buf_start;
    if (offset >= 0 && offset < s->buf_len) {
        ++s->position;
        return s->buf[offset];
    }
    unsigned char c;
    return stream_read(s, &c, 1) ? c : -1;
}

// Moves only the position and keeps the buffer, so a jump within the buffered bytes costs no file
// access. The position just past the last byte is allowed.
bool stream_seek(ReloadStream* s, int64_t position) {
    if (position < 0 || position > s->length) return stream_fail(s, STREAM_END);
    s->position = position;
    return true;
}

// Works from the last byte down, so bytes 34 12 give 0x1234. Values shorter than eight bytes come
// out non-negative, and a caller that wants a sign must extend it.
int64_t read_le(const unsigned char* bytes, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes[i];
    return static_cast<int64_t>(v);
}

// Where the next n bytes lie whole in the buffer: a pointer to them.
const unsigned char* buffered(const ReloadStream* s, int64_t n) {
    // Does not advance the position; the caller adds what it used. The pointer holds only until
    // the next stream_fill overwrites the buffer.
    const int64_t offset = s->position - s->buf_start;
    return offset >= 0 && offset + n <= s->buf_len ? s->buf + offset : nullptr;
}

bool stream_read_int32(ReloadStream* s, int32_t* out) {
    if (const unsigned char* p = buffered(s, 4)) {
        s->position += 4;
        *out = static_cast<int32_t>(static_cast<uint32_t>(read_le(p, 4)));
        return true;
    }
    unsigned char b[4];
    if (!stream_read(s, b, 4)) return false;
    *out = static_cast<int32_t>(static_cast<uint32_t>(read_le(b, 4)));
    return true;
}

[[gnu::noinline]] int64_t stream_varint_slow(ReloadStream* s) {
    int error = 0;
    int64_t v = decode_varint([s]() { return stream_byte(s); }, &error);
    if (error) stream_fail(s, error);
    return v;
}

// Inline where the longest number lies in the buffer: no checks per byte.
[[gnu::always_inline]] inline int64_t stream_varint(ReloadStream* s) {
    // Five is the most decode_varint will consume, so the lambda below can hand out bytes without
    // checking for the end. Near the edge of the buffer the slow version takes over, even for a
    // number of one byte.
    const unsigned char* p = buffered(s, 5);
    if (!p) return stream_varint_slow(s);
    int error = 0;
    const unsigned char* q = p;
    const int64_t v = decode_varint([&q]() { return int(*q++); }, &error);
    // Only the bytes actually decoded are skipped, not all five that were checked.
    s->position += q - p;
    if (error) stream_fail(s, error);
    return v;
}

}  // namespace

int64_t ReadVarIntFromStream(ReloadStream* s) { return s ? stream_varint(s) : 0; }

// ---- Reader ----------------------------------------------------------------

namespace {

// Logs why the stream stopped inside the node that starts at offset at.
[[gnu::noinline, gnu::cold]] void log_stream_error(const ReloadStream* s, int64_t at) {
    if (s->error == STREAM_BAD_VARINT)
        log_n("LoadNode: a number longer than 5 bytes in the node at offset ", at);
    else
        log_n("LoadNode: the data ends inside the node at offset ", at);
}

ReloadNode* load_node(ReloadDocument* doc, ReloadStream* s, int64_t limit, int depth);


// Reads node->child_count children (a record each, within the node's end).
bool load_children(ReloadNode* node, ReloadStream* s, int count, int depth) {
    for (int i = 0; i < count; ++i) {
        // The parent's end is the child's limit, so children_end must be set before this call. In
        // a deferred document the child comes back without its own children.
        ReloadNode* child = load_node(node->doc, s, node->children_end, depth + 1);
        if (!child) {
            log_n("child ", i, " node load failed");
            return false;
        }
        // This also increments child_count, so the count has to be 0 when the loop starts.
        link_last_child(node, child);
    }
    return true;
}

// Out of line: its buffer would otherwise sit in every frame of the recursion.
[[gnu::noinline]] bool read_value(ReloadNode* node, ReloadStream* s, int type, int64_t end, int64_t at) {
    unsigned char b[8];
    switch (type) {
        case 0:
            return true;
        case 1:
        case 2:
        case 3:
        case 4: {
            // Types 1 to 4 are signed integers of 1, 2, 4 and 8 bytes.
            const int n = type == 4 ? 8 : 1 << (type - 1);
            int64_t v;
            if (const unsigned char* p = buffered(s, n)) {
                v = read_le(p, n);
                s->position += n;
            } else if (stream_read(s, b, n)) {
                v = read_le(b, n);
            } else {
                return false;
            }
            if (n < 8) {
                // Sign-extend from n bytes.
                const uint64_t sign = uint64_t(1) << (8 * n - 1);
                // Flipping the sign bit and subtracting it spreads it upwards: for the byte FE the
                // sign bit is 80, FE becomes 7E, and 7E minus 80 is -2.
                v = static_cast<int64_t>((static_cast<uint64_t>(v) ^ sign) - sign);
            }
            node->kind = RELOAD_INT;
            node->int_value = v;
            return true;
        }
        case 5: {
            const unsigned char* p = buffered(s, 8);
            if (p)
                s->position += 8;
            else if (stream_read(s, b, 8))
                p = b;
            else
                return false;
            const uint64_t bits = static_cast<uint64_t>(read_le(p, 8));
            // Copies the bit pattern; assigning bits directly would convert the integer to a
            // floating-point number of that size.
            std::memcpy(&node->float_value, &bits, 8);
            node->kind = RELOAD_FLOAT;
            return true;
        }
        case 6: {
            const int64_t length = stream_varint(s);
            if (s->error) return false;
            // Tested before allocating, so a damaged length cannot ask for more memory than the
            // node has bytes left. It also keeps the length within an int, as the node's size is a
            // 32-bit number.
            if (length < 0 || length > end - s->position) {
                log_nn("LoadNode: a string of ", length, " bytes runs past the end of the node at offset ", at);
                return false;
            }
            // No source is passed: this only makes room, and the stream then reads straight into
            // string_value. The kind tells whether the room was obtained.
            SetNodeBytes(node, nullptr, static_cast<int>(length));
            if (node->kind != RELOAD_STRING) {
                log_text("LoadNode: out of memory");
                return false;
            }
            return stream_read(s, node->string_value, length);
        }
        default:
            log_n("unknown node type ", type);
            return false;
    }
}

// Reads size, name index, type, value and child count in the order serialize_node writes them,
// then either notes where the children start or loads them recursively. On failure the partly
// built node is freed and null returned, so the caller has nothing to clean up.
ReloadNode* load_node(ReloadDocument* doc, ReloadStream* s, int64_t limit, int depth) {
    const int64_t at = s->position;
    // Bounds the recursion so that a deeply nested file cannot exhaust the stack. The root has
    // depth 0.
    if (depth >= kMaxNodeDepth) {
        log_nn("LoadNode: nodes nested more than ", kMaxNodeDepth, " deep at offset ", at);
        return nullptr;
    }
    int32_t size = 0;
    if (!stream_read_int32(s, &size)) {
        log_stream_error(s, at);
        return nullptr;
    }
    const int64_t start = s->position;
    // The size does not include its own four bytes, so it is measured from start and not from at.
    if (size < 0 || size > limit - start) {
        log_nn("LoadNode: the node at offset ", at, " claims ", size, " bytes, more than its parent holds");
        return nullptr;
    }
    const int64_t end = start + size;
    ReloadNode* node = new_unnamed_node(doc);
    if (!node) return nullptr;
    node->children_end = static_cast<uint32_t>(end);

    const int64_t index = stream_varint(s);
    const int type = s->error ? 0 : stream_byte(s);
    if (s->error) {
        log_stream_error(s, at);
        FreeNode(node);
        return nullptr;
    }
    // An unknown name index is not fatal: the node keeps the empty name and loading goes on.
    if (index < 0 || index >= doc->string_count) {
        log_n("Node has invalid name: #", index);
    } else {
        node->name = doc->strings[index];
        node->name_index = static_cast<int16_t>(index);
    }
    bool ok = read_value(node, s, type, end, at);
    const int64_t count = ok ? stream_varint(s) : 0;
    if (s->error) log_stream_error(s, at);
    if (!ok || s->error) {
        FreeNode(node);
        return nullptr;
    }
    // Checked before any child is read: with 20 bytes left at most two children are possible, as
    // each needs 7.
    if (count < 0 || count > (end - s->position) / kSmallestNode) {
        log_nn("LoadNode: the node at offset ", at, " claims ", count, " children, more than its size holds");
        FreeNode(node);
        return nullptr;
    }
    if (doc->deferred) {
        // The count is kept so that the node can report its children before they are loaded;
        // LoadDeferredChildren takes it as the number of records to read.
        node->child_count = static_cast<int>(count);
        if (count > 0) {
            node->flags |= NODE_CHILDREN_DEFERRED;
            node->children_position = static_cast<uint32_t>(s->position);
        }
        // Skips the children so that the next sibling's record can be read from here.
        stream_seek(s, end);
        return node;
    }
    node->children_position = static_cast<uint32_t>(s->position);
    if (!load_children(node, s, static_cast<int>(count), depth)) {
        FreeNode(node);
        return nullptr;
    }
    // The limits already stop children from running past the end; this also catches a node that
    // has bytes left over after its last child.
    const int64_t consumed = s->position - start;
    if (consumed != size) {
        FreeNode(node);
        log_nn("GOSH-diddly-DARN-it! Why did we read ", consumed, " bytes instead of ", size, "!?");
        return nullptr;
    }
    return node;
}

bool load_string_table(ReloadDocument* doc, ReloadStream* s, const std::string& path) {
    if (s->position == s->length) return true;  // a table at the very end holds nothing
    const int64_t n = stream_varint(s);
    // Every string takes at least the one byte of its length, so a count above the remaining bytes
    // must be wrong and is refused before the array is allocated.
    if (s->error || n < 0 || n >= kMaxStringCount || n > s->length - s->position) {
        debug("Failed to load " + path + ": bad string table count " + str(n));
        return false;
    }
    if (n == 0) return true;
    auto* strings = static_cast<char**>(DocAlloc(sizeof(char*) * static_cast<size_t>(n + 1), doc));
    if (!strings) {
        debug("Failed to load " + path + ": out of memory for " + str(n) + " strings");
        return false;
    }
    // The empty string itself moves to the new array because its name hash entry points at it;
    // only the old pointer array is freed.
    strings[0] = doc->strings[0];
    DocFree(doc->strings, doc);
    doc->strings = strings;
    doc->string_capacity = static_cast<int>(n + 1);
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t length = stream_varint(s);
        char* text = nullptr;
        if (!s->error && length >= 0 && length <= s->length - s->position)
            text = static_cast<char*>(DocAlloc(static_cast<size_t>(length) + 1, doc));
        if (!text || !stream_read(s, text, length)) {
            debug("Failed to load " + path + ": string " + str(i) + " of the string table is damaged");
            return false;
        }
        strings[i] = text;
        // Raised one string at a time, so the table describes just the entries filled so far if a
        // later string is damaged.
        doc->string_count = static_cast<int>(i + 1);
        // A string keeps its position in the file as its index, because the node records refer to
        // it by that number. Repeated strings are kept too, and lookups find the first.
        NameHashAdd(doc->name_hash, text, static_cast<int>(i));
    }
    return true;
}

// Counts the ancestors, so that children loaded later are held to the same depth limit as if the
// whole file had been read at once.
int node_depth(const ReloadNode* node) {
    int depth = 0;
    for (const ReloadNode* p = node->parent; p && depth < kMaxNodeDepth; p = p->parent) ++depth;
    return depth;
}

}  // namespace

// Appends without detaching: a child that still has siblings or a parent must be unlinked first,
// or its old list would keep pointing at it.
void link_last_child(ReloadNode* parent, ReloadNode* child) {
    touch_document(parent->doc);
    child->parent = parent;
    child->next_sibling = nullptr;
    child->prev_sibling = parent->last_child;
    if (parent->last_child)
        parent->last_child->next_sibling = child;
    else
        parent->first_child = child;
    parent->last_child = child;
    ++parent->child_count;
}

// Checks the header, then reads the string table, then the root node. Until the stream is handed
// to the document each failure must close it here; afterwards FreeDocument does. The caller owns
// the result.
ReloadDocument* LoadDocument(const std::string& path, int options) {
    ReloadStream* s = OpenReloadStream(path);
    if (!s) {
        debug("failed to open file " + path);
        return nullptr;
    }
    char magic[4];
    if (!stream_read(s, magic, 4) || std::memcmp(magic, "RELD", 4) != 0) {
        CloseReloadStream(s);
        debug("Failed to load " + path + ": No magic RELD signature");
        return nullptr;
    }
    // A file that ends here yields -1 and is refused as an unsupported version.
    const int version = stream_byte(s);
    if (version != 1) {
        CloseReloadStream(s);
        debug("Failed to load " + path + ": Reload version " + str(version) + " not supported");
        return nullptr;
    }
    int32_t header_size = 0, table_offset = 0;
    if (!stream_read_int32(s, &header_size) || !stream_read_int32(s, &table_offset)) {
        CloseReloadStream(s);
        debug("Failed to load " + path + ": the header is cut short");
        return nullptr;
    }
    if (header_size != kHeaderSize) {
        CloseReloadStream(s);
        debug("Failed to load " + path + ": Reload header is " + str(header_size) + "instead of 13");
        return nullptr;
    }
    if (table_offset < kHeaderSize || table_offset > s->length) {
        CloseReloadStream(s);
        debug("Failed to load " + path + ": string table offset " + str(table_offset) + " lies outside the file");
        return nullptr;
    }
    ReloadDocument* doc = CreateDocument();
    if (!doc) {
        CloseReloadStream(s);
        return nullptr;
    }
    doc->file = s;  // freed with the document on failure
    doc->deferred = !(options & LOAD_WHOLE_DOCUMENT);
    // The table is stored behind the nodes but has to be read first, because load_node turns name
    // indices into pointers to its strings.
    stream_seek(s, table_offset);
    if (!load_string_table(doc, s, path)) {
        FreeDocument(doc);
        return nullptr;
    }
    stream_seek(s, kHeaderSize);
    doc->root = load_node(doc, s, s->length, 0);
    if (!doc->root) {
        FreeDocument(doc);
        return nullptr;
    }
    // With everything in memory the file is no longer needed. A deferred document keeps it open
    // until it is freed or completely saved.
    if (!doc->deferred) {
        CloseReloadStream(s);
        doc->file = nullptr;
    }
    return doc;
}

// Loads one level: in a deferred document each new child has its own children deferred again. True
// also covers a node that has nothing to load.
bool LoadDeferredChildren(ReloadNode* node) {
    if (!node) return false;
    if (!(node->flags & NODE_CHILDREN_DEFERRED)) return true;
    // Cleared first: a failed load must not be retried and append twice.
    const int count = node->child_count;
    node->flags &= ~NODE_CHILDREN_DEFERRED;
    // link_last_child counts the children again as they are attached, so starting from the stored
    // number would double it.
    node->child_count = 0;
    touch_document(node->doc);
    ReloadStream* s = node->doc->file;
    if (!s) {
        debug("LoadDeferredChildren: the file of node " + std::string(node->name) + " is closed, " + str(count) +
              " children lost");
        return false;
    }
    // An error left by an earlier node would make load_node reject this one, since it tests the
    // stream's error after its reads.
    s->error = 0;
    const int depth = node_depth(node);
    stream_seek(s, node->children_position);
    return load_children(node, s, count, depth);
}

// ---- Writer ----------------------------------------------------------------

namespace {

struct Writer {
    BufferedFile* bf;
    // Once false, serialize_node returns at once for all remaining nodes, and SerializeBin
    // discards the temporary file.
    bool complete = true;  // false once the save must be abandoned
};

void write_le(BufferedFile* bf, uint64_t v, int n) {
    unsigned char b[8];
    for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    BufferedFileWrite(bf, b, n);
}

// The node's value as the file stores it: the type byte and the bytes after
// it (for a string, its length; the text follows from the node). Returns the
// count put at out (room for 14).
int encode_value(const ReloadNode* node, unsigned char* out) {
    switch (node->kind) {
        case RELOAD_INT: {
            const int64_t v = node->int_value;
            // Chooses the smallest signed size that holds the value: 127 takes one byte, but 200
            // needs two and is stored as 02 C8 00, type byte first.
            int type = 4, n = 8;
            if (v >= -128 && v <= 127)
                type = 1, n = 1;
            else if (v >= -32768 && v <= 32767)
                type = 2, n = 2;
            else if (v >= INT32_MIN && v <= INT32_MAX)
                type = 3, n = 4;
            out[0] = static_cast<unsigned char>(type);
            for (int i = 0; i < n; ++i) out[1 + i] = static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * i));
            return 1 + n;
        }
        case RELOAD_FLOAT: {
            uint64_t bits;
            std::memcpy(&bits, &node->float_value, 8);
            out[0] = 5;
            for (int i = 0; i < 8; ++i) out[1 + i] = static_cast<unsigned char>(bits >> (8 * i));
            return 9;
        }
        case RELOAD_STRING:
            out[0] = 6;
            return 1 + encode_varint(node->string_length, out + 1);
        default:
            out[0] = 0;
            return 1;
    }
}

// Writes the node with a zero size field, then its children, and finally puts the real size in.
// The size is unknown until the whole subtree has been written.
void serialize_node(Writer& w, ReloadNode* node, int depth) {
    if (!w.complete) return;
    if (!node) {
        log_text("serializeBin null node ptr");
        return;
    }
    if (depth >= kMaxNodeDepth) {
        log_n("serializeBin: nodes nested more than ", kMaxNodeDepth, " deep");
        w.complete = false;
        return;
    }
    // Must come before anything is written, because the child count and the list of children used
    // below are complete only after loading.
    if (node->flags & NODE_CHILDREN_DEFERRED) LoadDeferredChildren(node);
    BufferedFile* bf = w.bf;
    const int64_t at = bf->position;
    if (node->name_index < 0) {
        write_le(bf, 0, 4);
        log_text("failed to find string ", node->name, " in string table");
        w.complete = false;
        return;
    }
    // The size placeholder, name, value and child count are built in the
    // file's window where there is room, else in a buffer of their own:
    // this runs for every node.
    unsigned char own[4 + 10 + 14 + 10];
    static_assert(sizeof own <= kBufferedFileSmall);
    // Bytes built in the window count as written only after the commit. Without a window the same
    // bytes are built in own and passed to BufferedFileWrite.
    unsigned char* window = buffered_file_reserve(bf);
    unsigned char* head = window ? window : own;
    head[0] = head[1] = head[2] = head[3] = 0;
    int n = 4;
    n += encode_varint(node->name_index, head + n);
    n += encode_value(node, head + n);
    auto put = [&] {
        if (window)
            buffered_file_commit(bf, n);
        else
            BufferedFileWrite(bf, own, n);
    };
    if (node->kind == RELOAD_STRING) {
        // The head, ending with the string's length, must go out before the text.
        put();
        const auto* text = reinterpret_cast<const unsigned char*>(node->string_value);
        if (node->string_length <= kBufferedFileSmall)
            buffered_file_write_small(bf, text, node->string_length);
        else
            BufferedFileWrite(bf, text, node->string_length);
        // A new window is needed, since writing the text has moved the file position past the old
        // one.
        window = buffered_file_reserve(bf);
        head = window ? window : own;
        n = 0;
    }
    n += encode_varint(node->child_count, head + n);
    put();
    for (ReloadNode* child = node->first_child; child; child = child->next_sibling) serialize_node(w, child, depth + 1);
    // Leaves out the size field itself, as load_node expects. An unnamed node without value or
    // children takes 7 bytes and stores 3.
    const int64_t size = bf->position - (at + 4);
    if (size > INT32_MAX) {
        log_text("serializeBin: node ", node->name, " is larger than 2 GB");
        w.complete = false;
        return;
    }
    unsigned char field[4];
    for (int i = 0; i < 4; ++i) field[i] = static_cast<unsigned char>(static_cast<uint64_t>(size) >> (8 * i));
    buffered_file_patch_small(bf, at, field, 4);
}

// Drops childless provisional nodes and unmarks the others, in document
// order over the loaded tree (no recursion, so any depth is fine).
void prune_provisional(ReloadDocument* doc) {
    ReloadNode* node = doc->root;
    while (node) {
        // The successor is worked out before the node may be freed, because afterwards its links
        // can no longer be read.
        ReloadNode* next = nullptr;
        bool keep = true;
        if (node->flags & NODE_PROVISIONAL) {
            // Unloaded children count as well, so a deferred node is kept without reading them.
            // The decision falls before the children are visited: a node stays even if all of them
            // are then dropped.
            if (node->child_count == 0) {
                keep = false;
            } else {
                node->flags &= ~NODE_PROVISIONAL;
                --doc->provisional_count;
            }
        }
        // Unloaded children are passed over; they have no records in memory that could carry the
        // mark.
        if (keep && !(node->flags & NODE_CHILDREN_DEFERRED)) next = node->first_child;
        if (!next) {
            // On to the next node that is not below this one.
            for (ReloadNode* up = node; up && !next; up = up->parent) {
                // The walk ends on climbing back to the root, so it stays within the document's
                // tree.
                if (up == doc->root) break;
                next = up->next_sibling;
            }
        }
        if (!keep) FreeNode(node);
        node = next;
    }
}

}  // namespace

// Writes everything to a temporary file and replaces the old one only if the tree and the file
// were both completed. Pruning and the loading of deferred children change the document even when
// the save then fails.
bool SerializeBin(const std::string& path, ReloadDocument* doc) {
    if (!doc) return false;
    if (doc->provisional_count > 0) prune_provisional(doc);
    if (!doc->root) {
        debug("serializeBin null node ptr");
        return false;
    }
    const std::string tmp = path + ".tmp";
    BufferedFile* bf = WrapBufferedFile(open_replacement_file(path), tmp);
    if (!bf) {
        debug("SerializeBin: Unable to open " + tmp);
        return false;
    }
    BufferedFileWrite(bf, "RELD", 4);
    BufferedFileWriteByte(bf, 1);
    write_le(bf, kHeaderSize, 4);
    // Holds the place of the string table offset, which is known only after the nodes have been
    // written.
    write_le(bf, 0, 4);
    Writer w{bf};
    serialize_node(w, doc->root, 0);
    const int64_t table = BufferedFileTell(bf);
    BufferedFileSeek(bf, kStringTableOffsetField);
    write_le(bf, static_cast<uint64_t>(table), 4);
    BufferedFileSeek(bf, table);
    // The empty name in slot 0 is not stored; load_string_table supplies it again, so the
    // remaining names get back the same indices.
    WriteVarIntToBuffer(bf, doc->string_count - 1);
    for (int i = 1; i < doc->string_count; ++i) {
        const size_t length = std::strlen(doc->strings[i]);
        WriteVarIntToBuffer(bf, static_cast<int64_t>(length));
        BufferedFileWrite(bf, doc->strings[i], static_cast<int64_t>(length));
    }
    const bool written = CloseBufferedFile(bf);
    // The old file is closed before it is replaced. If the tree was abandoned the stream stays
    // open, because some nodes may still have children to load from it.
    if (w.complete && doc->file) {
        // Every node has been read by now.
        CloseReloadStream(doc->file);
        doc->file = nullptr;
    }
    // The table offset is a signed 32-bit field to the reader, so a larger one could not be loaded
    // again.
    if (!written || !w.complete || table > INT32_MAX) {
        debug("SerializeBin: could not write " + tmp + ", " + path + " left as it was");
        note_file_change();
        ::unlink(tmp.c_str());
        return false;
    }
    // The old file is replaced in one step: no moment without a save. A
    // read-only save is kept as it is, the new one left in the ".tmp" file.
    if (commit_replacement_file(path) != 0) {
        debug("SerializeBin: could not rename " + tmp + " to " + path);
        return false;
    }
    send_file_modified(path);
    return true;
}
