// recordbuffer.cpp
#include "presentation/recordbuffer.h"

#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/videopages.h"

namespace {

// Moves one record between a file and a buffer chosen beforehand: setpicbuffer fills the shared
// current, and later loadset and storeset calls work from it until it is set again. Both ask
// bytes_that_fit how much of the record the buffer can take, then copy either array elements or
// page pixels. The array is borrowed by raw pointer, so it must outlive the calls that use it.
struct RecordBuffer {
    int32_t* array = nullptr;
    int32_t length = 0;
    int32_t recordsize = 0;
    int32_t page = -1;
};
RecordBuffer current;

// How many of the record's bytes fit the buffer from row on, or -1 when
// the page is gone. Logs when the record has to be cut.
int64_t bytes_that_fit(const char* routine, Frame* page, int32_t row) {
    const int64_t size = current.recordsize;
    int64_t room;
    if (current.page < 0) {
        room = current.array ? int64_t(current.length) * 2 : 0;
    } else {
        if (!page) return -1;
        // Room runs from row to the page's end: on a 320 x 200 page, row 199 leaves 320 bytes, and
        // a row outside 0 to 199 leaves none.
        room = row < 0 || row >= page->h ? 0 : (int64_t(page->h) - row) * page->w;
    }
    if (size <= room) return size;
    if (current.page < 0)
        debug(std::string(routine) + ": record of " + std::to_string(size) + " bytes does not fit a buffer of " +
              std::to_string(current.length) + " elements");
    else
        debug(std::string(routine) + ": record of " + std::to_string(size) + " bytes from row " +
              std::to_string(row) + " does not fit page " + std::to_string(current.page));
    return room;
}

// Byte k counts pixels across rows of w, while pitch steps between rows in memory: with w 320 and
// row 2, byte 700 is pixel 60 of row 4.
uint8_t* page_byte(Frame* page, int32_t row, int64_t k) {
    const int64_t y = row + k / page->w;
    return page->image + y * page->pitch + k % page->w;
}

Frame* buffer_page(const char* routine) {
    return current.page < 0 ? nullptr : page_frame(current.page, routine);
}

}  // namespace

void setpicbuffer(int32_t* array, int32_t length, int32_t recordsize, int32_t page) {
    current.array = array;
    current.length = array && length > 0 ? length : 0;
    current.recordsize = recordsize > 0 ? recordsize : 0;
    current.page = page < 0 ? -1 : page;
    if (current.page >= 0) {
        Frame* f = page_frame(page, "setpicbuffer");
        // Setting the clip only for a different frame keeps a clip already narrowed on this page.
        if (f && cliprect.frame != f) setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, f);
    }
}

void setpicbuffer(IntArray& array, int32_t recordsize) {
    setpicbuffer(&array[array.lbound()], array.count(), recordsize, -1);
}

void loadset(const std::string& path, int32_t record, int32_t row) {
    const std::string found = find_file_anycase(path);
    File* f = found.empty() ? nullptr : open_file(found, ACCESS_READ);
    if (!f) return;
    if (record < 0) {
        debug("loadset: attempt to read index " + std::to_string(record) + " of \"" + path + "\"");
        close_file(f);
        return;
    }
    Frame* page = buffer_page("loadset");
    const int64_t count = bytes_that_fit("loadset", page, row);
    std::vector<uint8_t> bytes(size_t(count > 0 ? count : 0), 0);
    // The vector starts as zeros, so a failed seek or a short read leaves 0 in the bytes not read.
    if (count > 0 && file_seek(f, int64_t(record) * current.recordsize)) file_read(f, bytes.data(), count);
    close_file(f);
    if (count <= 0) return;
    if (current.page >= 0) {
        for (int64_t k = 0; k < count; ++k) *page_byte(page, row, k) = bytes[size_t(k)];
        return;
    }
    // The int16_t cast brings back the sign: bytes 0xFE 0xFF become -2, not 65534.
    for (int64_t k = 0; k + 1 < count; k += 2)
        current.array[k / 2] = int16_t(uint16_t(bytes[size_t(k)] | bytes[size_t(k + 1)] << 8));
    // A 5-byte record ends in the low byte of element 2; the element's other bits stay, so 0x1234
    // with byte 0x56 becomes 0x1256.
    if (count % 2) {
        int32_t& last = current.array[count / 2];
        last = (last & ~0xFF) | bytes[size_t(count - 1)];
    }
}

void storeset(const std::string& path, int32_t record, int32_t row) {
    if (record < 0) {
        debug("storeset: attempt to write index " + std::to_string(record) + " of \"" + path + "\"");
        return;
    }
    Frame* page = buffer_page("storeset");
    // Leaving before open_file means a missing page creates no file and overwrites no record with
    // zeros.
    if (current.page >= 0 && !page) return;
    const std::string found = find_file_anycase(path);
    File* f = open_file(found.empty() ? path : found, ACCESS_WRITE, FILE_CREATE);
    if (!f) return;
    // What does not fit the buffer is written as zeros, so the record keeps its size.
    const int64_t count = bytes_that_fit("storeset", page, row);
    std::vector<uint8_t> bytes(size_t(current.recordsize), 0);
    for (int64_t k = 0; k < count; ++k) {
        if (current.page >= 0)
            bytes[size_t(k)] = *page_byte(page, row, k);
        else
            bytes[size_t(k)] = uint8_t(uint32_t(current.array[k / 2]) >> (k % 2 ? 8 : 0));
    }
    if (!file_seek(f, int64_t(record) * current.recordsize) ||
        file_write(f, bytes.data(), current.recordsize) != current.recordsize)
        debug("storeset: could not write " + path);
    close_file(f);
}
