// bmpfiles.cpp
#include "presentation/bmpfiles.h"

#include <algorithm>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "presentation/frame.h"

namespace {

// Writes pictures as Windows bitmaps and reads them back into Frames or palettes. The writers go
// through bmp_write_header, then add the colour table if there is one, then the rows. The readers
// go through open_bmp, which parses and judges the headers, and then seek to the pixel data. Row
// callbacks in both directions get y counted from the top, while the file holds the bottom row
// first, so the flip lives in write_rows and read_rows alone. An open File belongs to the function
// that got it from bmp_write_header or open_bmp, which must close it on each way out.
constexpr int32_t kFileHeaderBytes = 14;
constexpr int32_t kInfoHeaderBytes = 40;
constexpr int32_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr int32_t kResolution = 2834;  // pixels per metre, about 72 dpi
// 8192 x 8192: far beyond any picture a game imports, far below what a
// forged header could make us allocate.
constexpr int64_t kMaxImportPixels = int64_t{1} << 26;

// Least significant byte first whatever the host's byte order: 0x4D42 goes out as 42 4D, the
// letters BM.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter.
uint32_t get16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

// Bytes in one stored row, padded to a multiple of 4.
int64_t row_bytes(int64_t w, int64_t bits) { return (w * bits + 31) / 32 * 4; }

bool write_all(File* f, const std::vector<uint8_t>& bytes) {
    return file_write(f, bytes.data(), int64_t(bytes.size())) == int64_t(bytes.size());
}

// With null indices entry i is master colour i; otherwise it is the master colour that indices[i]
// names.
void put_colour_table(std::vector<uint8_t>& out, const MasterPalette& pal, const uint8_t* indices, int count) {
    for (int i = 0; i < count; ++i) {
        const RGBcolor& c = pal[indices ? indices[i] : uint8_t(i)];
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
}

// Writes the rows bottom row first, each made by fill into a zeroed buffer
// of the padded row size.
template <typename Fill>
bool write_rows(File* f, int32_t w, int32_t h, int32_t bits, Fill fill) {
    // At 24 bits a width of 5 makes 120 bits: (120 + 31) / 32 * 4 = 16 bytes, 15 of pixels and 1
    // of padding.
    std::vector<uint8_t> row(size_t(row_bytes(w, bits)));
    for (int32_t y = h - 1; y >= 0; --y) {
        // Needed before each row because the fill of bmp_write_4 ORs its half bytes in; without
        // it, bits of the previous row would show through.
        std::fill(row.begin(), row.end(), 0);
        fill(y, row.data());
        if (file_write(f, row.data(), int64_t(row.size())) != int64_t(row.size())) return false;
    }
    return true;
}

// Closes the file in either case. A failing close also counts as a failed write, but is logged
// only if nothing was logged before.
void finish_write(File* f, bool ok, const std::string& path) {
    if (!ok) debug("could not write " + path);
    if (close_file(f) != 0 && ok) debug("could not write " + path);
}

// Widened before multiplying, so the offset of a late row in a big picture cannot overflow 32
// bits. Rows are pitch bytes apart, which need not equal w.
const uint8_t* frame_row(const Frame* f, int32_t y) { return f->image + int64_t(y) * f->pitch; }

// A Frame's file with a colour table of 2^bits entries (the master colours
// of indices, or of 0..255 when null).
template <typename Fill>
void write_paletted(const char* routine, const std::string& path, const Frame* frame, const MasterPalette& pal,
                    const uint8_t* indices, int32_t bits, Fill fill) {
    // Tested before bmp_write_header, which removes whatever file is at path: a null Frame leaves
    // an existing file alone.
    if (!frame || !frame->image) {
        debug(std::string(routine) + " null ptr");
        return;
    }
    File* f = bmp_write_header(path, frame->w, frame->h, bits);
    if (!f) return;
    std::vector<uint8_t> table;
    // The pixel offset in the header already counts 4 << bits bytes for this table, so it must
    // have exactly 1 << bits entries and come straight after the headers.
    put_colour_table(table, pal, indices, 1 << bits);
    const bool ok = write_all(f, table) && write_rows(f, frame->w, frame->h, bits, fill);
    finish_write(f, ok, path);
}

// The colour table after the info header, entries of blue, green, red, unused.
bool read_colour_table(File* f, const BMPInfoHeader& ih, std::vector<uint8_t>& table) {
    // Four bytes an entry: 64 bytes for 4 bits, 1024 for 8. Starting from zero makes entries
    // missing from a short file black.
    table.assign(size_t(4) << ih.bits, 0);
    // Uses the header size stored in the file, since a longer info header pushes the table beyond
    // the 54 bytes open_bmp has read.
    if (!file_seek(f, kFileHeaderBytes + int64_t(ih.headersize))) return false;
    // A short read still succeeds; only a negative result is a failure.
    return file_read(f, table.data(), int64_t(table.size())) >= 0;
}

// Reads the stored rows bottom first; a short file leaves the rest zero.
template <typename Take>
void read_rows(File* f, int32_t w, int32_t h, int32_t bits, Take take) {
    std::vector<uint8_t> row(size_t(row_bytes(w, bits)));
    for (int32_t r = 0; r < h; ++r) {
        // Cleared first, so the unread part of a row cut short is 0 and not left over from the row
        // before.
        std::fill(row.begin(), row.end(), 0);
        const int64_t got = file_read(f, row.data(), int64_t(row.size()));
        // The first stored row is the bottom one: with h = 10, r = 0 gives y = 9. A partly read
        // row is still handed on before the loop stops.
        take(h - 1 - r, row.data());
        if (got < int64_t(row.size())) return;
    }
}

// Judges the header against the file before anything is allocated for the
// picture. A file cut short inside its rows is still read (the rest stays
// 0), but at least its first stored row must be there; a run-length picture
// may be far larger than its data, so only the size limit holds for it.
bool pixels_fit(File* f, const BMPFileHeader& fh, const BMPInfoHeader& ih, const std::string& path) {
    const std::string size = std::to_string(ih.width) + "*" + std::to_string(ih.height);
    // Multiplied in 64 bits, as two large 32-bit sizes would overflow. 8192 * 8192 equals the
    // limit and passes.
    if (int64_t(ih.width) * ih.height > kMaxImportPixels) {
        debug_info("Unsupported BMP dimensions " + size + " in " + path);
        return false;
    }
    if (ih.compression == BMP_RLE4) return true;
    // Negative when the stored offset lies past the end of the file, which the test below then
    // refuses too.
    const int64_t data = file_length(f) - int64_t(fh.pixeloffset);
    const int64_t row = row_bytes(ih.width, ih.bits);
    if (data < row) {
        debug_info(path + " is cut short: its " + size + " pixels need " + std::to_string(row) +
                   " bytes a row, and the file holds " + std::to_string(std::max<int64_t>(data, 0)));
        return false;
    }
    return true;
}

// The standard 4-bit run-length scheme, into a zeroed Frame.
void decode_rle4(File* f, Frame* out) {
    // Decodes from the current position, so the caller must have sought to the pixel data. It
    // takes the bytes up to the end of the file and does not rely on the image size in the header.
    std::vector<uint8_t> data;
    const int64_t here = file_tell(f), length = file_length(f);
    if (here < 0 || length <= here) return;
    data.resize(size_t(length - here));
    const int64_t got = file_read(f, data.data(), int64_t(data.size()));
    if (got <= 0) return;
    data.resize(size_t(got));
    size_t i = 0;
    int64_t x = 0, row = 0;  // row counts up from the bottom
    // Pixels outside the picture are dropped, but x still advances, so later codes keep their
    // place. Each write to the Frame goes through this bounds test.
    auto put = [&](int v) {
        const int64_t y = int64_t(out->h) - 1 - row;
        if (x >= 0 && x < out->w && y >= 0 && y < out->h) out->image[y * out->pitch + x] = uint8_t(v);
        ++x;
    };
    while (i < data.size()) {
        const uint8_t count = data[i++];
        if (i >= data.size()) break;
        const uint8_t value = data[i++];
        if (count > 0) {
            // The two half bytes of value alternate, high one first: count 5 with value 0x3A gives
            // 3, 10, 3, 10, 3.
            for (int k = 0; k < count; ++k) put(k % 2 ? value & 15 : value >> 4);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            // Both offset bytes must be there; if the data ends before the second, decoding stops.
            if (i + 1 >= data.size()) break;
            x += data[i];
            row += data[i + 1];
            i += 2;
        } else {  // an absolute run, padded to an even number of bytes
            const size_t bytes = (size_t(value) + 1) / 2;
            // The bound on data.size() ends a run that the file cuts off in the middle.
            for (int k = 0; k < value && i + size_t(k / 2) < data.size(); ++k) {
                const uint8_t b = data[i + size_t(k / 2)];
                put(k % 2 ? b & 15 : b >> 4);
            }
            // A run of 5 pixels takes 3 bytes and 1 of padding, so i moves by 4; a run of 7 takes
            // 4 bytes and no padding.
            i += bytes + bytes % 2;
        }
    }
}

}  // namespace

// The caller owns the returned file and must write the colour table (for 8 bits or fewer) and then
// the rows, in that order. A negative size is refused before the old file is removed.
File* bmp_write_header(const std::string& path, int32_t w, int32_t h, int32_t bits) {
    if (w < 0 || h < 0) {
        debug("bmp_write_header: bad size " + std::to_string(w) + "*" + std::to_string(h) + " for " + path);
        return nullptr;
    }
    remove_file(path);
    File* f = open_file(path, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE);
    if (!f) return nullptr;
    // Where the pixels start: 54 + 1024 = 1078 for 8 bits, 54 + 64 = 118 for 4 bits, 54 for 24
    // bits, which has no table.
    const uint32_t offset = kHeaderBytes + (bits <= 8 ? 4u << bits : 0u);
    // Uses the same padded row size as write_rows, so the sizes in the header match what is
    // written later.
    const uint32_t imagesize = uint32_t(int64_t(h) * row_bytes(w, bits));
    std::vector<uint8_t> head;
    put16(head, 0x4D42);
    put32(head, imagesize + offset);
    put32(head, 0);
    put32(head, offset);
    put32(head, kInfoHeaderBytes);
    put32(head, uint32_t(w));
    put32(head, uint32_t(h));
    put16(head, 1);
    put16(head, uint32_t(bits));
    put32(head, BMP_NO_COMPRESSION);
    put32(head, imagesize);
    put32(head, kResolution);
    put32(head, kResolution);
    // Zero colours used stands for a full table of 2^bits entries, which is what put_colour_table
    // writes.
    put32(head, 0);
    put32(head, 0);
    if (!write_all(f, head)) {
        debug("could not write " + path);
        close_file(f);
        return nullptr;
    }
    return f;
}

void bmp_write_8(const std::string& path, const Frame* frame, const MasterPalette& pal) {
    write_paletted("bmp_write_8", path, frame, pal, nullptr, 8, [&](int32_t y, uint8_t* row) {
        // Copies w bytes and not pitch bytes; the rest of the row buffer stays zero as padding.
        std::copy_n(frame_row(frame, y), frame->w, row);
    });
}

void bmp_write_4(const std::string& path, const Frame* frame, const MasterPalette& pal, const uint8_t* indices) {
    // Must be caught here, because put_colour_table takes null indices to mean the master colours
    // from 0 up.
    if (!indices) {
        debug("bmp_write_4 null ptr");
        return;
    }
    write_paletted("bmp_write_4", path, frame, pal, indices, 4, [&](int32_t y, uint8_t* row) {
        const uint8_t* src = frame_row(frame, y);
        // The even pixel goes into the high half: pixels 3 and 10 become 0x3A. Masking with 15
        // keeps a larger pixel value from spilling into its neighbour.
        for (int32_t x = 0; x < frame->w; ++x) row[x / 2] |= uint8_t((src[x] & 15) << (x % 2 ? 0 : 4));
    });
}

void bmp_write_24(const std::string& path, const ImageSurface& surface) {
    if (!surface.pixels || surface.format != SURFACE_32BIT) {
        debug("bmp_write_24: " + path + ": not a 32-bit surface");
        return;
    }
    File* f = bmp_write_header(path, surface.width, surface.height, 24);
    if (!f) return;
    const bool ok = write_rows(f, surface.width, surface.height, 24, [&](int32_t y, uint8_t* row) {
        const uint8_t* src = surface.pixels + int64_t(y) * surface.width * 4;
        // The surface already holds blue, green, red in file order, so three bytes are copied and
        // the fourth is skipped.
        for (int32_t x = 0; x < surface.width; ++x) std::copy_n(src + 4 * x, 3, row + 3 * x);
    });
    finish_write(f, ok, path);
}

void frame_export_bmp(const std::string& path, const ImageSurface& surface, const MasterPalette& pal) {
    if (surface.format == SURFACE_32BIT) {
        bmp_write_24(path, surface);
        return;
    }
    if (!surface.pixels) {
        debug("frame_export_bmp null ptr");
        return;
    }
    // The surface's rows seen as a Frame, without copying them.
    Frame view{};
    view.w = surface.width;
    view.h = surface.height;
    view.pitch = surface.width;
    // The cast only satisfies the type of Frame's image pointer: bmp_write_8 reads the pixels and
    // does not change them. The view must not outlive this call, since it borrows the surface's
    // memory.
    view.image = const_cast<uint8_t*>(surface.pixels);
    view.refcount = NOREFC;
    view.arraylen = 1;
    bmp_write_8(path, &view, pal);
}

// *file stays null unless the result is 0. Once the file has been opened, fh and ih are filled
// even if it is then refused, so bmp_check can pass on the header of an unsupported picture.
int open_bmp(const std::string& path, BMPFileHeader& fh, BMPInfoHeader& ih, File** file) {
    *file = nullptr;
    const std::string found = find_file_anycase(path);
    File* f = found.empty() ? nullptr : open_file(found, ACCESS_READ);
    if (!f) {
        debug_info("Couldn't open " + path);
        return -1;
    }
    // Zeroed because the fields are parsed before the length is tested; a file shorter than 54
    // bytes then yields zeros, not garbage.
    uint8_t head[kHeaderBytes] = {};
    const int64_t got = file_read(f, head, kHeaderBytes);
    // Refusals after the file is open go through here, so that it is closed and *file stays null.
    auto refuse = [&](const std::string& why, int result) {
        debug_info(why);
        close_file(f);
        return result;
    };
    fh = {uint16_t(get16(head)), get32(head + 2), get32(head + 6), get32(head + 10)};
    if (got < kHeaderBytes || fh.magic != 0x4D42) return refuse(path + " is not a valid BMP file", -1);
    const uint8_t* p = head + kFileHeaderBytes;
    ih = {get32(p),      int32_t(get32(p + 4)),  int32_t(get32(p + 8)),  uint16_t(get16(p + 12)),
          uint16_t(get16(p + 14)), get32(p + 16), get32(p + 20), int32_t(get32(p + 24)),
          int32_t(get32(p + 28)), get32(p + 32), get32(p + 36)};
    if (ih.headersize < uint32_t(kInfoHeaderBytes))
        return refuse("Unsupported DIB header size " + std::to_string(ih.headersize) + " in " + path, -2);
    if (ih.bits != 1 && ih.bits != 4 && ih.bits != 8 && ih.bits != 24)
        return refuse("Unsupported bitdepth " + std::to_string(ih.bits) + " in " + path, -2);
    if (ih.compression != BMP_NO_COMPRESSION && ih.compression != BMP_RLE4)
        return refuse("Unsupported compression scheme " + std::to_string(ih.compression) + " in " + path, -2);
    // Top-down files (negative height) are not read.
    if (ih.width <= 0 || ih.height <= 0)
        return refuse("Unsupported BMP dimensions " + std::to_string(ih.width) + "*" + std::to_string(ih.height) +
                          " in " + path,
                      -2);
    *file = f;
    return 0;
}

// Turns the results of open_bmp round: 0 becomes 2, -2 becomes 1 and -1 becomes 0.
int bmp_check(const std::string& path, BMPInfoHeader& ih) {
    BMPFileHeader fh;
    File* f = nullptr;
    const int result = open_bmp(path, fh, ih, &f);
    close_file(f);
    return result == 0 ? 2 : result == -2 ? 1 : 0;
}

namespace {

// Opens a picture for one of the importers, which takes 24-bit pictures
// (truecolour) or the paletted ones; null, after logging, for anything else.
File* open_for_import(const std::string& path, BMPFileHeader& fh, BMPInfoHeader& ih, bool truecolour,
                      const char* routine) {
    File* f = nullptr;
    if (open_bmp(path, fh, ih, &f) != 0) return nullptr;
    // The depth must match the importer: 24 bits for frame_import_bmp24, less for
    // frame_import_bmp_raw. A caller can learn it beforehand from bmp_check.
    if ((ih.bits == 24) != truecolour) {
        debug(std::string(routine) + " should not have been called!");
        close_file(f);
        return nullptr;
    }
    if (!pixels_fit(f, fh, ih, path)) {
        close_file(f);
        return nullptr;
    }
    return f;
}

}  // namespace

Frame* frame_import_bmp24(const std::string& path, const MasterPalette& pal) {
    BMPFileHeader fh;
    BMPInfoHeader ih;
    File* f = open_for_import(path, fh, ih, true, "frame_import_bmp24");
    if (!f) return nullptr;
    Frame* out = frame_new(ih.width, ih.height, 1, true, false);
    // If the seek fails, the new Frame is still returned, without any rows read into it.
    if (out && file_seek(f, fh.pixeloffset)) {
        // Pictures repeat colours: remember the last match.
        int32_t last_rgb = -1, last_index = 0;
        read_rows(f, ih.width, ih.height, 24, [&](int32_t y, const uint8_t* row) {
            uint8_t* dst = out->image + int64_t(y) * out->pitch;
            for (int32_t x = 0; x < ih.width; ++x) {
                const uint8_t* px = row + 3 * x;
                const int32_t rgb = px[2] << 16 | px[1] << 8 | px[0];
                // rgb lies in 0..0xFFFFFF, so the initial -1 matches nothing and the first pixel
                // is always looked up. The memory carries over from row to row.
                if (rgb != last_rgb) {
                    last_rgb = rgb;
                    // The file stores blue, green, red, hence the reversed order of px.
                    last_index = nearest_color(pal, px[2], px[1], px[0], 0);
                }
                dst[x] = uint8_t(last_index);
            }
        });
    }
    close_file(f);
    return out;
}

// Keeps the stored pixel values as they are; the file's own colour table is not consulted, and
// remap_bmp_palette can supply the matching master colours.
Frame* frame_import_bmp_raw(const std::string& path) {
    BMPFileHeader fh;
    BMPInfoHeader ih;
    File* f = open_for_import(path, fh, ih, false, "frame_import_bmp_raw");
    if (!f) return nullptr;
    Frame* out = frame_new(ih.width, ih.height, 1, true, false);
    if (out && file_seek(f, fh.pixeloffset)) {
        if (ih.bits == 4 && ih.compression == BMP_RLE4) {
            decode_rle4(f, out);
        } else {
            const int32_t bits = ih.bits;
            read_rows(f, ih.width, ih.height, bits, [&](int32_t y, const uint8_t* row) {
                uint8_t* dst = out->image + int64_t(y) * out->pitch;
                // Packed pixels start at the high end of a byte: at 4 bits 0x3A gives 3 then 10,
                // at 1 bit 0xA0 gives 1, 0, 1 and five zeros.
                for (int32_t x = 0; x < ih.width; ++x) {
                    if (bits == 8)
                        dst[x] = row[x];
                    else if (bits == 4)
                        dst[x] = x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
                    else
                        dst[x] = (row[x / 8] >> (7 - x % 8)) & 1;
                }
            });
        }
    }
    close_file(f);
    return out;
}

void bitmap2pal(const std::string& path, MasterPalette& pal) {
    BMPFileHeader fh;
    BMPInfoHeader ih;
    File* f = nullptr;
    if (open_bmp(path, fh, ih, &f) != 0) return;
    if (ih.bits != 24 || ih.width != 16 || ih.height != 16) {
        debug("bitmap2pal should not have been called!");
        close_file(f);
        return;
    }
    // If the file ends early, the colours of rows that were not reached keep their old values in
    // pal.
    if (file_seek(f, fh.pixeloffset))
        read_rows(f, 16, 16, 24, [&](int32_t y, const uint8_t* row) {
            // The last stored row is the top of the picture and fills pal[0..15].
            for (int32_t x = 0; x < 16; ++x) pal[size_t(16 * y + x)] = {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
        });
    close_file(f);
}

// Changes only the first 2^bits entries of pal, and none when it returns 0.
int loadbmppal(const std::string& path, MasterPalette& pal) {
    BMPFileHeader fh;
    BMPInfoHeader ih;
    File* f = nullptr;
    if (open_bmp(path, fh, ih, &f) != 0) return 0;
    if (ih.bits > 8) {
        debug("loadbmppal shouldn't have been called!");
        close_file(f);
        return 0;
    }
    std::vector<uint8_t> table;
    const bool ok = read_colour_table(f, ih, table);
    close_file(f);
    if (!ok) return 0;
    for (size_t i = 0; i < table.size() / 4; ++i) pal[i] = {table[4 * i], table[4 * i + 1], table[4 * i + 2], 0};
    return ih.bits;
}

void remap_bmp_palette(const std::string& path, const MasterPalette& pal, IntArray& out, int32_t start) {
    MasterPalette table{};
    const int bits = loadbmppal(path, table);
    if (bits == 0) return;
    // Sixteen one-byte indices packed in pairs make 8 elements, for 1-bit files as well.
    const int32_t elements = bits == 8 ? 256 : 8;
    // Checked for the whole range before anything is written, in 64 bits so that a start near the
    // top of the int32 range cannot wrap round.
    if (start < out.lbound() || int64_t(start) + elements - 1 > out.ubound()) {
        debug("remap_bmp_palette: the array has no room for " + std::to_string(elements) + " elements from " +
              std::to_string(start));
        return;
    }
    auto nearest = [&](int i) { return nearest_color(pal, table[size_t(i)].r, table[size_t(i)].g, table[size_t(i)].b, 0); };
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) out[start + i] = nearest(i);
        return;
    }
    const int entries = 1 << bits;
    for (int i = 0; i < 8; ++i) {
        // A 1-bit file has 2 entries, so only element 0 gets looked-up colours and the other seven
        // are 0.
        const int lo = 2 * i < entries ? nearest(2 * i) : 0;
        const int hi = 2 * i + 1 < entries ? nearest(2 * i + 1) : 0;
        // With lo = 5 and hi = 12 the element is 5 + 12 * 256 = 3077.
        out[start + i] = lo | hi << 8;
    }
}

int32_t nearest_color(const MasterPalette& pal, int32_t red, int32_t green, int32_t blue, int32_t first) {
    if (first < 0) first = 0;
    // Gives a valid index even if first is above 255, where the loop does not run and 255 is
    // returned.
    int32_t best = first > 255 ? 255 : first;
    int64_t best_distance = INT64_MAX;
    for (int32_t i = first; i <= 255; ++i) {
        // Plain squared distance, the three channels weighing the same; 64 bits leave room for
        // colour arguments outside 0..255.
        const int64_t dr = red - pal[size_t(i)].r, dg = green - pal[size_t(i)].g, db = blue - pal[size_t(i)].b;
        const int64_t d = dr * dr + dg * dg + db * db;
        // Strictly smaller, so of two equally near colours the lower index wins.
        if (d < best_distance) {
            best_distance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

// With first at or below index this finds index itself or an earlier entry of the same colour;
// with first above index it finds a substitute among the later entries.
int32_t nearest_palette_color(const MasterPalette& pal, int32_t index, int32_t first) {
    if (index < 0 || index > 255) {
        debug("nearest_palette_color: invalid index " + std::to_string(index));
        return 0;
    }
    const RGBcolor& c = pal[size_t(index)];
    return nearest_color(pal, c.r, c.g, c.b, first);
}
