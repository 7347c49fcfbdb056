// bmpfiles.h - Windows bitmap files: writing pages and Frames (4-, 8- and
// 24-bit), reading them (1-, 4- and 8-bit raw, 4-bit run-length, 24-bit
// remapped to the master palette), palettes from pictures, and the search
// for the nearest master colour
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"
#include "presentation/masterpalettes.h"

struct File;
struct Frame;

struct BMPFileHeader {
    uint16_t magic;       // "BM"
    uint32_t filesize;
    uint32_t reserved;
    uint32_t pixeloffset;
};

// The first 40 bytes of the info header (longer headers are accepted).
struct BMPInfoHeader {
    uint32_t headersize;
    int32_t width;
    int32_t height;       // positive: the bottom row comes first
    uint16_t planes;
    uint16_t bits;
    uint32_t compression; // 0 none, 2 4-bit run-length
    uint32_t imagesize;
    int32_t xresolution;
    int32_t yresolution;
    uint32_t coloursused;
    uint32_t importantcolours;
};

constexpr uint32_t BMP_NO_COMPRESSION = 0;
constexpr uint32_t BMP_RLE4 = 2;

// What bmp_write_24 and frame_export_bmp take: format 1 is 32-bit colour
// (blue, green, red, unused; rows of width * 4 bytes), any other 8-bit
// indices (rows of width bytes).
struct ImageSurface {
    int32_t width;
    int32_t height;
    int32_t format;
    const uint8_t* pixels;
};
constexpr int32_t SURFACE_32BIT = 1;

// Replaces any file at path and writes both headers; the open file, or
// null when path cannot be written.
File* bmp_write_header(const std::string& path, int32_t w, int32_t h, int32_t bits);
void bmp_write_8(const std::string& path, const Frame* f, const MasterPalette& pal);
void bmp_write_24(const std::string& path, const ImageSurface& surface);
// Pixels 0-15; the colour table holds the master colours of indices[0..15].
void bmp_write_4(const std::string& path, const Frame* f, const MasterPalette& pal, const uint8_t* indices);
// 24-bit for a 32-bit surface, else 8-bit with pal.
void frame_export_bmp(const std::string& path, const ImageSurface& surface, const MasterPalette& pal);

// 0 with *file open after the headers; -1 when the file cannot be opened or
// is no BMP, -2 when it is a BMP of a form not read here (logged as information).
int open_bmp(const std::string& path, BMPFileHeader& fh, BMPInfoHeader& ih, File** file);
// 0 no BMP or unreadable, 1 unsupported BMP, 2 usable BMP.
int bmp_check(const std::string& path, BMPInfoHeader& ih);

// A new Frame of the picture; null (logged) for a file they do not read. A
// header is judged before anything is allocated: more than 8192 * 8192
// pixels, or a first row the file cannot hold, is refused. Rows missing
// from a file cut short later on stay 0.
Frame* frame_import_bmp24(const std::string& path, const MasterPalette& pal);
Frame* frame_import_bmp_raw(const std::string& path);
// Master colour 16r + c from row r (from the top), column c of a 16 x 16 24-bit picture.
void bitmap2pal(const std::string& path, MasterPalette& pal);
// The colour table of a paletted file; its bits per pixel, 0 when unusable.
int loadbmppal(const std::string& path, MasterPalette& pal);
// The nearest master colour of each colour-table entry: 256 elements from
// start for 8-bit files; 16 bytes two per element (low byte first) for 1-
// and 4-bit files.
void remap_bmp_palette(const std::string& path, const MasterPalette& pal, IntArray& out, int32_t start);

// The index first..255 nearest to the colour (earliest on ties).
int32_t nearest_color(const MasterPalette& pal, int32_t red, int32_t green, int32_t blue, int32_t first = 0);
int32_t nearest_palette_color(const MasterPalette& pal, int32_t index, int32_t first = 0);
