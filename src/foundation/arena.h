// arena.h - a private heap whose blocks are all released at once
//
// Small blocks come from large chunks and return to a free list of their
// size class; big blocks come from the system one by one. Destroying the
// arena frees everything it ever handed out. Not thread-safe.
#pragma once
#include <cstddef>
#include <cstdint>

struct Arena;

// Null when memory runs out.
Arena* arena_create();
void arena_destroy(Arena* arena);
// Zero-filled; null when memory runs out.
void* arena_alloc(Arena* arena, size_t size);
// Keeps the first bytes, zero-fills new ones; null (block untouched) when
// memory runs out. A null block allocates.
void* arena_realloc(Arena* arena, void* block, size_t size);
void arena_free(Arena* arena, void* block);
// For many blocks of one size (tree nodes): no record in front of the block,
// so the caller gives the same size again to free it. The contents are
// undefined: the caller writes every byte. Sizes up to 256 bytes, taken in
// steps of 8 and 8-byte aligned; null when memory runs out or the size is
// larger.
void* arena_alloc_sized(Arena* arena, size_t size);
void arena_free_sized(Arena* arena, void* block, size_t size);
// The sum of the sizes asked for by the blocks still in use.
int64_t arena_bytes_in_use(const Arena* arena);
