// plotslicehandles.cpp
#include "scripts/plotslicehandles.h"

#include <cmath>
#include <string>

#include "foundation/gamestate.h"
#include "presentation/spritecache.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "ui/gameslices.h"
#include "ui/rectslices.h"
#include "ui/slicehandles.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

namespace {

// Turns slices into the numbers scripts hold and back again, through the shared table plotslices.
// The link runs both ways: the table entry points at the slice and the slice's TableSlot holds the
// entry's index, with 0 for no handle, so create_plotslice_handle writes both together. The check
// functions build on valid_plotslice, which must pass before the entry is followed, and then test
// the slice's type and, for some types, its data. Sprite commands also have their record number
// checked before a slice is made or changed.
constexpr int32_t kLastScriptSpriteType = 9;  // backdrops

std::string num(int64_t n) { return std::to_string(n); }

// The current command's name, for messages.
std::string cmd() { return command_name(current_command_id()); }

// Handle 0 fails here, because the table starts at 1. A negative or too large number from a script
// is stopped before it can index the table.
bool handle_in_table(int32_t handle) { return handle >= plotslices.lbound() && handle <= plotslices.ubound(); }

// The count is read from gen at the type's countword and shifted by countadjust. An unknown type,
// or a countword outside gen, gives -1; valid_sprite_record then checks against 0..-1, an empty
// range, and refuses any record.
int32_t highest_sprite_record(int32_t spritetype) {
    if (spritetype < 0 || spritetype > kLastScriptSpriteType) return -1;
    const SpriteTypeInfo& t = sprite_types[spritetype];
    if (t.countword < 0 || t.countword > gen.ubound()) return -1;
    return gen[t.countword] + t.countadjust;
}

bool valid_sprite_record(int32_t spritetype, int32_t record) {
    return check_range_arg(record, 0, highest_sprite_record(spritetype), "sprite record number", "", true, 4);
}

}  // namespace

void init_plotslices() {
    // The entries are set to null one by one because null is what marks an entry as free to
    // create_plotslice_handle.
    plotslices.redim(1, kInitialPlotSlices);
    for (int32_t i = 1; i <= kInitialPlotSlices; ++i) plotslices[i] = nullptr;
}

int32_t create_plotslice_handle(Slice* sl) {
    if (!sl) {
        scripterr("create_plotslice_handle null ptr", 7);
        return 0;
    }
    if (sl->TableSlot != 0) {
        // TableSlot is range-checked before it is followed, since a bad value may lie outside the
        // table. The message gives the serial of the slice found in that entry, or 0 when there is
        // none, which shows whether two slices claim one handle.
        const Slice* holder = handle_in_table(sl->TableSlot) ? plotslices[sl->TableSlot] : nullptr;
        scripterr("Error: " + SliceTypeName(sl) + " " + num(sl->Serial) + " references plotslices(" +
                      num(sl->TableSlot) + ") which has " + num(holder ? holder->Serial : 0),
                  7);
        return 0;
    }
    // The lowest free entry wins, so the number of a deleted slice is soon given out again.
    for (int32_t i = plotslices.lbound(); i <= plotslices.ubound(); ++i) {
        if (plotslices[i]) continue;
        plotslices[i] = sl;
        sl->TableSlot = i;
        return i;
    }
    const int32_t top = plotslices.ubound();
    // A full table of 64 grows to 64 * 1.5 + 32 = 128 entries, and the slice takes 65, the first
    // of the new ones. Handles already given out keep their numbers.
    plotslices.resize_upper(int32_t(std::nearbyint(top * 1.5 + 32)));
    plotslices[top + 1] = sl;
    sl->TableSlot = top + 1;
    return top + 1;
}

int32_t get_plotslice_handle(Slice* sl) {
    if (!sl) return 0;
    // Asking twice for the same slice gives the same number. The test also keeps a slice that has
    // a handle away from create_plotslice_handle, which would report it as an error.
    return sl->TableSlot != 0 ? sl->TableSlot : create_plotslice_handle(sl);
}

Slice* plotslice(int32_t handle) { return handle_in_table(handle) ? plotslices[handle] : nullptr; }

bool valid_plotslice(int32_t handle, int level) {
    if (!handle_in_table(handle)) {
        scripterr(cmd() + ": invalid slice handle " + num(handle), level);
        return false;
    }
    if (!plotslices[handle]) {
        scripterr(cmd() + ": slice handle " + num(handle) + " has already been deleted", level);
        return false;
    }
    return true;
}

Slice* valid_plotslice_ptr(int32_t handle, int level) {
    return valid_plotslice(handle, level) ? plotslices[handle] : nullptr;
}

bool valid_spriteslice_dat(Slice* sl) {
    if (!sl) {
        scripterr("null slice ptr in valid_spriteslice_dat", 7);
        return false;
    }
    if (sl->SliceData) return true;
    // Just the slice is passed in, so the message takes the handle from the command's first
    // argument.
    scripterr(SliceTypeName(sl) + " handle " + num(script_args[0]) + " has null dat pointer", 7);
    return false;
}

bool valid_plotsprite(int32_t handle) {
    if (!valid_plotslice(handle, 5)) return false;
    Slice* sl = plotslices[handle];
    if (sl->SliceType != slSprite) {
        scripterr(cmd() + ": slice handle " + num(handle) + " is not a sprite", 5);
        return false;
    }
    return valid_spriteslice_dat(sl);
}

bool valid_plotrect(int32_t handle) {
    if (!valid_plotslice(handle, 5)) return false;
    if (plotslices[handle]->SliceType == slRectangle) return true;
    scripterr(cmd() + ": slice handle " + num(handle) + " is not a rect", 5);
    return false;
}

bool valid_plottextslice(int32_t handle) {
    if (!valid_plotslice(handle, 5)) return false;
    const Slice* sl = plotslices[handle];
    if (sl->SliceType != slText) {
        scripterr(cmd() + ": slice handle " + num(handle) + " is not text", 5);
        return false;
    }
    if (sl->SliceData) return true;
    scripterr(cmd() + ": text slice handle " + num(handle) + " has null data", 7);
    return false;
}

bool valid_plotgridslice(int32_t handle) {
    if (!valid_plotslice(handle, 5)) return false;
    if (plotslices[handle]->SliceType == slGrid) return true;
    scripterr(cmd() + ": slice handle " + num(handle) + " is not a grid", 5);
    return false;
}

bool valid_resizeable_slice(int32_t handle, bool ignore_fill) {
    if (!valid_plotslice(handle, 5)) return false;
    const Slice* sl = plotslices[handle];
    switch (sl->SliceType) {
    case slContainer:
    case slRectangle:
    case slGrid:
    case slEllipse:
        // Filling the parent matters for these four types alone; the text case below depends on
        // wrap and ignores both Fill and ignore_fill.
        if (ignore_fill || !sl->Fill) return true;
        scripterr(cmd() + ": slice handle " + num(handle) + " cannot be resized while filling parent", 5);
        return false;
    case slText: {
        const auto* dat = static_cast<const TextSliceData*>(sl->SliceData);
        if (!dat) {
            scripterr("sanity check fail, text slice " + num(handle) + " has null data", 7);
            return false;
        }
        if (dat->wrap) return true;
        scripterr(cmd() + ": text slice handle " + num(handle) + " cannot be resized unless wrap is enabled", 5);
        return false;
    }
    default:
        scripterr(cmd() + ": slice handle " + num(handle) + " is not resizeable", 5);
        return false;
    }
}

int32_t load_sprite_plotslice(int32_t spritetype, int32_t record, int32_t pal) {
    // The record is checked first, so a refused one leaves no slice behind under the script layer.
    if (!valid_sprite_record(spritetype, record)) return 0;
    Slice* sl = NewSliceByType(slSprite, SliceTable.ScriptLayer);
    if (!sl) return 0;
    ChangeSpriteSlice(sl, spritetype, record, pal);
    return create_plotslice_handle(sl);
}

bool replace_sprite_plotslice(int32_t handle, int32_t spritetype, int32_t record, int32_t pal) {
    // Both checks come before the change, so a refused call leaves the sprite as it was. The new
    // type may differ from the old one, and the record is checked against the new type.
    if (!valid_plotsprite(handle) || !valid_sprite_record(spritetype, record)) return false;
    ChangeSpriteSlice(plotslices[handle], spritetype, record, pal);
    return true;
}

void change_plotrect(int32_t handle, int32_t style, int32_t bgcol, int32_t fgcol, int32_t border, int32_t translucent) {
    if (!valid_plotslice(handle, 5)) return;
    Slice* sl = plotslices[handle];
    // Tested here rather than through valid_plotrect, so that the message names the type of slice
    // found instead of the handle.
    if (sl->SliceType != slRectangle) {
        scripterr(cmd() + ": " + SliceTypeName(sl) + " is not a rect", 5);
        return;
    }
    ChangeRectangleSlice(sl, style, bgcol, fgcol, border, translucent);
}
