// slices.h - the slice record, the slice types and their names, lookup
// codes, and the tree operations: creation, parenting, sibling order,
// deletion, lookup, deep copies and debug printing
//
// Everything the game shows on the field is a tree of slices, drawn
// depth-first every frame (ui/slicelayout.h). Each slice carries its own
// copy of seven operations; a type's constructor overwrites the ones it
// implements. Truth values in the record are -1 and 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReloadNode;
struct Slice;

using SliceDrawOp = void (*)(Slice* sl, int32_t page);
using SliceDisposeOp = void (*)(Slice* sl);  // frees SliceData and sets it null
using SliceCloneOp = void (*)(Slice* src, Slice* dest);
using SliceSaveOp = void (*)(Slice* sl, ReloadNode* node);
using SliceLoadOp = void (*)(Slice* sl, ReloadNode* node);
using SliceChildRefreshOp = void (*)(Slice* par, Slice* ch);
using SliceChildDrawOp = void (*)(Slice* sl, int32_t page);

enum SliceTypes : int32_t {
    slRoot = 0,
    slSpecial = 1,
    slContainer = 2,
    slRectangle = 3,
    slSprite = 4,
    slText = 5,
    slMenu = 6,
    slMenuItem = 7,
    slMap = 8,
    slGrid = 9,
    slEllipse = 10,
};
constexpr int32_t kSliceTypeCount = 11;

// Lookup codes of the slices the engine builds and finds again; positive
// codes are the game author's own, 0 is none.
enum SliceLookupCodes : int32_t {
    SL_TEXTBOX_TEXT = -100001,
    SL_TEXTBOX_PORTRAIT = -100002,
    SL_TEXTBOX_CHOICE0 = -100003,
    SL_TEXTBOX_CHOICE1 = -100004,
    SL_SCRIPT_LAYER = -100005,
    SL_TEXTBOX_LAYER = -100006,
    SL_STRING_LAYER = -100007,
    SL_MAPROOT = -100008,
    SL_OBSOLETE_OVERHEAD = -100009,
    SL_WALKABOUT_LAYER = -100010,
    SL_HERO_LAYER = -100011,
    SL_NPC_LAYER = -100012,
    SL_WALKABOUT_SPRITE_COMPONENT = -100013,
    SL_WALKABOUT_SHADOW_COMPONENT = -100014,
    SL_BACKDROP = -100015,
    SL_TEXTBOX_BOX = -100016,
    SL_TEXTBOX_PORTRAIT_BOX = -100017,
    SL_TEXTBOX_CHOICE_BOX = -100018,
    SL_TEXTBOX_ROOT = -100019,
    SL_MAP_LAYER0 = -101000,  // map layer n is SL_MAP_LAYER0 - n, n = 0..7
};

struct Slice {
    Slice* Parent;
    Slice* FirstChild;
    Slice* NextSibling;
    Slice* PrevSibling;
    int32_t NumChildren;

    int32_t X, Y;              // relative to the alignment point in the parent
    int32_t ScreenX, ScreenY;  // absolute; set by the attach parent's ChildRefresh
    int32_t Width, Height;

    int32_t Visible;  // drawn at all, with its subtree
    int32_t Mobile;   // velocity and timed moves apply to it and its subtree
    int32_t Clip;     // children drawn into a view of the padded rectangle

    int32_t VelX, VelY;
    int32_t VelTicksX, VelTicksY;  // ticks of velocity left; negative: without end
    int32_t TargX, TargY;
    double TargResidueX, TargResidueY;  // fraction carried between ticks of a timed move
    int32_t TargTicks;

    int32_t TableSlot;  // index into plotslices; 0 = no script handle
    int32_t Serial;     // tells slices apart in messages: 1, 2, ... in order of creation
    int32_t Lookup;
    int32_t AutoSort;   // child sort mode applied before each drawing of the children
    int32_t Sort;       // key of sort mode 1
    int32_t Extra0, Extra1, Extra2;

    int32_t AlignHoriz, AlignVert;    // 0 left/top, 1 centre, 2 right/bottom
    int32_t AnchorHoriz, AnchorVert;  // same codes, on the slice itself
    int32_t PaddingTop, PaddingLeft, PaddingRight, PaddingBottom;
    int32_t Fill;      // fills the parent's padded area
    int32_t Attach;    // nonzero: positioned against ScreenSlice
    Slice* Attached;   // positioned against this instead of the parent; null = parent

    SliceDrawOp Draw;
    SliceDisposeOp Dispose;
    SliceCloneOp Clone;
    SliceSaveOp Save;
    SliceLoadOp Load;
    SliceChildRefreshOp ChildRefresh;
    SliceChildDrawOp ChildDraw;

    void* SliceData;  // owned by the slice; null for Root, Special and Container
    int32_t SliceType;
    int32_t Protect;  // scripts must not free or reparent it
};

// The slice that stands for the whole page: parentless, type Special, at
// 0,0, 320 x 200 until UpdateScreenSlice follows the page. Never deleted.
extern Slice* ScreenSlice;

// The constructors of types 3..10, by type code, each making a slice of its
// type with its default data under the parent (the modules of the types,
// rectslices.h to menuslices.h). Entries 0..2 stay null: NewSliceByType
// makes those itself.
using SliceConstructor = Slice* (*)(Slice* parent);
extern SliceConstructor slice_constructors[kSliceTypeCount];

// ---- Creation and types ---------------------------------------------------

Slice* NewSlice(Slice* parent = nullptr);
Slice* NewSliceByType(int32_t type, Slice* parent = nullptr, int32_t lookup = 0);
// sl takes the type, operations and data of the orphan *newsl, which is deleted.
void ReplaceSliceType(Slice* sl, Slice** newsl);
std::string SliceTypeName(const Slice* sl);
std::string SliceTypeNameOfCode(int32_t code);
int32_t SliceTypeByName(const std::string& name);  // case matters; 0 when unknown
std::string SliceLookupName(const Slice* sl);
std::string SliceLookupCodeName(int32_t code);

// ---- Tree structure -------------------------------------------------------

void SetSliceParent(Slice* sl, Slice* parent);
void OrphanSlice(Slice* sl);
void InsertSliceBefore(Slice* sl, Slice* newsl);
void SwapSiblingSlices(Slice* a, Slice* b);
// Deletes the slice and its subtree and nulls *slp. An indent above 0 (-1
// counts as 1) logs one line per slice, one space deeper per level.
void DeleteSlice(Slice** slp, int32_t debugindent = 0);
void DeleteSliceChildren(Slice* sl);
// The first slice in pre-order from start (itself first) with the code;
// start null means the game's Root.
Slice* LookupSlice(int32_t lookup, Slice* start = nullptr);
Slice* LastChild(const Slice* sl);
bool SliceParentingAllowed(const Slice* sl, const Slice* parent);
int32_t SliceIndexAmongSiblings(const Slice* sl);
// Copies the children in order into arr (resized to the child count) and
// clears each child's sibling links; RelinkChildren links arr back in order.
void UnlinkChildren(Slice* parent, std::vector<Slice*>& arr);
void RelinkChildren(Slice* parent, const std::vector<Slice*>& arr);
// A new parentless deep copy. Not copied: TableSlot, AutoSort, Sort,
// Extra0-2, Attach, Attached, Protect and the screen position.
Slice* CloneSliceTree(const Slice* sl);

// A slice (or any record) in messages: its address in unsigned decimal.
std::string slice_address_text(const void* p);

// ---- Debugging ------------------------------------------------------------

// One line per slice: the slice, its children one space deeper, then its
// following siblings at the same indent.
void PrintSliceTree(const Slice* sl, int32_t indent = 0);
// The slice debug table is not kept: these do nothing, the check says so.
void SliceDebugRemember(Slice* sl);
void SliceDebugForget(Slice* sl);
void SliceDebugDump();
int32_t SliceDebugCheck(Slice* sl);

// ---- Field accessors ------------------------------------------------------
// The player does not call them; tools and scripts may. Null gives 0.

Slice* slice_parent(const Slice* sl);
Slice* slice_first_child(const Slice* sl);
Slice* slice_next_sibling(const Slice* sl);
Slice* slice_prev_sibling(const Slice* sl);
int32_t slice_num_children(const Slice* sl);
int32_t slice_x(const Slice* sl);
int32_t slice_y(const Slice* sl);
int32_t slice_screen_x(const Slice* sl);
int32_t slice_screen_y(const Slice* sl);
int32_t slice_width(const Slice* sl);
int32_t slice_height(const Slice* sl);
int32_t slice_visible(const Slice* sl);
int32_t slice_mobile(const Slice* sl);
int32_t slice_clip(const Slice* sl);
void set_slice_x(Slice* sl, int32_t v);
void set_slice_y(Slice* sl, int32_t v);
void set_slice_width(Slice* sl, int32_t v);
void set_slice_height(Slice* sl, int32_t v);
void set_slice_visible(Slice* sl, int32_t v);
void set_slice_mobile(Slice* sl, int32_t v);
void set_slice_clip(Slice* sl, int32_t v);
