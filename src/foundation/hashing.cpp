// hashing.cpp
#include "foundation/hashing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"

namespace {
// Computes 32-bit hashes of memory, strings and whole files. The byte hash mixes in the leading
// odd bytes, then 4-byte groups, then stirs the result. The file hash is seeded by the length and
// folds in the byte hash of one block at a time, so large files need only one block of memory. The
// disk and in-memory routes share the seed, the step and the block size, which keeps their results
// equal.
constexpr int64_t kHashBlock = 4096;

// The file hash starts from the length and takes in one block at a time.
uint32_t file_hash_start(int64_t length) { return static_cast<uint32_t>(length) * 257u; }
uint32_t file_hash_step(uint32_t h, const unsigned char* block, size_t length) {
    h ^= hash_bytes(block, length);
    // Equals h plus h rotated left by 5: h * 33 is h + (h << 5), and h >> 27 brings back the five
    // bits shifted out.
    return h * 33u + (h >> 27);
}
}  // namespace

uint32_t hash_bytes(const void* data, size_t length) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t h = 0xBAAD1DEAu;
    size_t r = length % 4;
    // The odd bytes come first, so the 4-byte groups start at offset r.
    if (r == 3) h ^= uint32_t(*p++) << 16;
    if (r >= 2) h ^= uint32_t(*p++) << 8;
    // Length 7 gives r = 3: three bytes land at shifts 16, 8 and 0, get one mixing round, and one
    // 4-byte group remains. Multiples of 4 skip this round.
    if (r >= 1) {
        h ^= *p++;
        h *= 31u;
        h ^= std::rotl(h, 19);
    }
    for (size_t left = length - r; left >= 4; left -= 4, p += 4) {
        // Built by shifts, so neither the machine's byte order nor the alignment of data changes
        // the hash.
        uint32_t w = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        h += w;
        h *= 31u;
        h ^= std::rotl(h, 19);
    }
    h += std::rotl(h, 2);
    h ^= std::rotl(h, 27);
    h += std::rotl(h, 16);
    return h;
}

uint32_t hash_string(const std::string& text) { return hash_bytes(text.data(), text.size()); }

uint32_t hash_file(const std::string& path) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        debug("hash_file: couldn't open " + path);
        return 0;
    }
    int64_t length = file_length(f);
    // An empty file also yields 0, as the seed is 0 and no block follows.
    uint32_t h = file_hash_start(length);
    unsigned char block[kHashBlock];
    bool ok = length >= 0;
    for (int64_t done = 0; ok && done < length;) {
        // Only want bytes are hashed even if more arrive: a length of 5000 takes 4096, then 904.
        int64_t want = std::min(kHashBlock, length - done);
        int64_t got = file_read(f, block, kHashBlock);
        if (got < want) {
            ok = false;
            break;
        }
        h = file_hash_step(h, block, static_cast<size_t>(want));
        done += want;
    }
    close_file(f);
    if (!ok) {
        debug("hash_file: fgetiob failed!");
        return 0;
    }
    return h;
}

uint32_t hash_file_contents(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    uint32_t h = file_hash_start(static_cast<int64_t>(bytes.size()));
    for (size_t done = 0; done < bytes.size(); done += kHashBlock)
        h = file_hash_step(h, p + done, std::min<size_t>(kHashBlock, bytes.size() - done));
    return h;
}
