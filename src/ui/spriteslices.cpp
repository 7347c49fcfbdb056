// spriteslices.cpp
#include "ui/spriteslices.h"

#include <string>

#include "foundation/debuglog.h"
#include "foundation/messagescreens.h"
#include "foundation/services.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/spritecache.h"
#include "ui/slicefiles.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

// Keeps a slice's description of its picture in SliceData and turns it into pixels only when
// drawn. Creating, loading, cloning or changing a slice clears the loaded flag where the images
// must be fetched anew, and draw_sprite then fetches image and palette before it paints.
// SetSpriteToFrame goes the other way: it supplies a ready Frame and marks it loaded, so no fetch
// happens. The images held in the record belong to the slice and are released when replaced or
// disposed of.
SpriteSliceData* data_of(Slice* sl) { return static_cast<SpriteSliceData*>(sl->SliceData); }

bool valid_type(int32_t type) { return type >= kFirstSliceSpriteType && type <= kFrameSpriteType; }

// The entry of a type that valid_type accepts.
const SpriteTypeInfo& type_info(int32_t type) {
    // The table is filled on first need, recognised by bounds that do not yet cover every type
    // accepted by valid_type.
    if (sprite_types.lbound() > kFirstSliceSpriteType || sprite_types.ubound() < kFrameSpriteType)
        init_sprite_types();
    return sprite_types[type];
}

// Leaves the loaded flag alone, so a caller that goes on using the record must set it.
void release_images(SpriteSliceData* dat) {
    frame_unload(&dat->img);
    palette16_unload(&dat->pal16);
}

// Loading is left to this point so that several changes between two drawings cost one load.
void draw_sprite(Slice* sl, int32_t page) {
    SpriteSliceData* dat = data_of(sl);
    // A type read from a file that is none of ours was logged when it was read.
    if (!dat || !valid_type(dat->spritetype)) return;
    const SpriteTypeInfo& info = type_info(dat->spritetype);
    if (!dat->loaded) {
        // A Frame sprite has no file to load from: its clone shows nothing.
        if (dat->spritetype == kFrameSpriteType) {
            release_images(dat);
        } else {
            // The current pointers go in through the holder and both come back out, because the
            // load may replace either one.
            SpriteAndPal holder{dat->img, dat->pal16};
            load_sprite_and_pal(holder, dat->spritetype, dat->record, dat->pal);
            dat->img = holder.sprite;
            dat->pal16 = holder.pal;
        }
        // Every load puts the size back to the type's, so a Width or Height assigned before it is
        // lost.
        sl->Width = info.width;
        sl->Height = info.height;
        // Set even when no image came back: a missing sprite is then reported at each drawing but
        // not loaded again until a change clears the flag.
        dat->loaded = -1;
    }
    if (!dat->img) {
        report_script_or_debug("null sprite ptr for slice " + slice_address_text(sl), 7);
        return;
    }
    // The array may hold fewer frames than the type has (a short sprite file).
    if (dat->frame < 0 || dat->frame >= info.frames || dat->frame >= dat->img->arraylen) {
        report_script_or_debug("out of range frame " + std::to_string(dat->frame) + " for slice " +
                                   slice_address_text(sl),
                               7);
        // Stored, not just used for this drawing, so the report is not repeated every frame. With
        // an arraylen of 4, frame 5 is reported once and becomes 0.
        dat->frame = 0;
    }
    const Frame* f = &dat->img[dat->frame];
    // The set is shared through the sprite cache: a mirrored frame is a copy.
    Frame* copy = nullptr;
    if (dat->fliph) {
        copy = frame_duplicate(f);
        if (copy) frame_flip_horiz(copy);
    }
    // Both flips work on the same copy. If no copy could be made, the frame is drawn unmirrored.
    if (dat->flipv) {
        if (!copy) copy = frame_duplicate(f);
        if (copy) frame_flip_vert(copy);
    }
    frame_draw(copy ? copy : f, dat->pal16, sl->ScreenX, sl->ScreenY, 1, dat->trans != 0, page);
    frame_unload(&copy);
}

void dispose_sprite(Slice* sl) {
    SpriteSliceData* dat = data_of(sl);
    if (dat) release_images(dat);
    delete dat;
    sl->SliceData = nullptr;
}

void save_sprite(Slice* sl, ReloadNode* node) {
    const SpriteSliceData* dat = data_of(sl);
    if (!dat) return;
    // Tested before the first SaveProp, so a refused sprite writes no properties at all.
    if (dat->spritetype == kFrameSpriteType) {
        show_error_screen("SaveSpriteSlice: tried to save Frame sprite", false);
        return;
    }
    SaveProp(node, "sprtype", dat->spritetype);
    SaveProp(node, "rec", dat->record);
    // An unpaletted sprite gets no "pal" property, and load_sprite reads its absence as -1.
    if (dat->paletted) SaveProp(node, "pal", dat->pal);
    SaveProp(node, "frame", dat->frame);
    SaveProp(node, "fliph", dat->fliph);
    SaveProp(node, "flipv", dat->flipv);
    SaveProp(node, "trans", dat->trans);
}

void load_sprite(Slice* sl, ReloadNode* node) {
    SpriteSliceData* dat = data_of(sl);
    if (!dat) return;
    dat->spritetype = LoadProp(node, "sprtype", 0);
    // Kept as read, so that saving the tree again loses nothing.
    if (!valid_type(dat->spritetype))
        debug("LoadSpriteSlice: sprite type " + std::to_string(dat->spritetype) +
              " is invalid; the sprite is not drawn");
    dat->record = LoadProp(node, "rec", 0);
    dat->pal = LoadProp(node, "pal", -1);
    dat->frame = LoadProp(node, "frame", 0);
    dat->fliph = LoadProp(node, "fliph", 0);
    dat->flipv = LoadProp(node, "flipv", 0);
    dat->trans = LoadProp(node, "trans", 1);
    // Not stored in the file but worked out again from the type, as ChangeSpriteSlice does.
    dat->paletted = slice_bool(dat->spritetype != kBackdropSpriteType);
    dat->loaded = 0;
}

}  // namespace

Slice* NewSpriteSlice(Slice* parent, const SpriteSliceData& init) {
    auto* dat = new SpriteSliceData(init);
    // These three override whatever init holds, so a caller wanting other values must set them
    // after creation.
    dat->pal = -1;
    dat->trans = -1;
    dat->paletted = -1;
    // The images are loaded for this slice; the initial record's are not its own.
    dat->loaded = 0;
    dat->img = nullptr;
    dat->pal16 = nullptr;
    // Save and load have the same signature, so swapping them here would compile without
    // complaint.
    return new_typed_slice(parent, slSprite, dat, {draw_sprite, dispose_sprite, CloneSpriteSlice, save_sprite, load_sprite});
}

SpriteSliceData* GetSpriteSliceData(Slice* sl) {
    return static_cast<SpriteSliceData*>(typed_slice_data(sl, slSprite, "GetSpriteSliceData"));
}

// Values below an argument's range mean "leave as is". For type, record and frame that is -1, but
// for pal, fliph, flipv and trans -1 is a real value, so -2 is needed: fliph -2 keeps the flip, -1
// sets it, 0 clears it. The type is handled first because palette and frame are judged against the
// new one.
void ChangeSpriteSlice(Slice* sl, int32_t spritetype, int32_t record, int32_t pal, int32_t frame, int32_t fliph,
                       int32_t flipv, int32_t trans) {
    if (!slice_is_type_for_change(sl, slSprite, "a sprite", "ChangeSpriteSlice null ptr")) return;
    SpriteSliceData* dat = data_of(sl);
    if (spritetype != -1) {
        if (valid_type(spritetype)) {
            dat->spritetype = spritetype;
            dat->paletted = slice_bool(spritetype != kBackdropSpriteType);
            dat->loaded = 0;
            const SpriteTypeInfo& info = type_info(spritetype);
            // Set at once as well as on loading, so that code reading the size before the next
            // drawing sees the new type's.
            sl->Width = info.width;
            sl->Height = info.height;
        } else {
            report_script_or_debug("Sprite type " + std::to_string(spritetype) + " is invalid; valid range " +
                                       std::to_string(kFirstSliceSpriteType) + " to " +
                                       std::to_string(kFrameSpriteType),
                                   5);
        }
    }
    if (record >= 0) {
        dat->record = record;
        dat->loaded = 0;
    }
    // A type read from a file may still be invalid here, and type_info must not be called for it.
    const bool known_type = valid_type(dat->spritetype);
    const std::string type_name = known_type ? type_info(dat->spritetype).name : "invalid";
    if (pal >= -1) {
        if (dat->paletted) {
            dat->pal = pal;
            dat->loaded = 0;
        } else {
            report_script_or_debug("Attempt to set a palette (" + std::to_string(pal) + ") on an unpaletted " +
                                       type_name + " sprite slice",
                                   5);
        }
    }
    // Needs no reload, since img holds the whole array of frames; flips and transparency are
    // likewise applied while drawing.
    if (frame >= 0) {
        // With an invalid type the count is 0, so even frame 0 is refused.
        const int32_t frames = known_type ? type_info(dat->spritetype).frames : 0;
        if (frame < frames)
            dat->frame = frame;
        else
            report_script_or_debug("Sprite frame " + std::to_string(frame) + " is out of range for " + type_name +
                                       " sprites; valid range 0 to " + std::to_string(frames - 1),
                                   5);
    }
    if (fliph >= -1) dat->fliph = slice_bool(fliph);
    if (flipv >= -1) dat->flipv = slice_bool(flipv);
    if (trans >= -1) dat->trans = slice_bool(trans);
}

void SetSpriteToFrame(Slice* sl, Frame* f, int32_t pal) {
    // The caller has handed its reference over: a refused Frame is let go.
    if (!slice_is_type_for_change(sl, slSprite, "a sprite", "SetSpriteToFrame null ptr")) {
        frame_unload(&f);
        return;
    }
    if (pal < 0) show_error_screen("SetSpriteToFrame: default palettes verboten!", false);
    SpriteSliceData* dat = data_of(sl);
    frame_unload(&dat->img);
    dat->img = f;
    palette16_unload(&dat->pal16);
    dat->pal16 = palette16_load(pal);
    dat->pal = pal;
    // A null f is accepted and makes the slice 0 x 0; draw_sprite then reports the null sprite.
    sl->Width = f ? f->w : 0;
    sl->Height = f ? f->h : 0;
    // Keeps draw_sprite out of its loading branch, which for this type releases the images.
    // Anything that clears the flag later therefore loses the Frame.
    dat->loaded = -1;
    dat->spritetype = kFrameSpriteType;
    dat->paletted = -1;
}

// Copies the description but neither images nor size. Both slices must already be sprite slices,
// and dest loads images of its own when first drawn, so the two never share ownership.
void CloneSpriteSlice(Slice* src, Slice* dest) {
    if (!src || !dest) {
        debug("CloneSpriteSlice null ptr");
        return;
    }
    const SpriteSliceData* from = GetSpriteSliceData(src);
    SpriteSliceData* to = GetSpriteSliceData(dest);
    if (!from || !to) return;
    to->spritetype = from->spritetype;
    to->record = from->record;
    to->paletted = from->paletted;
    to->pal = from->pal;
    to->trans = from->trans;
    to->frame = from->frame;
    to->fliph = from->fliph;
    to->flipv = from->flipv;
    to->loaded = 0;
}
