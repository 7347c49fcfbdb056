// shapeslicecommands.cpp
#include "scripts/shapeslicecommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "field/plotstrings.h"
#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"
#include "ui/ellipseslices.h"
#include "ui/gameslices.h"
#include "ui/gridslices.h"
#include "ui/rectslices.h"
#include "ui/slices.h"
#include "ui/textslices.h"
#include "ui/typedslices.h"

namespace {

// Lets scripts create rectangle, text, grid and ellipse slices and read or change their
// properties. A handler takes its input from script_args, where the first value is the slice
// handle unless the command creates a slice, and puts an answer in script_command_result. Handles
// and values are checked first, and a getter or setter whose check fails returns without touching
// the slice or the result. Most changes go through the Change...Slice functions, which take
// special keep values for the properties to leave alone. kCommands ties the handlers to their
// command numbers.
constexpr int32_t kLastColour = 255;
constexpr int32_t kLastBoxStyle = 14;
// Each keep value lies just below the lowest value its property accepts: styles start at -1, so -2
// keeps; borders start at -2, so -3 keeps; colours and translucency start at 0, so -1 keeps.
constexpr int32_t kKeepStyle = -2, kKeepColour = -1, kKeepBorder = -3, kKeepTranslucency = -1;
constexpr int32_t kDefaultFuzziness = 50;  // what a solid or clear rectangle keeps
enum Translucency : int32_t { transOpaque = 0, transFuzzy = 1, transClear = 2 };

// A new slice of the type under the script layer, of that size.
Slice* new_script_slice(int32_t type, int32_t width, int32_t height) {
    Slice* sl = NewSliceByType(type, SliceTable.ScriptLayer);
    sl->Width = width;
    sl->Height = height;
    return sl;
}

// True for 0 to 255. A -1 is refused too, so a caller that gives -1 a meaning must test for it
// first.
bool colour_arg(int32_t c, const char* caption) { return check_range_arg(c, 0, kLastColour, caption, "", true, 4); }

// ---- Rectangles -----------------------------------------------------------

// The five rectangle properties a script reads and sets one at a time,
// in the order change_plotrect takes them.
enum RectProperty : int { rpStyle, rpBgcol, rpFgcol, rpBorder, rpTranslucency, kRectProperties };

// One row per property. The member pointer lets a single getter and a single setter template serve
// them all.
struct RectField {
    int32_t RectangleSliceData::*field;
    const char* caption;  // of the range check of the new value
    int32_t lo, hi;
    int32_t keep;  // what change_plotrect takes to leave it
};

// Indexed by RectProperty, so the rows must stay in the order of that enum.
constexpr RectField kRectFields[kRectProperties] = {
    {&RectangleSliceData::style, "style", -1, kLastBoxStyle, kKeepStyle},
    {&RectangleSliceData::bgcol, "bgcol", 0, kLastColour, kKeepColour},
    {&RectangleSliceData::fgcol, "fgcol", 0, kLastColour, kKeepColour},
    {&RectangleSliceData::border, "border", -2, kLastBoxStyle, kKeepBorder},
    {&RectangleSliceData::translucent, "transparency", transOpaque, transClear, kKeepTranslucency},
};

// Null when the handle is not that of a rectangle; callers then simply return.
RectangleSliceData* rect_arg() {
    if (!valid_plotrect(script_args[0])) return nullptr;
    return GetRectangleSliceData(plotslice(script_args[0]));
}

template <RectProperty P>
void get_rect() {
    if (const RectangleSliceData* dat = rect_arg()) script_command_result = dat->*kRectFields[P].field;
}

// The value is checked before the handle, which change_plotrect checks.
template <RectProperty P>
void set_rect() {
    const RectField& f = kRectFields[P];
    if (!check_range_arg(script_args[1], f.lo, f.hi, f.caption, "", true, 4)) return;
    // Starts with every property on keep and replaces only the one being set. Setting the border
    // to 3 passes -2, -1, -1, 3, -1. The range check above refuses the keep values themselves, so
    // a script cannot pass one by accident.
    int32_t v[kRectProperties];
    for (int p = 0; p < kRectProperties; ++p) v[p] = kRectFields[p].keep;
    v[P] = script_args[1];
    change_plotrect(script_args[0], v[rpStyle], v[rpBgcol], v[rpFgcol], v[rpBorder], v[rpTranslucency]);
}

// A style outside the box styles is reported and the rectangle made without it.
void create_rect() {
    Slice* sl = new_script_slice(slRectangle, script_args[0], script_args[1]);
    const RectField& f = kRectFields[rpStyle];
    if (check_range_arg(script_args[2], f.lo, f.hi, f.caption, "", true, 4)) ChangeRectangleSlice(sl, script_args[2]);
    script_command_result = create_plotslice_handle(sl);
}

// Fuzziness as a percentage of opacity: a solid rectangle is 100, a clear one 0.
void get_fuzziness() {
    const RectangleSliceData* dat = rect_arg();
    if (!dat) return;
    // fuzzfactor is read only for a fuzzy rectangle, because a solid or clear one holds the
    // default there: after setting 100 the factor is 50, yet 100 is returned.
    switch (dat->translucent) {
    case transOpaque: script_command_result = 100; break;
    case transFuzzy: script_command_result = dat->fuzzfactor; break;
    default: script_command_result = 0; break;
    }
}
void set_fuzziness() {
    if (!valid_plotrect(script_args[0])) return;
    const int32_t p = script_args[1];
    if (!check_range_arg(p, 0, 100, "fuzziness percentage", "", true, 5)) return;
    Slice* sl = plotslice(script_args[0]);
    // The two ends become plain translucency modes and only 1 to 99 is stored as a factor: 30
    // gives transFuzzy with 30. get_fuzziness maps the modes back, so a script reads the
    // percentage it set.
    if (p == 0)
        ChangeRectangleSlice(sl, kKeepStyle, kKeepColour, kKeepColour, kKeepBorder, transClear, kDefaultFuzziness);
    else if (p == 100)
        ChangeRectangleSlice(sl, kKeepStyle, kKeepColour, kKeepColour, kKeepBorder, transOpaque, kDefaultFuzziness);
    else
        ChangeRectangleSlice(sl, kKeepStyle, kKeepColour, kKeepColour, kKeepBorder, transFuzzy, p);
}

// ---- Text -----------------------------------------------------------------

void create_text() {
    // Takes no arguments: text, colours and the rest keep their defaults until the other text
    // commands set them.
    script_command_result = create_plotslice_handle(NewSliceByType(slText, SliceTable.ScriptLayer));
}

// Null when the handle is not that of a text slice, which the text commands use as their check.
TextSliceData* text_arg() {
    return valid_plottextslice(script_args[0]) ? GetTextSliceData(plotslice(script_args[0])) : nullptr;
}

void set_text() {
    // The slice handle is checked before the string id, and a bad handle stops there, so the id is
    // not looked at. Only a valid id may index plotstrings.
    if (!text_arg() || !valid_plotstring_id(script_args[1], 4)) return;
    Slice* sl = plotslice(script_args[0]);
    const std::string& s = plotstrings[size_t(script_args[1])].text;
    // The one string ChangeTextSlice would take for "keep" is set directly.
    if (s == kKeepSliceText) {
        // This path goes around ChangeTextSlice, so the size has to be brought up to date by hand
        // for the new text.
        GetTextSliceData(sl)->s = s;
        UpdateTextSliceSize(sl);
        return;
    }
    ChangeTextSlice(sl, s);
}

void get_text_colour() {
    if (const TextSliceData* dat = text_arg()) script_command_result = dat->col;
}
void set_text_colour() {
    // kKeepSliceText in the text position leaves the words alone while the colour changes.
    if (text_arg() && colour_arg(script_args[1], "color")) ChangeTextSlice(plotslice(script_args[0]), kKeepSliceText, script_args[1]);
}
void get_text_bg() {
    if (const TextSliceData* dat = text_arg()) script_command_result = dat->bgcol;
}
void set_text_bg() {
    // The values after the text are colour, outline, wrap and background. Colour is kept with -1
    // but the two switches with -2, and the background comes last, so all the others must be
    // filled in.
    if (text_arg() && colour_arg(script_args[1], "color"))
        ChangeTextSlice(plotslice(script_args[0]), kKeepSliceText, -1, -2, -2, script_args[1]);
}
void get_wrap() {
    // Any non-zero wrap is reported as 1, so scripts see only 0 or 1.
    if (const TextSliceData* dat = text_arg()) script_command_result = dat->wrap != 0 ? 1 : 0;
}
void set_wrap() {
    // The -2 before the new value keeps the outline, which comes ahead of wrap in the parameter
    // order.
    if (text_arg()) ChangeTextSlice(plotslice(script_args[0]), kKeepSliceText, -1, -2, slice_bool(script_args[1]));
}
void get_outline() {
    if (const TextSliceData* dat = text_arg()) script_command_result = dat->outline != 0 ? 1 : 0;
}
void set_outline() {
    if (text_arg()) ChangeTextSlice(plotslice(script_args[0]), kKeepSliceText, -1, slice_bool(script_args[1]));
}

// ---- Grids ----------------------------------------------------------------

// Rows and columns below 1 leave the grid's own.
void create_grid() {
    // The script gives width, height, rows, columns, in that order.
    Slice* sl = new_script_slice(slGrid, script_args[0], script_args[1]);
    ChangeGridSlice(sl, script_args[2], script_args[3]);
    script_command_result = create_plotslice_handle(sl);
}

// Null when the handle is not that of a grid slice.
GridSliceData* grid_arg() {
    return valid_plotgridslice(script_args[0]) ? GetGridSliceData(plotslice(script_args[0])) : nullptr;
}

void set_columns() {
    // Rows come first in ChangeGridSlice, and the 0 leaves them as they are. A column count below
    // 1 from the script likewise changes nothing.
    if (grid_arg()) ChangeGridSlice(plotslice(script_args[0]), 0, script_args[1]);
}
void get_columns() {
    if (const GridSliceData* dat = grid_arg()) script_command_result = dat->cols;
}
void set_rows() {
    if (grid_arg()) ChangeGridSlice(plotslice(script_args[0]), script_args[1], 0);
}
void get_rows() {
    if (const GridSliceData* dat = grid_arg()) script_command_result = dat->rows;
}
void show_lines() {
    // The switch is written straight into the grid's data, as ChangeGridSlice is given only rows
    // and columns here.
    if (GridSliceData* dat = grid_arg()) dat->show = slice_bool(script_args[1]);
}
void lines_shown() {
    if (const GridSliceData* dat = grid_arg()) script_command_result = dat->show != 0 ? 1 : 0;
}

// ---- Ellipses -------------------------------------------------------------

// -1 leaves a colour at its default without a report.
void create_ellipse() {
    // The two colours are checked and applied separately, so a bad one does not hold back the
    // other: a border of 300 with a fill of 15 reports the border, sets the fill and still returns
    // a handle.
    Slice* sl = new_script_slice(slEllipse, script_args[0], script_args[1]);
    const int32_t border = script_args[2], fill = script_args[3];
    if (border != -1 && colour_arg(border, "bordercol")) ChangeEllipseSlice(sl, border, -1);
    if (fill != -1 && colour_arg(fill, "fillcol")) ChangeEllipseSlice(sl, -1, fill);
    script_command_result = create_plotslice_handle(sl);
}

void set_ellipse_border() {
    // The -1 passed for the fill keeps it. Unlike in create_ellipse, a -1 from the script is
    // reported as out of range, so it cannot act as keep here.
    Slice* sl = valid_plotslice_ptr(script_args[0], 5);
    if (sl && colour_arg(script_args[1], "bordercol")) ChangeEllipseSlice(sl, script_args[1], -1);
}
void set_ellipse_fill() {
    Slice* sl = valid_plotslice_ptr(script_args[0], 5);
    if (sl && colour_arg(script_args[1], "fillcol")) ChangeEllipseSlice(sl, -1, script_args[1]);
}
// Only the handle is checked: a slice of another type yields nothing.
const EllipseSliceData* ellipse_arg() {
    // The type is tested before the data is fetched, so a valid handle of another slice type gives
    // null and the getters leave the result as it was.
    Slice* sl = valid_plotslice_ptr(script_args[0], 5);
    return sl && sl->SliceType == slEllipse ? GetEllipseSliceData(sl) : nullptr;
}
void get_ellipse_border() {
    if (const EllipseSliceData* dat = ellipse_arg()) script_command_result = dat->bordercol;
}
void get_ellipse_fill() {
    if (const EllipseSliceData* dat = ellipse_arg()) script_command_result = dat->fillcol;
}

// Each entry holds the command number, handler, argument count and script name. The count has to
// cover the highest script_args index the handler reads: create_grid reads 0 to 3, so it has 4.
// The foreground entries come before the background ones, the reverse of RectProperty, which does
// no harm because each handler names its property.
const ScriptCommandEntry kCommands[] = {
    {370, create_rect, 3, "createrect"},
    {374, get_rect<rpStyle>, 1, "getrectstyle"},
    {375, set_rect<rpStyle>, 2, "setrectstyle"},
    {376, get_rect<rpFgcol>, 1, "getrectfgcol"},
    {377, set_rect<rpFgcol>, 2, "setrectfgcol"},
    {378, get_rect<rpBgcol>, 1, "getrectbgcol"},
    {379, set_rect<rpBgcol>, 2, "setrectbgcol"},
    {380, get_rect<rpBorder>, 1, "getrectborder"},
    {381, set_rect<rpBorder>, 2, "setrectborder"},
    {382, get_rect<rpTranslucency>, 1, "getrecttrans"},
    {383, set_rect<rpTranslucency>, 2, "setrecttrans"},
    {527, get_fuzziness, 1, "getrectfuzziness"},
    {528, set_fuzziness, 2, "setrectfuzziness"},
    {421, create_text, 0, "createtext"},
    {422, set_text, 2, "setslicetext"},
    {423, get_text_colour, 1, "gettextcolor"},
    {424, set_text_colour, 2, "settextcolor"},
    {425, get_wrap, 1, "getwrap"},
    {426, set_wrap, 2, "setwrap"},
    {428, get_text_bg, 1, "gettextbg"},
    {429, set_text_bg, 2, "settextbg"},
    {430, get_outline, 1, "getoutline"},
    {431, set_outline, 2, "setoutline"},
    {453, create_grid, 4, "creategrid"},
    {455, set_columns, 2, "setgridcolumns"},
    {456, get_columns, 1, "getgridcolumns"},
    {457, set_rows, 2, "setgridrows"},
    {458, get_rows, 1, "getgridrows"},
    {459, show_lines, 2, "showgridlines"},
    {460, lines_shown, 1, "gridlinesshown"},
    {510, create_ellipse, 4, "createellipse"},
    {512, set_ellipse_border, 2, "setellipsebordercolor"},
    {513, set_ellipse_fill, 2, "setellipsefillcolor"},
    {514, get_ellipse_border, 1, "getellipsebordercolor"},
    {515, get_ellipse_fill, 1, "getellipsefillcolor"},
};

}  // namespace

// kCommands is private to this source, so this call is how its handlers become known to the
// command table.
void register_shape_slice_commands() { register_command_family(kCommands); }
