// recordfiles.cpp
#include "foundation/recordfiles.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"

namespace {

// Counted in words, so the inline array below takes 2048 bytes and a record of 1025 words is the
// first to use the vector.
constexpr int kStackWords = 1024;  // records up to this size need no allocation

// A word buffer that stays on the stack for ordinary record sizes.
struct WordBuffer {
    unsigned char small[kStackWords * 2];
    std::vector<unsigned char> large;
    // Points into this same object for small records, so a WordBuffer must not be copied or moved:
    // the copy's pointer would still aim at the source's array.
    unsigned char* bytes;
    explicit WordBuffer(int n) {
        if (n <= kStackWords) {
            bytes = small;
        } else {
            large.resize(size_t(n) * 2);
            bytes = large.data();
        }
    }
    // The cast through int16_t is what sign-extends: bytes FF FF give 65535 and then -1, bytes 00
    // 80 give -32768.
    int32_t word(int i) const { return static_cast<int16_t>(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8))); }
    void set(int i, uint32_t v) {
        bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    }
};

// The first factor is widened before multiplying, since record 70000 of 20000 words starts at byte
// 2800000000, beyond 32 bits.
int64_t record_offset(int record, int n) { return int64_t(record) * n * 2; }

}  // namespace

int loadrecord(IntArray& array, File* f, int n, int record) {
    if (n <= 0 || !f) return 0;
    if (record < -1) {
        debug("loadrecord: bad record number " + std::to_string(record));
        return 0;
    }
    if (array.ubound() < n - 1)
        debug("loadrecord: " + std::to_string(n) + " ints will not fit in " + std::to_string(array.ubound() + 1) +
              " element array");
    if (record != -1) file_seek(f, record_offset(record, n));
    int64_t pos = file_tell(f);
    int64_t length = file_length(f);
    // The whole record must lie within the file before anything is read. Record 3 of 10 words
    // starts at byte 60 and needs the file to reach byte 80; with 79 bytes the call fails and the
    // array keeps its values.
    if (pos < 0 || length < 0 || pos + int64_t(n) * 2 > length) return 0;
    WordBuffer buf(n);
    if (file_read(f, buf.bytes, int64_t(n) * 2) != int64_t(n) * 2) return 0;
    // The loop is clipped to the array at both ends, so words without an element are read from the
    // file but dropped.
    int last = std::min(n - 1, array.ubound());
    for (int i = std::max(0, array.lbound()); i <= last; ++i) array[i] = buf.word(i);
    return 1;
}

int loadrecord_file(IntArray& array, const std::string& filename, int n, int record, bool warn) {
    File* f = open_file(filename, ACCESS_READ);
    if (!f) {
        if (warn) debug("File not found loading record " + std::to_string(record) + " from " + filename);
        // Zeroing happens just when the file cannot be opened. If it opens but the record is past
        // its end, loadrecord returns 0 and the elements keep their old values.
        int last = std::min(n - 1, array.ubound());
        for (int i = std::max(0, array.lbound()); i <= last; ++i) array[i] = 0;
        return 0;
    }
    int result = loadrecord(array, f, n, record);
    close_file(f);
    return result;
}

void storerecord(const IntArray& array, File* f, int n, int record) {
    if (!f) return;
    if (record < -1) {
        debug("storerecord: bad record number " + std::to_string(record));
        return;
    }
    if (array.ubound() < n - 1)
        debug("storerecord: array has only " + std::to_string(array.ubound() + 1) + " elements, record is " +
              std::to_string(n) + " ints");
    if (n <= 0) return;
    if (record != -1 && !file_seek(f, record_offset(record, n))) return;
    WordBuffer buf(n);
    // Each of the n words is set, with 0 where the array has no element, so no uninitialised byte
    // of the buffer reaches the file.
    for (int i = 0; i < n; ++i)
        buf.set(i, i >= array.lbound() && i <= array.ubound() ? static_cast<uint32_t>(array[i]) : 0);
    file_write(f, buf.bytes, int64_t(n) * 2);
}

void storerecord_file(const IntArray& array, const std::string& filename, int n, int record) {
    File* f = open_file(filename, ACCESS_READ_WRITE, FILE_CREATE);
    if (!f) {
        debug("could not write record to " + filename);
        return;
    }
    storerecord(array, f, n, record);
    close_file(f);
}

int compare_record_files(IntArray& result, const std::string& file1, const std::string& file2, int n,
                         const IntArray* mask) {
    result.clear_to(0);
    if (n <= 0) {
        debug("compare_record_files: bad record size " + std::to_string(n) + " comparing " + file1 + " and " + file2);
        return 0;
    }
    File* a = open_file(file1, ACCESS_READ);
    File* b = a ? open_file(file2, ACCESS_READ) : nullptr;
    if (!a || !b) {
        close_file(a);
        return 0;
    }
    // The division drops an incomplete record at the end: 25 bytes with n = 10 count as one
    // record. Every loadrecord below therefore asks for a record that was whole when the lengths
    // were taken.
    int64_t count1 = std::max<int64_t>(file_length(a), 0) / (2 * int64_t(n));
    int64_t count2 = std::max<int64_t>(file_length(b), 0) / (2 * int64_t(n));
    int64_t count = std::max(count1, count2);
    if (count > 0) result.redim(0, static_cast<int>(std::min<int64_t>(count, INT32_MAX) - 1));
    IntArray rec1(0, n - 1), rec2(0, n - 1);
    for (int i = 0; int64_t(i) < count; ++i) {
        if (i >= count1) {
            result[i] = -2;
        } else if (i >= count2) {
            result[i] = 2;
        } else {
            loadrecord(rec1, a, n, i);
            loadrecord(rec2, b, n, i);
            bool differ = false;
            for (int w = 0; w < n && !differ; ++w) {
                // Word positions outside the mask's bounds are ignored just like those with a 0
                // element, so a short mask limits the comparison to the words it covers.
                if (mask && (w < mask->lbound() || w > mask->ubound() || (*mask)[w] == 0)) continue;
                differ = rec1[w] != rec2[w];
            }
            result[i] = differ ? 1 : 0;
        }
    }
    close_file(a);
    close_file(b);
    return -1;
}
