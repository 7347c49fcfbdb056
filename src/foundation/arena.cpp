// arena.cpp
#include "foundation/arena.h"

#include <cstdlib>
#include <new>
#include <cstring>

namespace {

constexpr int kClassCount = 12;            // payloads of 16 << k bytes, 16 .. 32768
constexpr size_t kSmallest = 16;
constexpr size_t kLargest = kSmallest << (kClassCount - 1);
constexpr size_t kChunkBytes = 256 * 1024;  // what a chunk offers to the small blocks
constexpr uint32_t kLargeClass = 0xFFFFFFFFu;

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

struct Chunk {
    Chunk* next;
    uint64_t unused;  // keeps the data 16-byte aligned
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

BlockHeader* header_of(void* block) { return static_cast<BlockHeader*>(block) - 1; }

}  // namespace

struct Arena {
    Chunk* chunks = nullptr;
    char* bump = nullptr;  // unused space of the newest chunk
    size_t bump_left = 0;
    FreeBlock* free_lists[kClassCount] = {};
    LargeLink* large = nullptr;
    int64_t in_use = 0;
};

Arena* arena_create() {
    void* mem = std::malloc(sizeof(Arena));
    return mem ? new (mem) Arena : nullptr;
}

void arena_destroy(Arena* arena) {
    if (!arena) return;
    for (Chunk* c = arena->chunks; c;) {
        Chunk* next = c->next;
        std::free(c);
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

namespace {

void* alloc_small(Arena* arena, int k) {
    if (FreeBlock* b = arena->free_lists[k]) {
        arena->free_lists[k] = b->next;
        return b;
    }
    const size_t need = sizeof(BlockHeader) + (kSmallest << k);
    if (arena->bump_left < need) {
        Chunk* c = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + kChunkBytes));
        if (!c) return nullptr;
        c->next = arena->chunks;
        arena->chunks = c;
        arena->bump = reinterpret_cast<char*>(c + 1);
        arena->bump_left = kChunkBytes;
    }
    BlockHeader* h = reinterpret_cast<BlockHeader*>(arena->bump);
    arena->bump += need;
    arena->bump_left -= need;
    h->size_class = static_cast<uint32_t>(k);
    return h + 1;
}

void* alloc_large(Arena* arena, size_t size) {
    if (size > SIZE_MAX - sizeof(LargeLink) - sizeof(BlockHeader)) return nullptr;
    LargeLink* l = static_cast<LargeLink*>(std::malloc(sizeof(LargeLink) + sizeof(BlockHeader) + size));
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

void* arena_alloc(Arena* arena, size_t size) {
    if (!arena) return nullptr;
    void* block = size <= kLargest ? alloc_small(arena, class_of(size)) : alloc_large(arena, size);
    if (!block) return nullptr;
    header_of(block)->size = size;
    std::memset(block, 0, size);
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

int64_t arena_bytes_in_use(const Arena* arena) { return arena ? arena->in_use : 0; }
