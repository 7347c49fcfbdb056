// arrayfiles.cpp
#include "foundation/arrayfiles.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"

namespace {

constexpr unsigned char kMarker = 253;
constexpr int kHeaderBytes = 7;
constexpr int kMaxDataBytes = 65535;  // the length word is 16 bits

int32_t sign_extend16(uint32_t word) { return static_cast<int16_t>(static_cast<uint16_t>(word)); }

}  // namespace

void load_bsave_array(const std::string& path, IntArray& array, const std::string& context) {
    if (!file_exists(path)) {
        fatal_error(context);
        return;
    }
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        fatal_error(context);
        return;
    }
    unsigned char header[kHeaderBytes] = {};
    int64_t got = file_read(f, header, kHeaderBytes);
    if (got < 1 || header[0] != kMarker) {
        close_file(f);
        fatal_error(context + " (bad header)");
        return;
    }
    // The length is unsigned: a file of 32768 bytes or more is still a file
    // of words, and an odd length keeps its last byte as one more word.
    uint32_t n = got >= kHeaderBytes ? header[5] | (uint32_t(header[6]) << 8) : 0;
    uint32_t words = (n + 1) / 2;
    std::vector<unsigned char> data(size_t(words) * 2, 0);
    if (n > 0) {
        int64_t read = file_read(f, data.data(), n);
        (void)read;  // a short file leaves the missing words 0
    }
    close_file(f);
    int last = static_cast<int>(std::min<int64_t>(int64_t(words) - 1, array.ubound()));
    for (int i = std::max(0, array.lbound()); i <= last; ++i)
        array[i] = sign_extend16(data[size_t(i) * 2] | (uint32_t(data[size_t(i) * 2 + 1]) << 8));
}

void save_bsave_array(const std::string& path, const IntArray& array, int n) {
    if (n < 0 || n > kMaxDataBytes) {
        debug("save_bsave_array: " + path + ": " + std::to_string(n) + " bytes do not fit in an array file");
        return;
    }
    auto element = [&](int i) -> uint32_t {
        return i >= array.lbound() && i <= array.ubound() ? static_cast<uint32_t>(array[i]) : 0;
    };
    std::string bytes;
    bytes.reserve(size_t(kHeaderBytes) + size_t(n));
    bytes += static_cast<char>(kMarker);
    bytes += '\x99';
    bytes += '\x99';
    bytes += '\0';
    bytes += '\0';
    bytes += static_cast<char>(n & 0xFF);
    bytes += static_cast<char>((n >> 8) & 0xFF);
    int k = n / 2;
    for (int i = 0; i < k; ++i) {
        uint32_t w = element(i);
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>((w >> 8) & 0xFF);
    }
    if (n % 2) bytes += static_cast<char>(element(k) & 0xFF);
    // A failed write (a full disk) must not cost the old file.
    replace_file_bytes(path, bytes, "save_bsave_array");
}
