// videopages.cpp
#include "presentation/videopages.h"

#include <string>

#include "foundation/debuglog.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"

// Keeps the table of Frames that drawing code addresses by page number. Registering a Frame fills
// the lowest free slot and freeing empties that slot for reuse, so the other pages keep their
// numbers. init_video_state has to run first, as it makes the starting pages and sets up the
// sprite cache.
std::vector<Frame*> vpages;
int32_t vpage = 0;
int32_t dpage = 1;

namespace {
constexpr int32_t kStartPages = 4;
constexpr int32_t kPageWidth = 320;
constexpr int32_t kPageHeight = 200;

// The range tests come before the slot is read, so a bad number never indexes the table.
bool valid_page(int32_t page) {
    return page >= 0 && page < static_cast<int64_t>(vpages.size()) && vpages[static_cast<size_t>(page)];
}
}  // namespace

void init_video_state() {
    // The old references are dropped first, because assign only overwrites the pointers.
    for (Frame*& f : vpages) frame_unload(&f);
    vpages.assign(kStartPages, nullptr);
    for (Frame*& f : vpages) f = frame_new(kPageWidth, kPageHeight, 1, true, false);
    setclip_page(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, 0);
    sprite_cache_init();
}

Frame* page_frame(int32_t page, const char* routine) {
    if (valid_page(page)) return vpages[static_cast<size_t>(page)];
    debug(std::string(routine) + ": invalid page " + std::to_string(page));
    return nullptr;
}

int32_t registerpage(Frame* f) {
    if (!f) {
        debug("registerpage null ptr");
        return -1;
    }
    // This is the table's own reference; the caller keeps its own and still has to unload it.
    if (f->refcount != NOREFC) f->refcount++;
    for (size_t i = 0; i < vpages.size(); ++i)
        if (!vpages[i]) {
            vpages[i] = f;
            return static_cast<int32_t>(i);
        }
    vpages.push_back(f);
    return static_cast<int32_t>(vpages.size() - 1);
}

int32_t allocatepage(int32_t w, int32_t h) {
    Frame* f = frame_new(w, h, 1, true, false);
    if (!f) return -1;
    const int32_t page = registerpage(f);
    // Drops the creator's reference, which leaves the page held by the table.
    frame_unload(&f);
    return page;
}

int32_t duplicatepage(int32_t page) {
    Frame* src = page_frame(page, "duplicatepage");
    if (!src) return -1;
    Frame* copy = frame_duplicate(src);
    if (!copy) return -1;
    const int32_t out = registerpage(copy);
    frame_unload(&copy);
    return out;
}

void freepage(int32_t page) {
    if (!valid_page(page)) {
        debug("Tried to free unallocated/invalid page " + std::to_string(page));
        return;
    }
    frame_unload(&vpages[static_cast<size_t>(page)]);
    // The clip must not stay on an emptied slot, so it falls back to page 0.
    if (page == clip_page) clip_page = 0;
}

void copypage(int32_t src, int32_t dest) {
    Frame* s = page_frame(src, "copypage");
    Frame* d = page_frame(dest, "copypage");
    // Both pages are looked up before this test, so two bad numbers are both logged.
    if (s && d) frame_draw_onto(s, nullptr, 0, 0, 1, false, d);
}

void clearpage(int32_t page, int32_t colour) {
    Frame* f = page_frame(page, "clearpage");
    if (!f) return;
    if (colour == -1) colour = ui_colour(kUiBackground);
    frame_clear(f, colour);
}
