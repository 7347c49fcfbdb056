// slicehittests.cpp
#include "ui/slicehittests.h"

#include "foundation/debuglog.h"
#include "foundation/services.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

// Screen rectangles may lie anywhere in 32 bits, and their doubled centres
// and far edges beyond: every comparison is made in 64 bits.
bool overlap_1d(int32_t pos_a, int32_t size_a, int32_t pos_b, int32_t size_b) {
    // Doubling the centres avoids halves for odd sizes. For spans 0 to 10 and 10 to 20 the doubled
    // centres are 10 and 30, and 20 is not below 10 + 10, so touching is no hit. With the second
    // span starting at 9 the distance is 18, and they overlap.
    const int64_t centres = (2 * int64_t(pos_a) + size_a) - (2 * int64_t(pos_b) + size_b);
    const int64_t distance = centres < 0 ? -centres : centres;
    return distance < int64_t(size_a) + size_b;
}

// The span is half open: position 5 with size 3 holds 5, 6 and 7 but not 8. A size of 0 or less
// holds nothing.
bool inside_1d(int64_t v, int32_t pos, int32_t size) { return pos <= v && v < int64_t(pos) + size; }

Slice* find_collision(Slice* par, Slice* sl, int32_t& num, bool descend) {
    for (Slice* ch = par->FirstChild; ch; ch = ch->NextSibling) {
        if (ch == sl) continue;  // nor anything under it
        // Each child is placed just before its test, and before the descent, since its own
        // children are placed against it. The positions of par and sl are used as they stand.
        par->ChildRefresh(par, ch);
        if (ch->SliceType != slSpecial && SliceCollide(ch, sl)) {
            if (num == 0) return ch;
            // The count runs down in the caller's variable: with num 2, two hits are passed over
            // and the third is returned.
            --num;
        }
        if (descend)
            if (Slice* found = find_collision(ch, sl, num, true)) return found;
    }
    return nullptr;
}

Slice* find_at_point(Slice* par, int32_t x, int32_t y, int32_t& num, bool descend) {
    for (Slice* ch = par->FirstChild; ch; ch = ch->NextSibling) {
        par->ChildRefresh(par, ch);
        // Visible is not consulted, so a hidden slice can be found too.
        if (SliceCollidePoint(ch, x, y)) {
            if (num == 0) return ch;
            --num;
        }
        // Children may lie outside their parent's rectangle, so they are searched even when the
        // parent missed the point.
        if (descend)
            if (Slice* found = find_at_point(ch, x, y, num, true)) return found;
    }
    return nullptr;
}

// Moves pos by what it takes to bring [screen, screen + size) inside
// [lo, lo + lo_size): first the near edge, else the far one.
void clamp_axis(int32_t& pos, int32_t screen, int32_t size, int32_t lo, int32_t lo_size) {
    if (screen < lo) {
        pos = static_cast<int32_t>(int64_t(pos) + (int64_t(lo) - screen));
        return;
    }
    // A slice with X 5, now at screen 30 and 20 wide, in an area from 0 to 40 sticks out by 50 -
    // 40 = 10, so X becomes -5.
    const int64_t excess = (int64_t(screen) + size) - (int64_t(lo) + lo_size);
    if (excess > 0) pos = static_cast<int32_t>(int64_t(pos) - excess);
}

}  // namespace

bool SliceCollide(const Slice* a, const Slice* b) {
    if (!a || !b) return false;
    return overlap_1d(a->ScreenX, a->Width, b->ScreenX, b->Width) &&
           overlap_1d(a->ScreenY, a->Height, b->ScreenY, b->Height);
}

bool SliceCollidePoint(const Slice* sl, int32_t x, int32_t y) {
    if (!sl) return false;
    return inside_1d(x, sl->ScreenX, sl->Width) && inside_1d(y, sl->ScreenY, sl->Height);
}

bool SliceContains(Slice* sl, Slice* other) {
    if (!sl || !other) return false;
    RefreshSliceScreenPos(sl);
    RefreshSliceScreenPos(other);
    // The last covered pixel, hence the - 1: a slice of exactly the same rectangle counts as
    // contained.
    const int64_t far_x = int64_t(other->ScreenX) + other->Width - 1;
    const int64_t far_y = int64_t(other->ScreenY) + other->Height - 1;
    return inside_1d(other->ScreenX, sl->ScreenX, sl->Width) && inside_1d(other->ScreenY, sl->ScreenY, sl->Height) &&
           inside_1d(far_x, sl->ScreenX, sl->Width) && inside_1d(far_y, sl->ScreenY, sl->Height);
}

Slice* FindSliceCollision(Slice* parent, Slice* sl, int32_t& num, bool descend) {
    if (!parent || !sl) {
        debug("FindSliceCollision null ptr");
        return nullptr;
    }
    return find_collision(parent, sl, num, descend);
}

Slice* FindSliceAtPoint(Slice* parent, int32_t x, int32_t y, int32_t& num, bool descend) {
    if (!parent) {
        debug("FindSliceAtPoint null ptr");
        return nullptr;
    }
    return find_at_point(parent, x, y, num, descend);
}

void SliceClamp(Slice* sl, Slice* tomove) {
    if (!sl || !tomove) return;
    // A filling slice is placed from its parent's padding without reading X and Y, so changing
    // them would move nothing.
    if (tomove->Fill) {
        report_script_or_debug("SliceClamp cannot move slices with .Fill=ON", 5);
        return;
    }
    RefreshSliceScreenPos(sl);
    RefreshSliceScreenPos(tomove);
    // Only X and Y change; tomove's screen position stays the old one until it is next refreshed.
    clamp_axis(tomove->X, tomove->ScreenX, tomove->Width, sl->ScreenX, sl->Width);
    clamp_axis(tomove->Y, tomove->ScreenY, tomove->Height, sl->ScreenY, sl->Height);
}
