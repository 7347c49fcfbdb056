// npccommands.cpp
#include "scripts/npccommands.h"

#include <cstddef>
#include <string>

#include "field/camera.h"
#include "field/currentmap.h"
#include "field/mapgeometry.h"
#include "field/npcvisibility.h"
#include "field/walkabouts.h"
#include "field/zones.h"
#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/npcreferences.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"
#include "scripts/walkerorders.h"

namespace {

// Handlers for the NPC commands turn the reference in argument 0 into an instance of the npc
// array, then change it or put a value from it in script_command_result. Most of them go through
// with_npc, which silently does nothing when no slot is found; the flag and slice commands use
// with_strict_npc, which reports. An instance's id is 0 when its slot is free, definition + 1 when
// shown, and the negative of that when hidden. readnpc and alternpc work on the shared definitions
// in npcdefs instead, so alternpc is not limited to one instance.
constexpr int32_t kLastNPCField = kNPCDefinitionWords - 1;
constexpr int kStrictLevel = 5;      // commands with a strict reference report at this level
constexpr int kDefinitionLevel = 4;  // readnpc and alternpc
constexpr int kCreateLevel = 4;
// Valid extra indexes run from 0 to 2.
constexpr int32_t kExtraWords = 3;
// The picture and palette fields need more than a stored value, so alternpc singles them out by
// these numbers.
constexpr int32_t kPictureField = 0;
constexpr int32_t kPaletteField = 1;

// The instance a quiet reference names, or null.
NPCInst* quiet_npc(int32_t ref) {
    // A reference from -1 down gives its slot even when that slot is free, so a body run by
    // with_npc can meet an instance whose id is 0.
    const int32_t slot = resolve_npc_reference(ref);
    return slot < 0 ? nullptr : &npc[size_t(slot)];
}
// The instance a strict reference names, or null after the report.
NPCInst* strict_npc(int32_t ref) {
    // Unlike the quiet lookup, this one refuses a free slot, so strict bodies see an instance in
    // use, though it may be hidden.
    const int32_t slot = get_valid_npc(ref, kStrictLevel);
    return slot < 0 ? nullptr : &npc[size_t(slot)];
}

// Runs the body on the instance argument 0 names quietly.
template <typename Body>
void with_npc(Body body) {
    if (NPCInst* n = quiet_npc(script_args[0])) body(*n);
}
template <typename Body>
void with_strict_npc(Body body) {
    if (NPCInst* n = strict_npc(script_args[0])) body(*n);
}

// Must hold before npcdefs is indexed or def + 1 is stored as an instance id.
bool valid_definition(int32_t def) { return def >= 0 && size_t(def) < npcdefs.size(); }
// The definition of a used instance's id, hidden or not.
int64_t definition_of(int32_t id) { return (id < 0 ? -int64_t(id) : int64_t(id)) - 1; }

void put_npc() {
    with_npc([](NPCInst& n) {
        int32_t x = script_args[1], y = script_args[2];
        // The arguments are pixels, so a tile measures kMapTileSize units here. The call adjusts x
        // and y in place before they are stored.
        wrap_or_clamp_position(x, y, kMapTileSize);
        n.x = x;
        n.y = y;
    });
}

void set_npc_position() {
    with_npc([](NPCInst& n) {
        int32_t x = script_args[1], y = script_args[2];
        // The arguments are tiles, so the unit is 1 and the position is adjusted before it is
        // scaled. With 20-pixel tiles, tile 3 is stored as pixel 60.
        wrap_or_clamp_position(x, y, 1);
        n.x = x * kMapTileSize;
        n.y = y * kMapTileSize;
    });
}

void npc_pixel_x() {
    with_npc([](NPCInst& n) { script_command_result = n.x; });
}
void npc_pixel_y() {
    with_npc([](NPCInst& n) { script_command_result = n.y; });
}
void npc_x() {
    // Integer division drops the part of a tile already walked: with 20-pixel tiles, pixel 59 is
    // still tile 2.
    with_npc([](NPCInst& n) { script_command_result = n.x / kMapTileSize; });
}
void npc_y() {
    with_npc([](NPCInst& n) { script_command_result = n.y / kMapTileSize; });
}

void walk_npc() {
    // Only the facing and the distances still to go are handed over; x and y stay put until the
    // field moves the NPC.
    with_npc([](NPCInst& n) { order_walk(n.d, n.xgo, n.ygo, script_args[1], script_args[2]); });
}

void set_npc_direction() {
    with_npc([](NPCInst& n) { n.d = script_facing(script_args[1]); });
}
void npc_direction() {
    with_npc([](NPCInst& n) { script_command_result = n.d; });
}

void set_npc_frame() {
    with_npc([](NPCInst& n) { n.fr = script_walk_counter(script_args[1]); });
}
void npc_frame() {
    // Two counter values make up one frame, so counters 2 and 3 both read as frame 1.
    with_npc([](NPCInst& n) { script_command_result = n.fr / 2; });
}

void npc_is_walking() {
    with_npc([](NPCInst& n) { script_command_result = n.xgo != 0 || n.ygo != 0 ? 1 : 0; });
}
void npc_is_not_walking() {
    // The opposite test to npciswalking, but when the reference finds nothing neither command
    // writes a result.
    with_npc([](NPCInst& n) { script_command_result = n.xgo == 0 && n.ygo == 0 ? 1 : 0; });
}

void camera_follows_npc() {
    const int32_t slot = resolve_npc_reference(script_args[0]);
    if (slot < 0) return;
    gen[genCameraMode] = cameraFollowNPC;
    // The camera is given the slot number and not the script's reference, so a definition ID is
    // settled to one instance now and not looked up again.
    gen[genCameraArg1] = slot;
}

void npc_extra() {
    const int32_t k = script_args[1];
    // The index is checked before the instance is looked up, so a bad one changes nothing.
    if (k < 0 || k >= kExtraWords) return;
    with_npc([k](NPCInst& n) { script_command_result = n.extra[k]; });
}
void set_npc_extra() {
    const int32_t k = script_args[1];
    if (k < 0 || k >= kExtraWords) return;
    with_npc([k](NPCInst& n) { n.extra[k] = script_args[2]; });
}

void get_npc_id() {
    // Set first so that a reference that finds nothing answers -1. A free slot gives -1 too, as
    // its id 0 becomes 0 - 1, while a hidden id of -5 gives definition 4.
    script_command_result = -1;
    with_npc([](NPCInst& n) { script_command_result = int32_t(definition_of(n.id)); });
}

void change_npc_id() {
    const int32_t def = script_args[1];
    if (!valid_definition(def)) return;
    with_npc([def](NPCInst& n) {
        // The positive id also removes the hidden mark from an instance that had a negative one;
        // the visibility pass below then decides afresh.
        n.id = def + 1;
        // A hidden or free instance has no walkabout; the visibility pass
        // makes one with the definition's look when it is shown.
        if (n.sl) set_walkabout_sprite(n.sl, npcdefs[size_t(def)].picture, npcdefs[size_t(def)].palette);
        // Has to follow the id change, so that the pass judges the instance by its new definition.
        update_npc_visibility();
    });
}

void destroy_npc() {
    with_npc([](NPCInst& n) { ClearNPCInst(n); });
}

// The slot a new NPC goes into: the highest free one, else the highest
// hidden one (after a warning); -1 after the report when every slot holds a
// shown instance.
int32_t slot_for_new_npc(int32_t def, int32_t x, int32_t y) {
    // The search runs down from the top slot, while copies are counted up from slot 0. If slot 299
    // is taken and 298 is free, the new NPC gets 298 and counts before a copy of the same
    // definition in 299.
    for (int32_t i = kNPCInstances - 1; i >= 0; --i)
        if (npc[size_t(i)].id == 0) return i;
    // The position is the script's own, in pixels, because create_npc wraps or clamps it only
    // after a slot has been found.
    const std::string attempt = "create NPC: trying to create NPC id " + std::to_string(def) + " at " +
                                std::to_string(tiles_to_pixels(x)) + "," + std::to_string(tiles_to_pixels(y));
    for (int32_t i = kNPCInstances - 1; i >= 0; --i) {
        const NPCInst& n = npc[size_t(i)];
        // The first loop found no free slot, so an id that is not positive must be negative here,
        // meaning a hidden instance.
        if (n.id > 0) continue;
        // The old instance's id and position are still intact at this point; create_npc clears
        // them once it has the slot.
        scripterr(attempt + "; warning: had to overwrite tag-disabled NPC id " + std::to_string(definition_of(n.id)) +
                      " at " + std::to_string(n.x) + "," + std::to_string(n.y) + ": too many NPCs exist",
                  kCreateLevel);
        return i;
    }
    scripterr(attempt + "; failed: too many NPCs exist", kCreateLevel);
    return -1;
}

void create_npc() {
    const int32_t def = script_args[0];
    if (!valid_definition(def)) return;
    int32_t x = script_args[1], y = script_args[2];
    const int32_t slot = slot_for_new_npc(def, x, y);
    if (slot < 0) return;
    NPCInst& n = npc[size_t(slot)];
    // The slot may still hold a hidden NPC, so it is cleared before any new value is written.
    ClearNPCInst(n);
    n.id = def + 1;
    wrap_or_clamp_position(x, y, 1);
    n.x = x * kMapTileSize;
    n.y = y * kMapTileSize;
    n.d = script_facing(script_args[3]);
    n.sl = create_walkabout_slices(npc_layer());
    set_walkabout_sprite(n.sl, npcdefs[size_t(def)].picture, npcdefs[size_t(def)].palette);
    set_walkabout_vis(n.sl, true);
    // Comes after x and y are set, so that the zones are worked out for the new position.
    update_npc_zones(slot);
    // Written only on success. An NPC in slot 299 is returned as -300.
    script_command_result = npc_reference_of(slot);
}

// Hidden instances are not counted (unlike getnpcid, which names them).
void npc_reference() {
    const int32_t def = script_args[0];
    // Besides bad IDs, this turns away negative references, so the lookup below counts copies of a
    // definition.
    if (!valid_definition(def)) return;
    const int32_t slot = resolve_npc_reference(def, script_args[1]);
    if (slot >= 0) script_command_result = npc_reference_of(slot);
}

void npc_copy_count() {
    const int32_t def = script_args[0];
    if (!valid_definition(def)) return;
    int32_t count = 0;
    // Matching def + 1 exactly leaves out free slots and hidden copies, whose ids are 0 or
    // negative.
    for (const NPCInst& n : npc)
        if (n.id == def + 1) ++count;
    script_command_result = count;
}

// The n-th (from 0) shown instance that the test matches, as a reference;
// n = -1 and no such instance: the number that match.
template <typename Match>
void find_npc_at(Match matches) {
    // Both callers keep this number in argument 2. With matches in slots 4 and 9, n = 1 gives -10,
    // n = -1 gives the count 2, and n = 2 leaves the result alone.
    const int32_t n = script_args[2];
    int32_t count = 0;
    for (int32_t i = 0; i < kNPCInstances; ++i) {
        const NPCInst& inst = npc[size_t(i)];
        if (inst.id <= 0 || !matches(inst)) continue;
        if (count == n) {
            script_command_result = npc_reference_of(i);
            return;
        }
        ++count;
    }
    // A count from 0 up never equals -1, so in this case the loop has run through every slot and
    // the count is complete.
    if (n == -1) script_command_result = count;
}

void npc_at_spot() {
    const int32_t x = script_args[0], y = script_args[1];
    // Compares whole tiles, so an NPC between two tiles matches just the one its x and y divide
    // down to.
    find_npc_at([x, y](const NPCInst& n) { return n.x / kMapTileSize == x && n.y / kMapTileSize == y; });
}

// The point lies in the instance's 20 x 20 square.
void npc_at_pixel() {
    // 64 bits keep the subtraction below from overflowing for a very low argument. For x = 50 the
    // matching n.x values are 31 to 50.
    const int64_t x = script_args[0], y = script_args[1];
    find_npc_at([x, y](const NPCInst& n) {
        return x - kMapTileSize < n.x && n.x <= x && y - kMapTileSize < n.y && n.y <= y;
    });
}

// The definition a definition field command works on: the field checked
// first, then the NPC; -1 after a report.
int32_t checked_definition(int32_t ref, int32_t field) {
    if (!check_range_arg(field, 0, kLastNPCField, "NPCstat: constant", "", true, kDefinitionLevel)) return -1;
    // Reached only with a valid field, so a script with both arguments wrong gets the message
    // about the field alone.
    return get_valid_npc_id(ref, kDefinitionLevel);
}

void read_npc() {
    const int32_t def = checked_definition(script_args[0], script_args[1]);
    if (def >= 0) script_command_result = GetNPCD(npcdefs[size_t(def)], script_args[1]);
}

void alter_npc() {
    const int32_t field = script_args[1], value = script_args[2];
    const int32_t def = checked_definition(script_args[0], field);
    if (def < 0) return;
    if (field == kPictureField) {
        // An out-of-range picture ends the command without a message, before anything is stored or
        // marked as changed.
        if (value < 0 || value > gen[genMaxNPCPic]) return;
        set_npcdef_picture(def, value);
    } else if (field == kPaletteField) {
        set_npcdef_palette(def, value);
    }
    // Runs for the picture and palette as well, after their own functions have been called.
    SetNPCD(npcdefs[size_t(def)], field, value);
    // Records that the definitions in memory no longer match what was loaded for the map.
    lump_reloading[reloadNPCDefinitions].dirty = true;
}

// The flag pairs: each flag is set from a script's truth value, and read
// back as 1 or 0; an inverted flag holds the opposite of what the script
// names.
template <bool NPCInst::*Flag, bool Inverted>
void set_npc_flag() {
    // The comparison with Inverted flips the truth value when needed: setnpcobstructs with 1 gives
    // true != true, so not_obstruction becomes false; with 0 it becomes true.
    with_strict_npc([](NPCInst& n) { n.*Flag = (script_args[1] != 0) != Inverted; });
}
template <bool NPCInst::*Flag, bool Inverted>
void npc_flag() {
    // The same flip in reverse: not_obstruction false gives false != true, so npcobstructs answers
    // 1.
    with_strict_npc([](NPCInst& n) { script_command_result = n.*Flag != Inverted ? 1 : 0; });
}

void get_npc_slice() {
    with_strict_npc([](NPCInst& n) { script_command_result = get_plotslice_handle(n.sl); });
}

void check_npc_wall() {
    with_npc([](NPCInst& n) {
        // The test starts from the tile that the pixel position divides down to, and the direction
        // is passed as the script gave it, without script_facing.
        script_command_result = wall_blocks_step(n.x / kMapTileSize, n.y / kMapTileSize, script_args[1]) ? 1 : 0;
    });
}

// In the flag rows the template's true marks fields stored in the opposite sense to the command's
// name. The setter and getter of a pair must carry the same value, or a script would read back the
// reverse of what it set.
const ScriptCommandEntry kCommands[] = {
    {26, set_npc_frame, 2, "setnpcframe"},
    {39, camera_follows_npc, 1, "camerafollowsnpc"},
    {45, npc_x, 1, "npcx"},
    {46, npc_y, 1, "npcy"},
    {52, walk_npc, 3, "walknpc"},
    {54, set_npc_direction, 2, "setnpcdirection"},
    {78, alter_npc, 3, "alternpc"},
    {88, set_npc_position, 3, "setnpcposition"},
    {101, npc_direction, 1, "npcdirection"},
    {117, npc_is_not_walking, 1, "npcisnotwalking"},
    {120, npc_reference, 2, "npcreference"},
    {121, npc_at_spot, 3, "npcatspot"},
    {122, get_npc_id, 1, "getnpcid"},
    {123, npc_copy_count, 1, "npccopycount"},
    {124, change_npc_id, 2, "changenpcid"},
    {125, create_npc, 4, "createnpc"},
    {126, destroy_npc, 1, "destroynpc"},
    {136, put_npc, 3, "putnpc"},
    {140, npc_pixel_x, 1, "npcpixelx"},
    {141, npc_pixel_y, 1, "npcpixely"},
    {165, npc_at_pixel, 3, "npcatpixel"},
    {177, npc_is_walking, 1, "npciswalking"},
    {182, read_npc, 2, "readnpc"},
    {192, npc_frame, 1, "npcframe"},
    {193, npc_extra, 2, "npcextra"},
    {194, set_npc_extra, 3, "setnpcextra"},
    {259, check_npc_wall, 2, "checknpcwall"},
    {472, set_npc_flag<&NPCInst::ignore_walls, false>, 2, "setnpcignoreswalls"},
    {473, npc_flag<&NPCInst::ignore_walls, false>, 1, "npcignoreswalls"},
    {474, set_npc_flag<&NPCInst::not_obstruction, true>, 2, "setnpcobstructs"},
    {475, npc_flag<&NPCInst::not_obstruction, true>, 1, "npcobstructs"},
    {476, set_npc_flag<&NPCInst::suspend_use, true>, 2, "setnpcusable"},
    {477, npc_flag<&NPCInst::suspend_use, true>, 1, "npcisusable"},
    {478, set_npc_flag<&NPCInst::suspend_move, true>, 2, "setnpcmoves"},
    {479, npc_flag<&NPCInst::suspend_move, true>, 1, "npcmoves"},
    {520, get_npc_slice, 1, "getnpcslice"},
};

}  // namespace

void register_npc_commands() { register_command_family(kCommands); }
