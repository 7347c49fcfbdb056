// presentationhooks.h - routines of other presentation modules that the
// backend layer and the graphics core call: keyboard and mouse state, the
// key-poll thread, outlined text, the caches and the music backend's name.
//
// Each is a slot filled by the module that owns the routine; an empty slot
// does nothing (or gives the neutral value noted).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

struct PresentationHooks {
    // The window's close request (the close button, Alt+F4).
    void (*post_close_request)();
    // io_keybits and io_mousebits of a library backend that lacks them: the
    // key and mouse state gathered by the key-poll thread.
    void (*keybits_from_poll_thread)(int32_t* keys);
    void (*mousebits_from_poll_thread)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons,
                                       int32_t* clicks);
    // The key-poll thread's body; runs until *stop is set. Empty: no thread.
    void (*key_poll_thread)(std::atomic<bool>* stop);
    // Clears the key states, the poll thread's keys, the held times and the click words.
    void (*clear_input_state)();
    // The master-palette index of a UI colour; empty slot: the UI colour number itself.
    int (*ui_colour)(int index);
    // Draws text in the outlined font on a page.
    void (*print_outlined)(const std::string& text, int x, int y, int colour, int page);
    // Releases the font slots and the sprite cache.
    void (*release_graphics_caches)();
    // Frees the global value stack.
    void (*free_value_stack)();
    // The music backend's description; empty slot: "".
    std::string (*music_get_info)();
};

extern PresentationHooks presentation_hooks;
void reset_presentation_hooks();
