// pixels.h - building and reading small Frames in tests
#pragma once
#include <string>
#include <vector>

#include "presentation/frame.h"

// Rows of digits or letters: '0'..'9' are colours 0..9, '.' is 0.
inline void set_pixels(Frame* f, const std::vector<std::string>& rows, bool into_mask = false) {
    // The frame must be at least as large as the rows, since nothing is clipped here. Pixels
    // beyond a shorter row keep their old values.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            char ch = rows[y][x];
            // Other characters count on from '0' too: 'A' becomes 17.
            uint8_t v = ch == '.' ? 0 : static_cast<uint8_t>(ch - '0');
            (into_mask ? f->mask : f->image)[y * f->pitch + x] = v;
        }
}

inline Frame* frame_of(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none may be longer than
    // the first.
    Frame* f = frame_new(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), 1, true);
    set_pixels(f, rows);
    return f;
}

// The image (or mask) as rows of characters, 0 shown as '.'.
inline std::vector<std::string> pixels_of(const Frame* f, bool mask = false) {
    std::vector<std::string> rows;
    for (int y = 0; y < f->h; ++y) {
        std::string row;
        for (int x = 0; x < f->w; ++x) {
            uint8_t v = (mask ? f->mask : f->image)[y * f->pitch + x];
            // Colours from 10 up all read back as '#', so a 17 set through 'A' does not return as
            // 'A'.
            row += v == 0 ? '.' : v < 10 ? static_cast<char>('0' + v) : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

inline int count_colour(const Frame* f, int colour) {
    int n = 0;
    // Going by w rather than pitch leaves any row padding out of the count.
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) n += f->image[y * f->pitch + x] == colour;
    return n;
}
