// centredview.cpp
#include "field/centredview.h"

#include <cmath>

#include "presentation/frame.h"
#include "presentation/videopages.h"

namespace {

constexpr int32_t kViewWidth = 320;
constexpr int32_t kViewHeight = 200;

// Half the margin, to the nearest pixel, halves to even.
int32_t centred(int32_t size, int32_t view) { return int32_t(std::nearbyint((double(size) - view) / 2)); }

}  // namespace

int32_t snapshot_screen() {
    Frame* shown = page_frame(vpage, "snapshot_screen");
    if (!shown) return -1;
    Frame* view = frame_new_view(shown, centred(shown->w, kViewWidth), centred(shown->h, kViewHeight), kViewWidth,
                                 kViewHeight);
    if (!view) return -1;
    const int32_t page = registerpage(view);
    frame_unload(&view);
    return page;
}
