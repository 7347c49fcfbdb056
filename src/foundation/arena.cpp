// arena.cpp
#include "foundation/arena.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

constexpr int kClassCount = 12;            // payloads of 16 << k bytes, 16 .. 32768
constexpr size_t kSmallest = 16;
constexpr size_t kLargest = kSmallest << (kClassCount - 1);
constexpr uint32_t kLargeClass = 0xFFFFFFFFu;
constexpr size_t kSizedLargest = 256;       // arena_alloc_sized blocks, in steps of 8
constexpr size_t kSizedStep = 8;
constexpr int kSizedClasses = int(kSizedLargest / kSizedStep);

// Chunks grow as the arena does: a small document takes one small chunk from
// the C heap (which reuses memory that later documents would otherwise have
// to fault in again), a large one gets few, big chunks straight from the
// system: those are zero when first handed out and need no clearing, and are
// aligned to and backed by huge pages where the system offers them, so that
// one fault maps 2 MB instead of 4 KB.
constexpr size_t kFirstChunk = 256 * 1024;
constexpr size_t kLargestChunk = 32 * 1024 * 1024;
constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kSystemChunk = 8 * 1024 * 1024;  // from this size on, straight from the system

// In front of every block; 16 bytes keep the payload 16-byte aligned.
struct BlockHeader {
    uint32_t size_class;
    uint32_t unused;
    uint64_t size;  // bytes asked for
};

// In front of the header of a block taken from the system by itself.
struct LargeLink {
    LargeLink* prev;
    LargeLink* next;
};

// At the start of every chunk.
struct Chunk {
    Chunk* next;
    uint64_t bytes;  // the whole chunk, this record included; 0 for one from the C heap
};

struct FreeBlock {
    FreeBlock* next;
};

static_assert(sizeof(BlockHeader) == 16 && sizeof(LargeLink) == 16 && sizeof(Chunk) == 16);

int class_of(size_t size) {
    int k = 0;
    while ((kSmallest << k) < size) ++k;
    return k;
}

size_t rounded_sized(size_t size) { return (size + kSizedStep - 1) & ~(kSizedStep - 1); }

BlockHeader* header_of(void* block) { return static_cast<BlockHeader*>(block) - 1; }

}  // namespace

struct Arena {
    Chunk* chunks = nullptr;
    size_t next_chunk = kFirstChunk;
    char* bump = nullptr;  // unused space of the newest chunk
    size_t bump_left = 0;
    bool bump_zero = false;  // that space is known to be zero
    FreeBlock* free_lists[kClassCount] = {};
    FreeBlock* sized_free[kSizedClasses] = {};
    LargeLink* large = nullptr;
    int64_t in_use = 0;
};

namespace {

// A chunk of bytes, and whether it is known to be zero; null when memory
// runs out.
Chunk* new_chunk(size_t bytes, bool& zero) {
    zero = false;
    if (bytes < kSystemChunk) {
        Chunk* c = static_cast<Chunk*>(std::malloc(bytes));
        if (c) c->bytes = 0;
        return c;
    }
    void* mem = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return nullptr;
    // Trim the mapping to an aligned run of bytes.
    char* start = static_cast<char*>(mem);
    const size_t head = size_t((kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage);
    if (head) ::munmap(start, head);
    if (kHugePage - head) ::munmap(start + head + bytes, kHugePage - head);
    start += head;
#ifdef MADV_HUGEPAGE
    ::madvise(start, bytes, MADV_HUGEPAGE);  // a hint: without huge pages all still works
#endif
    Chunk* c = reinterpret_cast<Chunk*>(start);
    c->bytes = bytes;
    zero = true;
    return c;
}

void free_chunk(Chunk* c) {
    if (c->bytes)
        ::munmap(c, c->bytes);
    else
        std::free(c);
}

// Room for need more bytes at the bump pointer; false when memory runs out.
bool ensure_room(Arena* arena, size_t need) {
    if (arena->bump_left >= need) return true;
    size_t bytes = arena->next_chunk;
    while (bytes - sizeof(Chunk) < need) bytes *= 2;
    bool zero = false;
    Chunk* c = new_chunk(bytes, zero);
    if (!c) return false;
    c->next = arena->chunks;
    arena->chunks = c;
    arena->bump = reinterpret_cast<char*>(c + 1);
    arena->bump_left = bytes - sizeof(Chunk);
    arena->bump_zero = zero;
    if (arena->next_chunk < kLargestChunk) arena->next_chunk *= 2;
    return true;
}

// need bytes at the bump pointer, first moved on to a multiple of align (a
// power of two up to 16: chunks start 16-byte aligned).
char* take_bump(Arena* arena, size_t need, size_t align) {
    const size_t skip = size_t(-reinterpret_cast<uintptr_t>(arena->bump)) & (align - 1);
    if (arena->bump_left >= skip) {
        arena->bump += skip;
        arena->bump_left -= skip;
    }
    if (!ensure_room(arena, need)) return nullptr;
    char* p = arena->bump;
    arena->bump += need;
    arena->bump_left -= need;
    return p;
}

// The block and whether it is known to be zero already.
void* alloc_small(Arena* arena, int k, bool& fresh) {
    if (FreeBlock* b = arena->free_lists[k]) {
        arena->free_lists[k] = b->next;
        fresh = false;
        return b;
    }
    BlockHeader* h = reinterpret_cast<BlockHeader*>(take_bump(arena, sizeof(BlockHeader) + (kSmallest << k), 16));
    if (!h) return nullptr;
    h->size_class = static_cast<uint32_t>(k);
    fresh = arena->bump_zero;
    return h + 1;
}

void* alloc_large(Arena* arena, size_t size) {
    if (size > SIZE_MAX - sizeof(LargeLink) - sizeof(BlockHeader)) return nullptr;
    // calloc hands big blocks over as fresh zero pages, without clearing them.
    LargeLink* l = static_cast<LargeLink*>(std::calloc(1, sizeof(LargeLink) + sizeof(BlockHeader) + size));
    if (!l) return nullptr;
    l->prev = nullptr;
    l->next = arena->large;
    if (arena->large) arena->large->prev = l;
    arena->large = l;
    BlockHeader* h = reinterpret_cast<BlockHeader*>(l + 1);
    h->size_class = kLargeClass;
    return h + 1;
}

void unlink_large(Arena* arena, LargeLink* l) {
    if (l->prev)
        l->prev->next = l->next;
    else
        arena->large = l->next;
    if (l->next) l->next->prev = l->prev;
}

}  // namespace

Arena* arena_create() {
    void* mem = std::malloc(sizeof(Arena));
    return mem ? new (mem) Arena : nullptr;
}

void arena_destroy(Arena* arena) {
    if (!arena) return;
    for (Chunk* c = arena->chunks; c;) {
        Chunk* next = c->next;
        free_chunk(c);
        c = next;
    }
    for (LargeLink* l = arena->large; l;) {
        LargeLink* next = l->next;
        std::free(l);
        l = next;
    }
    arena->~Arena();
    std::free(arena);
}

void* arena_alloc(Arena* arena, size_t size) {
    if (!arena) return nullptr;
    bool fresh = true;
    void* block = size <= kLargest ? alloc_small(arena, class_of(size), fresh) : alloc_large(arena, size);
    if (!block) return nullptr;
    header_of(block)->size = size;
    if (!fresh) std::memset(block, 0, size);
    arena->in_use += static_cast<int64_t>(size);
    return block;
}

void arena_free(Arena* arena, void* block) {
    if (!arena || !block) return;
    BlockHeader* h = header_of(block);
    arena->in_use -= static_cast<int64_t>(h->size);
    if (h->size_class == kLargeClass) {
        LargeLink* l = reinterpret_cast<LargeLink*>(h) - 1;
        unlink_large(arena, l);
        std::free(l);
        return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = arena->free_lists[h->size_class];
    arena->free_lists[h->size_class] = b;
}

void* arena_realloc(Arena* arena, void* block, size_t size) {
    if (!arena) return nullptr;
    if (!block) return arena_alloc(arena, size);
    BlockHeader* h = header_of(block);
    const size_t old = h->size;
    if (h->size_class != kLargeClass && size <= (kSmallest << h->size_class)) {
        if (size > old) std::memset(static_cast<char*>(block) + old, 0, size - old);
        h->size = size;
        arena->in_use += static_cast<int64_t>(size) - static_cast<int64_t>(old);
        return block;
    }
    void* fresh = arena_alloc(arena, size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, old < size ? old : size);
    arena_free(arena, block);
    return fresh;
}

void* arena_alloc_sized(Arena* arena, size_t size) {
    if (!arena || size == 0 || size > kSizedLargest) return nullptr;
    const size_t bytes = rounded_sized(size);
    FreeBlock*& list = arena->sized_free[bytes / kSizedStep - 1];
    void* block = list;
    if (list)
        list = list->next;
    else
        block = take_bump(arena, bytes, kSizedStep);
    if (block) arena->in_use += static_cast<int64_t>(size);
    return block;
}

void arena_free_sized(Arena* arena, void* block, size_t size) {
    if (!arena || !block || size == 0 || size > kSizedLargest) return;
    FreeBlock* b = static_cast<FreeBlock*>(block);
    FreeBlock*& list = arena->sized_free[rounded_sized(size) / kSizedStep - 1];
    b->next = list;
    list = b;
    arena->in_use -= static_cast<int64_t>(size);
}

int64_t arena_bytes_in_use(const Arena* arena) { return arena ? arena->in_use : 0; }
