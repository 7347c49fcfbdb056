// drawing.h - the clip rectangle and the drawing primitives, on Frames and on video pages
#pragma once
#include <cstdint>

struct Frame;
struct Palette16;

// 999999 as a right or bottom edge (and as a clip argument) means "to the far edge".
constexpr int32_t CLIP_TO_EDGE = 999999;

// One clip rectangle, inclusive, in the pixels of the Frame it belongs to.
// Every primitive whose destination is not the clip frame first makes the
// whole destination the clip; so a narrower clip holds for as long as
// drawing goes to the same Frame.
struct ClipState {
    Frame* frame;
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};
extern ClipState cliprect;   // read freely; change through setclip and shrinkclip
extern int32_t clip_page;   // the page last given to setclip_page

void setclip(int32_t left = 0, int32_t top = 0, int32_t right = CLIP_TO_EDGE, int32_t bottom = CLIP_TO_EDGE,
             Frame* f = nullptr);
void setclip_page(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t page);
// Intersects the clip with the rectangle (making f the clip frame first).
void shrinkclip(int32_t left, int32_t top, int32_t right, int32_t bottom, Frame* f);
ClipState saveclip();
void restoreclip(const ClipState& saved);
// Makes f the clip frame when it is not, and the whole of f when the clip
// reaches past its edges (a clip left from a Frame since gone).
void ensure_clip(Frame* f);
// Called when Frames are released: the clip must not point at them.
void clip_forget_frames(const Frame* first, int32_t count);

// Rectangles may have negative sizes: they then extend left (or up) from x (y).
void drawclipped(const Frame* src, Frame* dest, const Palette16* pal, int32_t x, int32_t y, bool transparent);
// drawclipped with the palette already made into a remap table (null: none),
// for callers drawing many sprites through one palette.
void drawclipped_remap(const Frame* src, Frame* dest, const uint8_t* remap, int32_t x, int32_t y, bool transparent);
// A 16-colour palette as a full remap table (null for no palette).
const uint8_t* palette_table(const Palette16* pal, uint8_t (&table)[256]);
void frame_draw_onto(const Frame* src, const Palette16* pal, int32_t x, int32_t y, int32_t scale,
                     bool transparent, Frame* dest);
void frame_draw(const Frame* src, const Palette16* pal, int32_t x, int32_t y, int32_t scale, bool transparent,
                int32_t page);
void putpixel(Frame* f, int32_t x, int32_t y, int32_t colour);    // inside the Frame
void putpixel(int32_t x, int32_t y, int32_t colour, int32_t page);  // inside the clip
int32_t readpixel(const Frame* f, int32_t x, int32_t y);
int32_t readpixel(int32_t x, int32_t y, int32_t page);
void rectangle(Frame* f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
void rectangle_page(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t page);
void drawbox(Frame* f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t thickness);
void drawbox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t thickness, int32_t page);
// fuzz: percentage of pixels set, 1 to 100 (others are taken to the nearer end).
void fuzzyrect(Frame* f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t fuzz);
void fuzzyrect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t page, int32_t fuzz);
void drawline(Frame* f, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void drawline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t page);
void floodfill(Frame* f, int32_t x, int32_t y, int32_t colour);
// fill -1: outline only; minor radius 0: a circle; angle in radians.
void ellipse(Frame* f, double x, double y, double radius, int32_t colour, int32_t fill = -1,
             double minor_radius = 0, double angle = 0);
// x, y, w, h all -1: the whole clip rectangle.
void replacecolor(Frame* f, int32_t oldcolour, int32_t newcolour, int32_t x = -1, int32_t y = -1, int32_t w = -1,
                  int32_t h = -1);
