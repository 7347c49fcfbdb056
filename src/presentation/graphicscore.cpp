// graphicscore.cpp
#include "presentation/graphicscore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "foundation/debuglog.h"
#include "foundation/hirestimer.h"
#include "foundation/stacks.h"
#include "presentation/blit8.h"
#include "presentation/frame.h"
#include "presentation/fonts.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"

// Shows 8-bit pages through the backend table and keeps the state that goes with them: window
// size, output palette, window title and frame rate. Palette changes gather in out_pal behind a
// dirty flag and reach the backend at the next present or fade, so setpal makes no backend call. A
// mutex keeps the presenting, palette and title calls apart from the key-poll thread. That thread
// is started after the backend is chosen and joined before the backend is closed.
bool faded_in = false;
bool live_resize = false;
bool show_fps = false;

namespace {

constexpr int kFadeSteps = 32;
constexpr int kFadeStepMs = 17;
constexpr int kFadeMaxChange = 8;  // per channel and step: 32 x 8 covers 0..255
constexpr char kIconName[] = "torvanel";

int win_w = 320, win_h = 200;
int min_w = 320, min_h = 200;
bool resizable = false;

MasterPalette out_pal{};
bool out_pal_dirty = false;

int fps_frames = 0;
double fps_start = 0.0;
std::string fps_shown_text;

std::string title;

// Not recursive: code that already holds a BackendLock must not call push_palette_locked or
// settemporarywindowtitle, which lock it again.
std::mutex backend_mutex;
std::thread poll_thread;
std::atomic<bool> poll_thread_stop{false};

void push_palette_locked() {
    BackendLock lock;
    gfx_backend_slots.gfx_setpal(out_pal.data());
}

// "fps:" and the rate rounded to tenths, without a trailing ".0".
std::string format_fps(int frames, double seconds) {
    // Working in whole tenths avoids float formatting: 20 frames in 1.1 s give lround(181.8) =
    // 182, shown as "fps:18.2", while 300 tenths give "fps:30".
    long tenths = std::lround(frames * 10.0 / seconds);
    std::string text = "fps:";
    text += std::to_string(tenths / 10);
    if (tenths % 10) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    return text;
}

void count_frame() {
    ++fps_frames;
    double now = timer_now();
    // The text changes at most about once a second, and the rate is divided by the time that
    // really passed, which may be well over one second after a pause.
    if (now > fps_start + 1.0) {
        fps_shown_text = format_fps(fps_frames, now - fps_start);
        fps_start = now;
        fps_frames = 0;
    }
}

// Moves one channel towards the target without overshooting: 200 towards 100 gives 192, 200
// towards 195 lands on 195, and 10 towards 250 gives 18 because subtracting -8 adds.
uint8_t fade_channel(uint8_t value, uint8_t target) {
    int d = value - target;
    if (d > 0) return static_cast<uint8_t>(value - std::min(d, kFadeMaxChange));
    if (d < 0) return static_cast<uint8_t>(value - std::max(d, -kFadeMaxChange));
    return value;
}

void fade_to(const MasterPalette& target) {
    // A palette set but not yet presented is sent first, so the fade starts from out_pal and not
    // from older colours still on screen.
    if (out_pal_dirty) {
        push_palette_locked();
        out_pal_dirty = false;
    }
    // All 32 steps run even when the target is reached early, so a fade takes the same number of
    // waits whatever the colours.
    for (int step = 0; step < kFadeSteps; ++step) {
        setwait(kFadeStepMs);
        for (int i = 0; i < 256; ++i) {
            out_pal[i].r = fade_channel(out_pal[i].r, target[i].r);
            out_pal[i].g = fade_channel(out_pal[i].g, target[i].g);
            out_pal[i].b = fade_channel(out_pal[i].b, target[i].b);
        }
        // The lock is held only inside this call and is free again before dowait, so the poll
        // thread is not shut out during the wait.
        push_palette_locked();
        dowait();
    }
    setwait(0, 0);
}

}  // namespace

void lock_backend() { backend_mutex.lock(); }
void unlock_backend() { backend_mutex.unlock(); }
bool key_poll_thread_running() { return poll_thread.joinable(); }

void init_graphics() {
    init_video_state();
    init_backend(post_close_request, kIconName);
    clear_input_state();
    // Must be cleared before the thread starts, since close_graphics leaves it set. wantpolling is
    // read only after init_backend, which settles the backend it describes.
    poll_thread_stop = false;
    if (wantpolling) poll_thread = std::thread(key_poll_thread, &poll_thread_stop);
    gfx_backend_slots.io_init();
    fps_start = timer_now();
    fps_frames = 0;
    fps_shown_text.clear();
}

void close_graphics() {
    // The thread is joined before gfx_close, so it cannot call into a backend that is shutting
    // down. Without polling there is no thread and joinable is false.
    if (poll_thread.joinable()) {
        poll_thread_stop = true;
        poll_thread.join();
    }
    if (gfx_backend_slots.gfx_close) gfx_backend_slots.gfx_close();
    free_graphics();
}

void free_graphics() {
    for (Frame*& f : vpages) frame_unload(&f);
    vpages.clear();
    release_font_slots();
    sprite_cache_free();
    free_value_stack();
}

void setwindowtitle(const std::string& text) {
    title = text;
    settemporarywindowtitle(text);
}

void settemporarywindowtitle(const std::string& text) {
    BackendLock lock;
    gfx_backend_slots.gfx_windowtitle(text.c_str());
}

const std::string& windowtitle() { return title; }

void present_page(int page) {
    count_frame();
    Frame* f = page_frame(page, "present_page");
    if (!f) return;
    // Drawn into the page itself, before the lock is taken, because drawing must not happen while
    // the lock is held.
    if (show_fps) print_outlined(fps_shown_text, 255, 190, ui_colour(kUiText), page);
    {
        BackendLock lock;
        // Sent before the image, so the page appears in its new colours. The slot is called
        // directly because the lock is already held.
        if (out_pal_dirty) {
            gfx_backend_slots.gfx_setpal(out_pal.data());
            out_pal_dirty = false;
        }
        // The backend takes packed rows, so a view (pitch above its width) goes
        // through a temporary page like a page of another size.
        if (f->w == win_w && f->h == win_h && f->pitch == f->w) {
            gfx_backend_slots.gfx_showpage(f->image, f->w, f->h);
        } else {
            Frame* temp = frame_new(win_w, win_h, 1, true, false);
            // Only the overlap is copied, with inclusive end coordinates: a 400 x 100 page in a
            // 320 x 200 window copies columns 0..319 and rows 0..99.
            int w = std::min(f->w, win_w), h = std::min(f->h, win_h);
            if (w > 0 && h > 0) blit_rect_8bit(f, temp, nullptr, 0, 0, 0, w - 1, h - 1, false);
            gfx_backend_slots.gfx_showpage(temp->image, temp->w, temp->h);
            frame_unload(&temp);
        }
    }
    if (live_resize) resizepage(page);
}

void setpal(const MasterPalette& pal) {
    out_pal = pal;
    out_pal_dirty = true;
}

const MasterPalette& output_palette() { return out_pal; }

void fadetocolor(int red, int green, int blue) {
    MasterPalette target;
    target.fill({static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red), 0});
    fade_to(target);
}

void fadetopalette(const MasterPalette& target) { fade_to(target); }

void fade_in_and_mark() {
    faded_in = true;
    fadetopalette(masterpal);
}

void fade_out_and_mark(int red, int green, int blue) {
    faded_in = false;
    fadetocolor(red, green, blue);
}

int window_width() { return win_w; }
int window_height() { return win_h; }
bool window_resizable() { return resizable; }

bool resizepage(int page) {
    // Preset to the current size because gfx_getresize leaves both words untouched when nothing
    // changed. The window size is updated even if the page turns out not to exist.
    int32_t w = win_w, h = win_h;
    gfx_backend_slots.gfx_getresize(&w, &h);
    win_w = w;
    win_h = h;
    if (!page_frame(page, "resizepage")) return false;
    // A reference into vpages, so the new frame takes the old one's place there. The old picture
    // is not carried over.
    Frame*& f = vpages[static_cast<size_t>(page)];
    if (f->w == win_w && f->h == win_h) return false;
    frame_unload(&f);
    f = frame_new(win_w, win_h, 1, true, false);
    return true;
}

void set_resizable(int min_width, int min_height) {
    resizable = true;
    min_w = min_width == -1 ? 320 : min_width;
    min_h = min_height == -1 ? 200 : min_height;
    // The window only grows to meet the new minimum; a larger one keeps its size.
    win_w = std::max(win_w, min_w);
    win_h = std::max(win_h, min_h);
}

void set_window_size(int width, int height) {
    win_w = std::max(width, min_w);
    win_h = std::max(height, min_h);
}

void reset_resolution() {
    resizable = false;
    win_w = 320;
    win_h = 200;
    for (size_t page = 0; page < vpages.size(); ++page)
        if (vpages[page]) resizepage(static_cast<int>(page));
}

const std::string& fps_text() { return fps_shown_text; }
