// slicefile.cpp - slice collections from tree documents: loaded under a
// slice, drawn on a video page, saved again and deleted. Input: the document.
#include <cstdlib>

#include "foundation/boundedarray.h"
#include "presentation/fonts.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "ui/ellipseslices.h"
#include "ui/gridslices.h"
#include "ui/rectslices.h"
#include "ui/slicefiles.h"
#include "ui/slicelayout.h"
#include "ui/slicemotion.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"
#include "support/fuzzharness.h"

namespace {

void release_drawing() {
    for (size_t i = 0; i < vpages.size(); ++i)
        if (vpages[i]) freepage(static_cast<int32_t>(i));
    release_font_slots();
}

// The pages and fonts a drawn slice needs, made once and let go at the end
// (before the page table itself goes).
void prepare_drawing() {
    static bool done = false;
    if (done) return;
    done = true;
    init_video_state();
    std::atexit(release_drawing);
    IntArray font;
    get_default_font(font);
    setfonts_from_legacy(font);
}

}  // namespace

FUZZ_TARGET(data, size) {
    prepare_drawing();
    const std::string path = fuzz_write_file(fuzz_scratch_folder() + "tree.slice",
                                             std::string_view(reinterpret_cast<const char*>(data), size));
    Slice* root = NewSliceByType(slContainer);
    root->Width = 320;
    root->Height = 200;
    SliceLoadFromFile(root, path);
    DrawSlice(root, 0);
    SliceSaveToFile(root, fuzz_scratch_folder() + "again.slice");
    DeleteSlice(&root);
    sprite_empty_cache();
}

FUZZ_SEEDS(seeds) {
    prepare_drawing();
    // A tree of every type a file keeps, saved by the slice writer.
    Slice* top = NewSliceByType(slContainer);
    top->X = 3;
    top->Lookup = 77;
    top->AutoSort = 1;
    top->Clip = -1;
    Slice* rect = NewSliceByType(slRectangle, top);
    ChangeRectangleSlice(rect, -2, 5, 6, 3, 1, 33);
    rect->Width = 40;
    Slice* text = NewSliceByType(slText, rect);
    ChangeTextSlice(text, "two\nlines \xe9", 7, 1, 1, 2);
    Slice* sprite = NewSliceByType(slSprite, top);
    ChangeSpriteSlice(sprite, 4, 3, 2, 5, 1, 0, 0);
    Slice* grid = NewSliceByType(slGrid, top);
    ChangeGridSlice(grid, 3, 4);
    Slice* ellipse = NewSliceByType(slEllipse, grid);
    ChangeEllipseSlice(ellipse, 9, 10);
    NewSliceByType(slMap, grid);
    SetSliceTarg(NewSliceByType(slContainer, top), -40, 50, 9);
    const std::string path = fuzz_scratch_folder() + "seed.slice";
    SliceSaveToFile(top, path);
    DeleteSlice(&top);
    seeds.add("every_type", fuzz_read_file(path));
    Slice* plain = NewSliceByType(slRectangle);
    plain->Width = 100;
    plain->Height = 50;
    SliceSaveToFile(plain, path);
    DeleteSlice(&plain);
    seeds.add("rectangle", fuzz_read_file(path));
    fuzz_reset();
}
