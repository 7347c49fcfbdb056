// lumpreplace.h - replacing a map lump without a moment in which a failed
// write could leave it half old, half new: the new bytes go to name + ".tmp",
// which is synced and renamed over the lump only when complete
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A run of bytes to write; a null data pointer writes size zero bytes.
struct ByteRun {
    const void* data;
    size_t size;
};

// Writes the runs one after another as the new content of path. False after
// logging (who + ": could not write ..."), the old file untouched, when any
// step fails.
bool replace_lump_bytes(const std::string& path, std::span<const ByteRun> runs, const std::string& who);

// The old content of path (none when it does not exist), with bytes written
// over it at offset (0-based; the file grows with zero bytes to reach it),
// replaces path. False after logging, the old file untouched, when any step
// fails or path exists and cannot be read.
bool replace_lump_patched(const std::string& path, int64_t offset, const void* bytes, size_t size,
                          const std::string& who);
