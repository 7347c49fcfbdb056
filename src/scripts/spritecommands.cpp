// spritecommands.cpp
#include "scripts/spritecommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "presentation/spritecache.h"
#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"
#include "ui/gameslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

namespace {

// What ChangeSpriteSlice takes as "leave it".
constexpr int32_t kKeepType = -1;
constexpr int32_t kKeepRecord = -1;
// Palette and flags use -2 where the others use -1, so a -1 given for a palette or a flag is a
// real value and not a request to leave it alone.
constexpr int32_t kKeepPal = -2;
constexpr int32_t kKeepFrame = -1;
constexpr int32_t kKeepFlag = -2;

int32_t arg(size_t i) { return script_args[i]; }
// The sprite data may hold any nonzero value for a set flag; scripts get exactly 1.
int32_t truth(int32_t v) { return v != 0 ? 1 : 0; }

// The data of a valid sprite handle, else null (reported).
SpriteSliceData* sprite_of(int32_t handle) {
    // The handle is looked up only after the check has accepted it. The getters test the result
    // for null and leave the script's result alone in that case.
    return valid_plotsprite(handle) ? GetSpriteSliceData(plotslice(handle)) : nullptr;
}

// Load and replace commands of one sprite type; backdrops have no palette.
template <int32_t Type>
void load_sprite() {
    // The type is fixed per table row. The backdrop command is declared with one argument, so its
    // second is not read and the keep value goes in its place.
    const int32_t pal = Type == kBackdropSpriteType ? kKeepPal : arg(1);
    script_command_result = load_sprite_plotslice(Type, arg(0), pal);
}
template <int32_t Type>
void replace_sprite() {
    // The handle comes first here, which moves the record to argument 1 and the palette to
    // argument 2, each one place later than in load_sprite.
    const int32_t pal = Type == kBackdropSpriteType ? kKeepPal : arg(2);
    replace_sprite_plotslice(arg(0), Type, arg(1), pal);
}

void free_sprite() {
    const int32_t h = arg(0);
    // As with freeslice, a bad handle is reported at level 2, not 5.
    if (!valid_plotslice(h, 2)) return;
    Slice* sl = plotslice(h);
    // A valid handle of another slice type is refused, so this command can't be used to delete
    // containers, texts and the like.
    if (sl->SliceType != slSprite) {
        scripterr("free sprite: slice " + std::to_string(h) + " is a " + SliceTypeName(sl), 5);
        return;
    }
    // The game's own sprites (the backdrop, walkabout parts) stay: the field
    // holds them and would be left pointing at nothing.
    if (sl->Protect) {
        scripterr("free sprite: cannot free protected " + SliceTypeName(sl) + " slice " + std::to_string(h), 5);
        return;
    }
    DeleteSlice(&sl);
}

void place_slice() {
    // Any kind of slice may be placed by this command, although its table name speaks of sprites;
    // put_sprite does the same work but insists on a sprite handle.
    if (!valid_plotslice(arg(0), 5)) return;
    Slice* sl = plotslice(arg(0));
    sl->X = arg(1);
    sl->Y = arg(2);
}
void put_sprite() {
    if (!valid_plotsprite(arg(0))) return;
    Slice* sl = plotslice(arg(0));
    sl->X = arg(1);
    sl->Y = arg(2);
}

// Palette and frame take any slice: ChangeSpriteSlice reports the others.
void set_sprite_palette() {
    if (valid_plotslice(arg(0), 5)) ChangeSpriteSlice(plotslice(arg(0)), kKeepType, kKeepRecord, arg(1));
}
void set_sprite_frame() {
    if (valid_plotslice(arg(0), 5)) ChangeSpriteSlice(plotslice(arg(0)), kKeepType, kKeepRecord, kKeepPal, arg(1));
}
void flip_sprite_horiz() {
    // The trailing arguments of ChangeSpriteSlice go by position: type, record, palette, frame,
    // horizontal flip, vertical flip, transparency. Those before the one being changed must be
    // filled with their keep values, and those after it can be left off.
    if (valid_plotsprite(arg(0)))
        ChangeSpriteSlice(plotslice(arg(0)), kKeepType, kKeepRecord, kKeepPal, kKeepFrame, arg(1));
}
void flip_sprite_vert() {
    // Here the horizontal flip is one of the arguments to skip, hence one kKeepFlag before the
    // value.
    if (valid_plotsprite(arg(0)))
        ChangeSpriteSlice(plotslice(arg(0)), kKeepType, kKeepRecord, kKeepPal, kKeepFrame, kKeepFlag, arg(1));
}
void set_sprite_transparency() {
    // Both flips are skipped, so setting transparency leaves a flipped sprite flipped.
    if (valid_plotsprite(arg(0)))
        ChangeSpriteSlice(plotslice(arg(0)), kKeepType, kKeepRecord, kKeepPal, kKeepFrame, kKeepFlag, kKeepFlag,
                          arg(1));
}

void sprite_is_horiz_flipped() {
    if (const SpriteSliceData* dat = sprite_of(arg(0))) script_command_result = truth(dat->fliph);
}
void sprite_is_vert_flipped() {
    if (const SpriteSliceData* dat = sprite_of(arg(0))) script_command_result = truth(dat->flipv);
}
void get_sprite_transparency() {
    if (const SpriteSliceData* dat = sprite_of(arg(0))) script_command_result = truth(dat->trans);
}
void get_sprite_frame() {
    if (const SpriteSliceData* dat = sprite_of(arg(0))) script_command_result = dat->frame;
}
void sprite_frame_count() {
    // The count comes from the table entry of the sprite's type, not from the sprite itself. A
    // type outside the table's bounds leaves the result unwritten.
    const SpriteSliceData* dat = sprite_of(arg(0));
    if (!dat) return;
    // A sprite read from a slice file may carry a type of no one's.
    if (dat->spritetype >= sprite_types.lbound() && dat->spritetype <= sprite_types.ubound())
        script_command_result = sprite_types[dat->spritetype].frames;
}
void get_sprite_type() {
    if (!valid_plotslice(arg(0), 5)) return;
    // Any valid slice may be asked about. One that has no sprite data answers -1 without an error,
    // so scripts can use this command to test a slice before treating it as a sprite.
    const SpriteSliceData* dat = GetSpriteSliceData(plotslice(arg(0)));
    script_command_result = dat ? dat->spritetype : -1;
}
void get_sprite_set_number() {
    if (const SpriteSliceData* dat = sprite_of(arg(0))) script_command_result = dat->record;
}
void get_sprite_palette() {
    const SpriteSliceData* dat = sprite_of(arg(0));
    if (!dat) return;
    // An unpaletted sprite has no palette number to give, so the command reports at level 2 and
    // writes no result.
    if (!dat->paletted) {
        scripterr("get sprite palette: this sprite is unpaletted", 2);
        return;
    }
    script_command_result = dat->pal;
}

void clone_sprite() {
    // The source has to be a sprite, because its sprite data is what gets cloned.
    if (!valid_plotsprite(arg(0))) return;
    Slice* src = plotslice(arg(0));
    // The copy is put under the script layer whatever parent the source has, so a script that
    // wants it beside the original must move it there.
    Slice* copy = NewSliceByType(slSprite, SliceTable.ScriptLayer);
    if (!copy) return;
    CloneSpriteSlice(src, copy);
    // Sized like the source until its drawing loads the set.
    copy->Width = src->Width;
    copy->Height = src->Height;
    // The copy is a new slice, so it gets a handle of its own, made only after the cloning and
    // sizing are done.
    script_command_result = create_plotslice_handle(copy);
}

// The number in angle brackets is the sprite type the row loads or replaces. Loading takes a
// record and a palette, and replacing takes a handle before them, which makes 2 and 3 arguments;
// the backdrop rows have one fewer each because they take no palette.
const ScriptCommandEntry kCommands[] = {
    {322, load_sprite<0>, 2, "loadherosprite"},
    {323, free_sprite, 1, "freesprite"},
    {324, place_slice, 3, "placesprite"},
    {326, set_sprite_palette, 2, "setspritepalette"},
    {327, replace_sprite<0>, 3, "replaceherosprite"},
    {328, set_sprite_frame, 2, "setspriteframe"},
    {329, load_sprite<4>, 2, "loadwalkaboutsprite"},
    {330, replace_sprite<4>, 3, "replacewalkaboutsprite"},
    {331, load_sprite<5>, 2, "loadweaponsprite"},
    {332, replace_sprite<5>, 3, "replaceweaponsprite"},
    {333, load_sprite<1>, 2, "loadsmallenemysprite"},
    {334, replace_sprite<1>, 3, "replacesmallenemysprite"},
    {335, load_sprite<2>, 2, "loadmediumenemysprite"},
    {336, replace_sprite<2>, 3, "replacemediumenemysprite"},
    {337, load_sprite<3>, 2, "loadlargeenemysprite"},
    {338, replace_sprite<3>, 3, "replacelargeenemysprite"},
    {339, load_sprite<6>, 2, "loadattacksprite"},
    {340, replace_sprite<6>, 3, "replaceattacksprite"},
    {341, load_sprite<7>, 2, "loadbordersprite"},
    {342, replace_sprite<7>, 3, "replacebordersprite"},
    {343, load_sprite<8>, 2, "loadportraitsprite"},
    {344, replace_sprite<8>, 3, "replaceportraitsprite"},
    {345, clone_sprite, 1, "clonesprite"},
    {346, get_sprite_frame, 1, "getspriteframe"},
    {347, sprite_frame_count, 1, "spriteframecount"},
    {388, flip_sprite_horiz, 2, "horizflipsprite"},
    {389, flip_sprite_vert, 2, "vertflipsprite"},
    {390, sprite_is_horiz_flipped, 1, "spriteishorizflipped"},
    {391, sprite_is_vert_flipped, 1, "spriteisvertflipped"},
    {412, get_sprite_type, 1, "getspritetype"},
    {413, get_sprite_set_number, 1, "getspritesetnumber"},
    {414, get_sprite_palette, 1, "getspritepalette"},
    {444, put_sprite, 3, "putsprite"},
    {493, load_sprite<kBackdropSpriteType>, 1, "loadbackdropsprite"},
    {494, replace_sprite<kBackdropSpriteType>, 2, "replacebackdropsprite"},
    {495, get_sprite_transparency, 1, "getspritetransparency"},
    {496, set_sprite_transparency, 2, "setspritetransparency"},
};

}  // namespace

// Registers the sprite family as one block; a new sprite type needs its own load and replace rows
// in the table to be usable from scripts.
void register_sprite_commands() { register_command_family(kCommands); }
