// palettecommands.cpp
#include "scripts/palettecommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/gamestate.h"
#include "gamedata/uicolors.h"
#include "presentation/graphicscore.h"
#include "presentation/masterpalettes.h"
#include "scripts/commandtable.h"
#include "scripts/palettetweaks.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

// Handlers for the palette commands edit masterpal, the working palette, which reaches the screen
// when updatepalette passes it to setpal or through a fade. readcolor, writecolor and the fade-out
// use levels of roughly 0 to 63 per channel and convert them to and from bytes. getcolor,
// setcolor, rgb and extractcolor use one packed 32-bit number with red above green above blue.
constexpr int32_t kLastPaletteIndex = 255;
// Full alpha in the top byte of a packed colour.
constexpr uint32_t kOpaque = 0xFF000000u;

bool palette_index(int32_t i) { return i >= 0 && i <= kLastPaletteIndex; }

// A 6-bit level as a byte: 0 stays 0, v becomes v * 4 + 3 (63 gives 255).
// Wide, then held to a byte, since a fade's levels come from scripts.
uint8_t level_to_byte(int64_t level) { return uint8_t(std::clamp<int64_t>(level == 0 ? 0 : level * 4 + 3, 0, 255)); }

// A byte as a level: byte / 4 to the nearest, halves to even (255 gives 64,
// 250 gives 62).
int32_t byte_to_level(uint8_t b) {
    // A remainder of 2 is exactly half, and adding q & 1 takes it to the even neighbour: 254 has q
    // = 63 and gives 64. A remainder of 3 goes up, so 43 gives 11.
    const int32_t q = b / 4, r = b % 4;
    return r < 2 ? q : r > 2 ? q + 1 : q + (q & 1);
}

uint32_t packed(const RGBcolor& c) {
    // Red 1, green 2, blue 3 and alpha 255 pack to 0xFF010203.
    return uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16 | uint32_t(c.a) << 24;
}

// Returns a pointer into the colour itself, so one lookup serves both reading and writing. An
// unknown component gives null, which callers must test.
uint8_t* channel(RGBcolor& c, int32_t component) {
    switch (component) {
    case 0: return &c.r;
    case 1: return &c.g;
    case 2: return &c.b;
    default: return nullptr;
    }
}

void fade_screen_out() {
    fade_out_and_mark(level_to_byte(script_args[0]), level_to_byte(script_args[1]), level_to_byte(script_args[2]));
}

void fade_screen_in() { fade_in_and_mark(); }

void reset_palette() {
    loadpalette(masterpal, current_palette);
    // The interface colours go with the palette number, so they are loaded together with it.
    LoadUIColors(uicolors, current_palette);
}

// The palette shows only after updatepalette or a fade; current_palette stays.
void load_palette() {
    const int32_t n = script_args[0];
    if (n < 0 || n > gen[genMaxMasterPal]) return;
    loadpalette(masterpal, n);
    LoadUIColors(uicolors, n);
}

void tweak_palette_command() {
    // These two checks report a bad index, unlike palette_index, which lets the other commands end
    // silently.
    if (!check_range_arg(script_args[3], 0, kLastPaletteIndex, "start pal index", "", true, 4)) return;
    if (!check_range_arg(script_args[4], 0, kLastPaletteIndex, "end pal index", "", true, 4)) return;
    tweak_palette(script_args[0], script_args[1], script_args[2], script_args[3], script_args[4]);
}

void greyscale_palette_command() { greyscale_palette(); }

void update_palette() { setpal(masterpal); }

void read_color() {
    if (!palette_index(script_args[0])) return;
    if (uint8_t* c = channel(masterpal[size_t(script_args[0])], script_args[1])) script_command_result = byte_to_level(*c);
}

void write_color() {
    if (!palette_index(script_args[0])) return;
    // Clamping first keeps the level within 0 to 63, so a negative argument writes 0 and 100
    // writes 255.
    if (uint8_t* c = channel(masterpal[size_t(script_args[0])], script_args[1]))
        *c = level_to_byte(std::clamp(script_args[2], 0, 63));
}

void get_color() {
    if (!palette_index(script_args[0])) return;
    // With alpha 255 the top bit is set, so the script sees a negative number: opaque black is
    // -16777216.
    script_command_result = int32_t(packed(masterpal[size_t(script_args[0])]));
}

void set_color() {
    if (!palette_index(script_args[0])) return;
    // The alpha bits are forced on, so whatever the script had in its top byte makes no
    // difference.
    const uint32_t v = uint32_t(script_args[1]) | kOpaque;
    // The bytes are taken from the lowest up, blue, green, red and alpha, which reverses packed.
    masterpal[size_t(script_args[0])] = RGBcolor{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

void rgb() {
    // Each channel is clamped before it is shifted, so a value such as 300 becomes 255 and cannot
    // spill into the next channel.
    const uint32_t r = uint32_t(std::clamp(script_args[0], 0, 255));
    const uint32_t g = uint32_t(std::clamp(script_args[1], 0, 255));
    const uint32_t b = uint32_t(std::clamp(script_args[2], 0, 255));
    script_command_result = int32_t(kOpaque | r << 16 | g << 8 | b);
}

void extract_color() {
    // Unsigned, so that shifting an opaque colour, negative as an int32_t, brings in no sign bits.
    const uint32_t colour = uint32_t(script_args[0]);
    switch (script_args[1]) {
    case 0: script_command_result = int32_t(colour >> 16 & 255); break;
    case 1: script_command_result = int32_t(colour >> 8 & 255); break;
    case 2: script_command_result = int32_t(colour & 255); break;
    default: break;
    }
}

const ScriptCommandEntry kCommands[] = {
    {75, fade_screen_out, 3, "fadescreenout"},
    {76, fade_screen_in, 0, "fadescreenin"},
    {103, reset_palette, 0, "resetpalette"},
    {104, tweak_palette_command, 5, "tweakpalette"},
    {105, read_color, 2, "readcolor"},
    {106, write_color, 3, "writecolor"},
    {107, update_palette, 0, "updatepalette"},
    {109, greyscale_palette_command, 2, "greyscalepalette"},
    {263, get_color, 1, "getcolor"},
    {264, set_color, 2, "setcolor"},
    {265, rgb, 3, "rgb"},
    {266, extract_color, 2, "extractcolor"},
    {268, load_palette, 1, "loadpalette"},
};

}  // namespace

void register_palette_commands() { register_command_family(kCommands); }
