// slicedetails.h - the slice detail editor: one slice's properties as rows
// of a list, each edited in place with the keys its kind and flags give it
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"

struct MenuState;
struct Slice;
struct SliceEditState;

enum SliceDetailKind : int32_t {
    kDetailCaption = 0,
    kDetailInteger = 1,
    kDetailText = 2,
    kDetailTruth = 3,
};

// What a change of the row means besides its value.
enum SliceDetailFlags : int32_t {
    kDetailSliceType = 1,     // Left/Right and the type list change the slice's type
    kDetailPosition = 2,      // Enter moves X and Y with the arrows
    kDetailSize = 4,          // Enter moves Width and Height with the arrows
    kDetailColour = 8,        // Enter opens the colour browser
    kDetailSprite = 16,       // the sprite is loaded again and kept within its set
    kDetailRectColours = 32,  // the rectangle leaves its box style
    kDetailRectStyle = 64,    // the style's colours are applied again
    kDetailLookup = 128,      // Enter opens the lookup-code names
};

struct SliceDetailRow {
    int32_t* value = nullptr;    // an integer or truth-value field of the slice or its data
    std::string* text = nullptr;  // the text of a text row
    int32_t kind = kDetailCaption;
    int32_t low = 0, high = 0;
    int32_t flags = 0;
    std::string helpkey;  // help file "sliceedit_" + this
};

void add_slice_detail_row(std::vector<SliceDetailRow>& rows, const std::string& helpkey, int32_t kind,
                          int32_t* value, int32_t low, int32_t high, int32_t flags);
void add_slice_detail_caption(std::vector<SliceDetailRow>& rows, const std::string& helpkey, int32_t flags);
void add_slice_detail_action(std::vector<SliceDetailRow>& rows, const std::string& helpkey, int32_t* value,
                             int32_t flags);
void add_slice_detail_text(std::vector<SliceDetailRow>& rows, const std::string& helpkey, std::string* text);

// The rows of the slice and their captions (label and shown value); then
// the cursor and the top row are kept within them.
void build_slice_detail_menu(MenuState& state, StrArray& captions, Slice* sl, std::vector<SliceDetailRow>& rows,
                             const std::vector<std::string>& names);
// The keys of the row under the cursor; a change asks the state for a rebuild.
void slice_edit_detail_row(MenuState& state, Slice* sl, Slice* root, std::vector<SliceDetailRow>& rows,
                           std::vector<std::string>& names);
// The detail screen of one slice, over the tree with the slice highlighted;
// nothing for a null slice. F4 hides the rows as it hides the editor's list.
void slice_editor_details(Slice* sl, SliceEditState& ses, Slice* root, std::vector<std::string>& names);
