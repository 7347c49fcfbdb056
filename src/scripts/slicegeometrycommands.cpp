// slicegeometrycommands.cpp
#include "scripts/slicegeometrycommands.h"

#include <cstdint>

#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"
#include "ui/slicehittests.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

using SliceField = int32_t Slice::*;

constexpr int32_t kLastEdgeCode = 2;  // 0 left/top, 1 centre, 2 right/bottom
// Turns the script's index 0, 1 or 2 into a field. get_extra and set_extra test the index against
// a literal 2 before they subscript, so a longer or shorter table means changing both tests as
// well.
constexpr SliceField kExtraWords[] = {&Slice::Extra0, &Slice::Extra1, &Slice::Extra2};

// The slice of argument 0 when it is a valid handle (reported at level 5).
Slice* handle_arg() { return valid_plotslice_ptr(script_args[0], 5); }

// Sums of script values and slice fields wrap as 32-bit arithmetic does.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(v); }

// The field is a template argument, so each instance is a function without parameters, as the
// command table needs, and one body serves position, size and padding.
template <SliceField F>
void get_field() {
    // A handle that fails the check leaves script_command_result as it was; no value is written to
    // signal the failure.
    if (Slice* sl = handle_arg()) script_command_result = sl->*F;
}
template <SliceField F>
void set_field() {
    // The value goes in without a range check, so negative positions and paddings are accepted.
    if (Slice* sl = handle_arg()) sl->*F = script_args[1];
}
// Flags are kept as -1 and 0 and read back as 1 and 0.
template <SliceField F>
void get_flag() {
    // The comparison hides the stored form: a field holding -1 is read as 1, not as -1.
    if (Slice* sl = handle_arg()) script_command_result = sl->*F != 0 ? 1 : 0;
}
template <SliceField F>
void set_flag() {
    // Scripts may pass any number, so slice_bool brings it to the stored form before it reaches
    // the field.
    if (Slice* sl = handle_arg()) sl->*F = slice_bool(script_args[1]);
}

// Width and height change only on slices that can be resized.
template <SliceField F>
void set_size() {
    // plotslice is called only once the check has accepted the handle. A refused slice keeps its
    // old size.
    if (valid_resizeable_slice(script_args[0], false)) plotslice(script_args[0])->*F = script_args[1];
}
void fill_parent() {
    if (valid_resizeable_slice(script_args[0], true)) plotslice(script_args[0])->Fill = slice_bool(script_args[1]);
}

// Serves both alignments and both anchors. Values 0, 1 and 2 are stored; -1 or 3 fails the range
// check and leaves the field unchanged.
template <SliceField F>
void set_edge_code() {
    Slice* sl = handle_arg();
    if (!sl || !check_range_arg(script_args[1], 0, kLastEdgeCode, "edge:... constant", "", true, 5)) return;
    sl->*F = script_args[1];
}

// The anchor point on the screen.
void screen_x() {
    if (Slice* sl = handle_arg()) {
        // ScreenX is worked out by the layout and may be older than the last change a script made
        // to X, so it is refreshed before it is read. With ScreenX 40 and an anchor offset of 16
        // the result is 56.
        RefreshSliceScreenPos(sl);
        script_command_result = wrap32(int64_t(sl->ScreenX) + SliceXAnchor(sl));
    }
}
void screen_y() {
    if (Slice* sl = handle_arg()) {
        RefreshSliceScreenPos(sl);
        script_command_result = wrap32(int64_t(sl->ScreenY) + SliceYAnchor(sl));
    }
}

// The slice of argument 0 when argument 1 is an edge code (level 4).
Slice* edge_args() {
    // A bad handle ends the test before the edge code is looked at. Null tells the four edge
    // commands to do nothing, as the fault has been reported by then.
    Slice* sl = handle_arg();
    if (!sl || !check_range_arg(script_args[1], 0, kLastEdgeCode, "edge", "", true, 4)) return nullptr;
    return sl;
}
// Where the edge is, in the parent's coordinates.
void edge_x() {
    // X is where the anchor point lies, so taking off the anchor offset gives the slice's left
    // side, and the edge offset leads from there to the edge asked for. X 100, anchor offset 20
    // and edge offset 40 give 120.
    if (Slice* sl = edge_args())
        script_command_result = wrap32(int64_t(sl->X) - SliceXAnchor(sl) + SliceEdgeX(sl, script_args[1]));
}
void edge_y() {
    // The same sum as edge_x with the vertical fields. The int64_t cast on the first term makes
    // the whole sum 64-bit, so it can't overflow before wrap32 cuts it.
    if (Slice* sl = edge_args())
        script_command_result = wrap32(int64_t(sl->Y) - SliceYAnchor(sl) + SliceEdgeY(sl, script_args[1]));
}
// Moves the slice so that the edge lands on the value.
void set_edge_x() {
    // This is edge_x solved for X: a wanted edge at 120, anchor offset 20 and edge offset 40 give
    // X 100. The two formulas must stay inverse to each other, or reading an edge back would not
    // return the value set.
    if (Slice* sl = edge_args())
        sl->X = wrap32(int64_t(script_args[2]) + SliceXAnchor(sl) - SliceEdgeX(sl, script_args[1]));
}
void set_edge_y() {
    if (Slice* sl = edge_args())
        sl->Y = wrap32(int64_t(script_args[2]) + SliceYAnchor(sl) - SliceEdgeY(sl, script_args[1]));
}

// An extra word index outside 0..2 is ignored without a report.
void get_extra() {
    Slice* sl = handle_arg();
    // Only the index is passed over in silence; a bad handle has already been reported by
    // handle_arg.
    if (!sl || script_args[1] < 0 || script_args[1] > 2) return;
    script_command_result = sl->*kExtraWords[script_args[1]];
}
void set_extra() {
    Slice* sl = handle_arg();
    if (!sl || script_args[1] < 0 || script_args[1] > 2) return;
    sl->*kExtraWords[script_args[1]] = script_args[2];
}

// Arguments 0 and 1 as two valid slices; false after reporting.
bool two_slices(Slice*& a, Slice*& b) {
    // Both handles are checked before either pointer is taken. On false a and b stay unset, so a
    // caller must return without reading them.
    if (!valid_plotslice(script_args[0], 5) || !valid_plotslice(script_args[1], 5)) return false;
    a = plotslice(script_args[0]);
    b = plotslice(script_args[1]);
    return true;
}

void collide_point() {
    if (Slice* sl = handle_arg()) {
        // The point is compared with the slice's place on the screen, which has to be brought up
        // to date first.
        RefreshSliceScreenPos(sl);
        script_command_result = SliceCollidePoint(sl, script_args[1], script_args[2]) ? 1 : 0;
    }
}
void collide() {
    Slice *a, *b;
    if (!two_slices(a, b)) return;
    // Both slices are refreshed because they may hang from different parents, and placing one
    // doesn't place the other.
    RefreshSliceScreenPos(a);
    RefreshSliceScreenPos(b);
    script_command_result = SliceCollide(a, b) ? 1 : 0;
}
void contains() {
    Slice *a, *b;
    if (two_slices(a, b)) script_command_result = SliceContains(a, b) ? 1 : 0;
}
// The first slice is moved inside the second.
void clamp() {
    Slice *a, *b;
    // The order is reversed on purpose: scripts name the slice to be moved first, while SliceClamp
    // takes the enclosing slice first.
    if (two_slices(a, b)) SliceClamp(b, a);
}

// A row gives the id, the function, the argument count and the name. The count has to cover the
// highest script_args index the function reads: setsliceedgex reads index 2 and so has 3. Ids 325
// and 417 share one function and behave alike.
const ScriptCommandEntry kCommands[] = {
    {325, set_flag<&Slice::Visible>, 2, "setspritevisible"},
    {348, get_field<&Slice::X>, 1, "slicex"},
    {349, get_field<&Slice::Y>, 1, "slicey"},
    {350, set_field<&Slice::X>, 2, "setslicex"},
    {351, set_field<&Slice::Y>, 2, "setslicey"},
    {352, get_field<&Slice::Width>, 1, "slicewidth"},
    {353, get_field<&Slice::Height>, 1, "sliceheight"},
    {354, set_edge_code<&Slice::AlignHoriz>, 2, "sethorizalign"},
    {355, set_edge_code<&Slice::AlignVert>, 2, "setvertalign"},
    {356, set_edge_code<&Slice::AnchorHoriz>, 2, "sethorizanchor"},
    {357, set_edge_code<&Slice::AnchorVert>, 2, "setvertanchor"},
    {367, screen_x, 1, "slicescreenx"},
    {368, screen_y, 1, "slicescreeny"},
    {372, set_size<&Slice::Width>, 2, "setslicewidth"},
    {373, set_size<&Slice::Height>, 2, "setsliceheight"},
    {384, collide_point, 3, "slicecollidepoint"},
    {385, collide, 2, "slicecollide"},
    {386, contains, 2, "slicecontains"},
    {387, clamp, 2, "clampslice"},
    {392, set_field<&Slice::PaddingTop>, 2, "settoppadding"},
    {393, get_field<&Slice::PaddingTop>, 1, "gettoppadding"},
    {394, set_field<&Slice::PaddingLeft>, 2, "setleftpadding"},
    {395, get_field<&Slice::PaddingLeft>, 1, "getleftpadding"},
    {396, set_field<&Slice::PaddingBottom>, 2, "setbottompadding"},
    {397, get_field<&Slice::PaddingBottom>, 1, "getbottompadding"},
    {398, set_field<&Slice::PaddingRight>, 2, "setrightpadding"},
    {399, get_field<&Slice::PaddingRight>, 1, "getrightpadding"},
    {400, fill_parent, 2, "fillparent"},
    {401, get_flag<&Slice::Fill>, 1, "isfillingparent"},
    {410, get_extra, 2, "getsliceextra"},
    {411, set_extra, 3, "setsliceextra"},
    {417, set_flag<&Slice::Visible>, 2, "setslicevisible"},
    {418, get_flag<&Slice::Visible>, 1, "getslicevisible"},
    {419, edge_x, 2, "sliceedgex"},
    {420, edge_y, 2, "sliceedgey"},
    {451, set_flag<&Slice::Clip>, 2, "setsliceclipping"},
    {452, get_flag<&Slice::Clip>, 1, "getsliceclipping"},
    {462, set_edge_x, 3, "setsliceedgex"},
    {463, set_edge_y, 3, "setsliceedgey"},
};

}  // namespace

// The table and its functions are private to this source file, so this call is how they become
// reachable for scripts.
void register_slice_geometry_commands() { register_command_family(kCommands); }
