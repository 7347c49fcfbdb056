// startupwindow.cpp
#include "ui/startupwindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "foundation/boundedarray.h"
#include "foundation/textutil.h"
#include "presentation/fonts.h"

namespace {

// Shows a start-up error as grey text in a plain SDL window. Opening wraps the text into lines and
// writes their glyphs straight into an 8-bit surface. The window pointer and video_started record
// how far an opening got, so the same closing function ends a finished wait and undoes an opening
// that failed halfway.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kMargin = 8;
constexpr int kLineHeight = 10;
constexpr int kColumns = (kWidth - 2 * kMargin) / 8;                 // 78
constexpr int kRows = (kHeight - 2 * kMargin) / kLineHeight;         // 46
constexpr Uint8 kInk = 1;

SDL_Surface* window = nullptr;
// Set only once SDL_InitSubSystem has succeeded, so closing does not stop video that was not
// started here.
bool video_started = false;

bool env_is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// An empty variable counts as unset.
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A display is there when the desktop names one, or SDL is told to use a
// driver of its own choosing other than the dummy.
bool display_present() {
    // Tested first, because DISPLAY may be set as well.
    if (env_is("SDL_VIDEODRIVER", "dummy")) return false;
    return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY") || env_set("SDL_VIDEODRIVER");
}

// One glyph of the built-in 8 x 8 font: a byte per column, bit k the pixel of row k.
void draw_char(SDL_Surface* s, const IntArray& font, unsigned char ch, int x, int y) {
    for (int col = 0; col < 8; ++col) {
        const int byte = 8 * ch + col;
        const int word = font[byte / 2];
        // Each font word packs two columns, the even one in its low byte: for 'A' (65), column 3
        // is byte 523, the high byte of word 261.
        const int bits = byte % 2 ? (word >> 8) & 0xFF : word & 0xFF;
        for (int row = 0; row < 8; ++row)
            if (bits & (1 << row)) static_cast<Uint8*>(s->pixels)[(y + row) * s->pitch + x + col] = kInk;
    }
}

// draw_char does no clipping, so the text must be cut to the window's columns and rows first. The
// last row, 45, starts at y = 8 + 10 * 45 = 458 and ends at 465.
void draw_text(SDL_Surface* s, const std::string& text) {
    IntArray font;
    get_default_font(font);
    StrArray lines;
    split_text(startup_window_lines(text), lines, "\n");
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
    for (int i = lines.lbound(); i <= lines.ubound(); ++i)
        for (size_t c = 0; c < lines[i].size(); ++c)
            draw_char(s, font, static_cast<unsigned char>(lines[i][c]), kMargin + 8 * static_cast<int>(c),
                      kMargin + kLineHeight * i);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace

std::string startup_window_lines(const std::string& text) {
    StrArray lines;
    split_text(word_wrap(text, kColumns), lines, "\n");
    std::string out;
    for (int i = lines.lbound(); i <= lines.ubound() && i < kRows; ++i) {
        if (i > lines.lbound()) out += '\n';
        // Line ends of a text written with CR LF.
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += line;
    }
    return out;
}

bool startup_window_open(const std::string& text) {
    startup_window_close();
    if (!display_present()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    video_started = true;
    char driver[32] = {};
    // The environment does not tell which driver SDL settled on, so its name is asked for once
    // video is running.
    if (!SDL_VideoDriverName(driver, sizeof driver) || std::strcmp(driver, "dummy") == 0) {
        startup_window_close();
        return false;
    }
    SDL_WM_SetCaption("TORVANEL", "TORVANEL");
    window = SDL_SetVideoMode(kWidth, kHeight, 8, SDL_SWSURFACE);
    if (!window) {
        startup_window_close();
        return false;
    }
    SDL_Color colours[2] = {{0, 0, 0, 0}, {192, 192, 192, 0}};
    // Index 0 is the black that draw_text clears to, index 1 the grey of kInk.
    SDL_SetColors(window, colours, 0, 2);
    draw_text(window, text);
    SDL_Flip(window);
    return true;
}

void startup_window_wait_key() {
    if (!window) return;
    SDL_Event ev;
    while (SDL_WaitEvent(&ev)) {
        if (ev.type == SDL_KEYDOWN || ev.type == SDL_QUIT) return;
        if (ev.type == SDL_VIDEOEXPOSE) SDL_Flip(window);
    }
}

void startup_window_close() {
    // The surface from SDL_SetVideoMode belongs to SDL, so the pointer is dropped and not freed.
    window = nullptr;
    if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started = false;
    // SDL as a whole is shut down only when no other subsystem, such as audio, is still running.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void startup_error_window(const std::string& text) {
    if (startup_window_open(text)) startup_window_wait_key();
    startup_window_close();
}
