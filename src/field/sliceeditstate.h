// sliceeditstate.h - what one open slice editor keeps, and one entry of its
// list of slices
#pragma once
#include <cstdint>
#include <string>

struct Slice;

// Keys the slice editor's screens read that have no name of their own.
constexpr int kSliceEditKeyF = 33;
constexpr int kSliceEditKeyF2 = 60;
constexpr int kSliceEditKeyF4 = 62;

struct SliceEditState {
    int32_t collection_number = 0;  // 0..32767: names the collection file
    int32_t collection_group = 0;   // nothing sets it: always 0
    bool collection_mode = false;
    // List entries above the first slice besides "Previous Menu": the
    // collection entry in collection mode.
    int32_t special_entries = 0;
    // The root's placement when the editor opened, given back on leaving.
    int32_t saved_x = 0, saved_y = 0, saved_w = 0, saved_h = 0;
    // A Container owned by this editor whose children are the copied slices.
    Slice* clipboard = nullptr;
    bool hide_list = false;  // F4: the tree without the list (or the rows)
    // The collection whose file was there but could not be read: while its
    // tree stays empty, leaving it does not delete that file.
    int32_t unreadable_collection = -1;
};

struct SliceEditMenuItem {
    std::string caption;
    Slice* handle = nullptr;  // null for "Previous Menu" and the collection entry
};
