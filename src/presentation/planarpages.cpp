// planarpages.cpp
#include "presentation/planarpages.h"

#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "presentation/frame.h"

namespace {

constexpr int32_t kPlaneBytes = kPlanarPageBytes / 4;  // 200 rows of 80 bytes
constexpr int32_t kPlaneRowBytes = kPlanarPageWidth / 4;

// Byte k of row y in plane p is the pixel at (4k + p, y).
void pixel_of_planar_byte(int32_t index, int32_t& x, int32_t& y) {
    // Index 16085 is plane 1, byte 85 within it: row 85 / 80 = 1, and x = 4 * 5 + 1 = 21.
    const int32_t plane = index / kPlaneBytes;
    const int32_t within = index % kPlaneBytes;
    y = within / kPlaneRowBytes;
    x = 4 * (within % kPlaneRowBytes) + plane;
}

}  // namespace

Frame* loadmxs(const std::string& path, int32_t record, Frame* dest) {
    const std::string found = find_file_anycase(path);
    File* f = found.empty() ? nullptr : open_file(found, ACCESS_READ);
    // A file that is missing or cannot be opened gives null even when dest was passed; a bad
    // record number gives dest back untouched.
    if (!f) return nullptr;
    if (record < 0) {
        debug("loadmxs: attempted to read a negative record number " + std::to_string(record));
        close_file(f);
        return dest;
    }
    const int64_t length = file_length(f);
    // The whole page must be in the file: record 2 needs 3 * 64000 = 192000 bytes. The sum is done
    // in 64 bits so that a large record number cannot overflow.
    if (length < int64_t(kPlanarPageBytes) * (int64_t(record) + 1)) {
        debug("loadpage: wanted page " + std::to_string(record) + "; " + path + " is only " +
              std::to_string(length) + " bytes");
        close_file(f);
        return dest;
    }
    // Zeros stand in for whatever is not read, so a failed read is logged and the page is still
    // filled in.
    std::vector<uint8_t> bytes(kPlanarPageBytes, 0);
    const bool read_ok = file_seek(f, int64_t(kPlanarPageBytes) * record) &&
                         file_read(f, bytes.data(), kPlanarPageBytes) >= 0;
    close_file(f);
    if (!read_ok) debug("loadmxs: could not read " + path);
    // Created only after the checks above, so a bad record with no dest gives null and not a blank
    // frame.
    if (!dest) dest = frame_new(kPlanarPageWidth, kPlanarPageHeight, 1, false, false);
    if (!dest) return nullptr;
    for (int32_t i = 0; i < kPlanarPageBytes; ++i) {
        int32_t x, y;
        pixel_of_planar_byte(i, x, y);
        // Pixels outside a smaller frame are dropped, and a larger frame keeps what it had beyond
        // the page.
        if (x < dest->w && y < dest->h) dest->image[int64_t(y) * dest->pitch + x] = bytes[size_t(i)];
    }
    return dest;
}

void storemxs(const std::string& path, int32_t record, const Frame* frame) {
    if (!frame || !frame->image) {
        debug("storemxs null ptr");
        return;
    }
    if (record < 0) {
        debug("storemxs: attempted to write a negative record number " + std::to_string(record));
        return;
    }
    const std::string found = find_file_anycase(path);
    File* f = open_file(found.empty() ? path : found, ACCESS_WRITE, FILE_CREATE);
    if (!f) return;
    // Pixels that a smaller frame does not have are stored as 0, since a record is always a full
    // page.
    std::vector<uint8_t> bytes(kPlanarPageBytes, 0);
    for (int32_t i = 0; i < kPlanarPageBytes; ++i) {
        int32_t x, y;
        // The same mapping as in loadmxs, used the other way round, so a full-size frame loads
        // back as it was stored.
        pixel_of_planar_byte(i, x, y);
        if (x < frame->w && y < frame->h) bytes[size_t(i)] = frame->image[int64_t(y) * frame->pitch + x];
    }
    // If the seek fails the write is skipped, so the page cannot land on another record.
    if (!file_seek(f, int64_t(kPlanarPageBytes) * record) ||
        file_write(f, bytes.data(), kPlanarPageBytes) != kPlanarPageBytes)
        debug("storemxs: could not write " + path);
    close_file(f);
}
