// gfxbackend.cpp
#include "presentation/gfxbackend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "presentation/gfx_fb.h"
#include "presentation/gfx_sdl.h"
#include "presentation/keyboard.h"
#include "presentation/mouse.h"

// Chooses a graphics backend and fills gfx_backend_slots, the table of routines that callers use
// to reach it. load_backend clears the slots, then runs the backend's bind routine or resolves a
// library's exports by name, and set_current publishes the result. init_backend walks the try
// order until a backend both loads and starts; parse_gfx_option can change that order or load one
// earlier. Slots may point into a loaded library, so they are reset whenever the current backend
// is unloaded.
GfxBackendOps gfx_backend_slots{};

// With neither a bind routine nor a library name, load_backend looks for gfx_directx.so in the
// program folder.
GfxBackendInfo directx_backend{"directx", "", nullptr, false, nullptr};
GfxBackendInfo sdl_backend{"sdl", "", gfx_sdl_bind, false, nullptr};
// Its keys and mouse come from the key-poll thread, hence the true for polling.
GfxBackendInfo fb_backend{"fb", "", gfx_fb_bind, true, nullptr};

std::string gfxbackend;
std::string gfxbackendinfo;
bool wantpolling = false;
// Why the last library was refused, for a wrong version or a lacking export; a library that could
// not be opened leaves it unchanged.
std::string gfx_load_message;
std::vector<GfxV2Export> gfx_v2_exports;

namespace {

std::vector<GfxBackendInfo*> try_order = {&directx_backend, &sdl_backend, &fb_backend};
GfxBackendInfo* current = nullptr;

// ---- Defaults for slots a backend leaves out ------------------------------

int no_resize(int32_t*, int32_t*) { return 0; }
void ignore_flag(int) {}
void do_nothing() {}
void ignore_keys(int32_t*) {}
void ignore_mouse(int32_t*, int32_t*, int32_t*, int32_t*) {}

// What every change of backend starts from: nothing left of the old one.
void install_change_defaults() {
    gfx_backend_slots = GfxBackendOps{};
    gfx_backend_slots.gfx_getresize = no_resize;
    gfx_backend_slots.gfx_setresizable = ignore_flag;
    gfx_backend_slots.io_enable_textinput = ignore_flag;
    gfx_backend_slots.io_textinput = nullptr;
    gfx_backend_slots.gfx_printchar = nullptr;
}

// ---- Binding a library by export name -------------------------------------

template <auto Slot>
void store_export(void* address) {
    using Routine = std::remove_reference_t<decltype(gfx_backend_slots.*Slot)>;
    gfx_backend_slots.*Slot = reinterpret_cast<Routine>(address);
}

// What a missing export leaves in its slot.
enum class Missing {
    refuse,       // the library is unusable without it
    leave_empty,  // optional; callers check the slot
    use_default,  // the entry's default routine
};

struct LibraryExport {
    const char* name;
    void (*store)(void* address);
    Missing missing;
    void (*install_default)();  // for use_default
    bool default_polls;         // the default reads the key-poll thread's state
};

constexpr LibraryExport required(const char* name, void (*store)(void*)) {
    return {name, store, Missing::refuse, nullptr, false};
}
constexpr LibraryExport optional(const char* name, void (*store)(void*)) {
    return {name, store, Missing::leave_empty, nullptr, false};
}

const LibraryExport library_exports[] = {
    required("gfx_init", store_export<&GfxBackendOps::gfx_init>),
    required("gfx_close", store_export<&GfxBackendOps::gfx_close>),
    optional("gfx_getversion", store_export<&GfxBackendOps::gfx_getversion>),
    required("gfx_showpage", store_export<&GfxBackendOps::gfx_showpage>),
    required("gfx_setpal", store_export<&GfxBackendOps::gfx_setpal>),
    required("gfx_screenshot", store_export<&GfxBackendOps::gfx_screenshot>),
    required("gfx_setwindowed", store_export<&GfxBackendOps::gfx_setwindowed>),
    required("gfx_windowtitle", store_export<&GfxBackendOps::gfx_windowtitle>),
    required("gfx_getwindowstate", store_export<&GfxBackendOps::gfx_getwindowstate>),
    required("gfx_setoption", store_export<&GfxBackendOps::gfx_setoption>),
    required("gfx_describe_options", store_export<&GfxBackendOps::gfx_describe_options>),
    optional("gfx_printchar", store_export<&GfxBackendOps::gfx_printchar>),
    required("io_init", store_export<&GfxBackendOps::io_init>),
    {"io_pollkeyevents", store_export<&GfxBackendOps::io_pollkeyevents>, Missing::use_default,
     [] { gfx_backend_slots.io_pollkeyevents = do_nothing; }, false},
    {"io_waitprocessing", store_export<&GfxBackendOps::io_waitprocessing>, Missing::use_default,
     [] { gfx_backend_slots.io_waitprocessing = do_nothing; }, false},
    {"io_keybits", store_export<&GfxBackendOps::io_keybits>, Missing::use_default,
     [] { gfx_backend_slots.io_keybits = keybits_from_poll_thread; }, true},
    {"io_updatekeys", store_export<&GfxBackendOps::io_updatekeys>, Missing::use_default,
     [] { gfx_backend_slots.io_updatekeys = ignore_keys; }, false},
    {"io_enable_textinput", store_export<&GfxBackendOps::io_enable_textinput>, Missing::use_default,
     [] { gfx_backend_slots.io_enable_textinput = ignore_flag; }, false},
    optional("io_textinput", store_export<&GfxBackendOps::io_textinput>),
    {"io_mousebits", store_export<&GfxBackendOps::io_mousebits>, Missing::use_default,
     [] { gfx_backend_slots.io_mousebits = mousebits_from_poll_thread; }, true},
    {"io_getmouse", store_export<&GfxBackendOps::io_getmouse>, Missing::use_default,
     [] { gfx_backend_slots.io_getmouse = ignore_mouse; }, false},
    required("io_setmouse", store_export<&GfxBackendOps::io_setmouse>),
    required("io_setmousevisibility", store_export<&GfxBackendOps::io_setmousevisibility>),
    required("io_mouserect", store_export<&GfxBackendOps::io_mouserect>),
    required("io_readjoysane", store_export<&GfxBackendOps::io_readjoysane>),
};

void store_export_null(const LibraryExport& e) { e.store(nullptr); }

// dlerror clears its message when read, so this gives the text once per failure.
std::string dl_error_text() {
    const char* err = dlerror();
    return err ? err : "unknown error";
}

// Opens a library from the program's folder; null when it is not there or
// cannot be loaded.
void* open_backend_library(const std::string& filename) {
    std::string path = backend_library_path(filename);
    if (path.empty()) {
        debug("load_backend_dll: no program folder to load " + filename + " from");
        return nullptr;
    }
    // Discards any older message, so the text logged below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the library's names from resolving symbols in libraries loaded afterwards.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) debug_info("load_backend_dll: " + dl_error_text());
    return lib;
}

// Call only after a successful bind: load_backend_dll settles the backend's wantpolling, which is
// copied here. The info text starts afresh and init_backend adds the backend's own words.
void set_current(GfxBackendInfo* backend) {
    current = backend;
    gfxbackendinfo = "gfx_" + backend->name;
    gfxbackend = backend->name;
    wantpolling = backend->wantpolling;
}

// Searches the fixed list, not the try order; an unknown name gives null.
GfxBackendInfo* backend_by_name(const std::string& name) {
    for (GfxBackendInfo* b : {&directx_backend, &sdl_backend, &fb_backend})
        if (b->name == name) return b;
    return nullptr;
}

// Clearing the handle makes a repeated call harmless and lets the library be opened again later.
// Built-in backends have no handle and pass straight through.
void free_library(GfxBackendInfo* backend) {
    if (backend && backend->dylib) {
        dlclose(backend->dylib);
        backend->dylib = nullptr;
    }
}

}  // namespace

std::string backend_library_path(const std::string& filename) {
    // Only an absolute program folder: a relative one would resolve against
    // the current folder, which is the game's.
    if (exedir.empty() || exedir[0] != '/') return "";
    return exedir + "/" + filename;
}

// Does not call gfx_close, so a backend that was started has to be closed first. The slots are
// reset because they may point into the library just released.
void unload_backend() {
    if (current) free_library(current);
    current = nullptr;
    install_change_defaults();
}

void init_backend_list() {
    unload_backend();
    // Releases libraries held by backends that are not current, too, such as one opened by
    // load_backend_dll_v2.
    for (GfxBackendInfo* b : {&directx_backend, &sdl_backend, &fb_backend}) free_library(b);
    try_order = {&directx_backend, &sdl_backend, &fb_backend};
    gfxbackend.clear();
    gfxbackendinfo.clear();
    wantpolling = false;
}

// Moves the backend to the front without duplicating it; the others keep their order. Preferring
// fb gives fb, directx, sdl.
void prefer_backend(GfxBackendInfo* backend) {
    auto it = std::find(try_order.begin(), try_order.end(), backend);
    if (it != try_order.end()) try_order.erase(it);
    try_order.insert(try_order.begin(), backend);
}

const std::vector<GfxBackendInfo*>& backend_try_order() { return try_order; }

GfxBackendInfo* current_backend() { return current; }

// Switches to the given backend; true at once if it is already current. The old one is dropped
// before the new one is tried, so on failure no backend is current.
bool load_backend(GfxBackendInfo* backend) {
    if (backend == current) return true;
    if (current) free_library(current);
    current = nullptr;
    install_change_defaults();
    bool ok;
    if (backend->load)
        ok = backend->load();
    else
        ok = load_backend_dll(backend, (backend->libname.empty() ? "gfx_" + backend->name : backend->libname) + ".so");
    if (!ok) {
        install_change_defaults();  // nothing of a failed bind may be called
        return false;
    }
    set_current(backend);
    return true;
}

// Opens the library, checks its version and resolves the exports into the slots. It does not make
// the backend current; load_backend does that when this returns true.
bool load_backend_dll(GfxBackendInfo* backend, const std::string& filename) {
    if (backend->dylib) return true;
    void* lib = open_backend_library(filename);
    if (!lib) return false;

    auto getversion = reinterpret_cast<int (*)()>(dlsym(lib, "gfx_getversion"));
    int version = getversion ? getversion() : 0;
    // Bit 0 marks support for this interface, so 1 and 3 pass and 2 is refused. A library without
    // gfx_getversion counts as 0 and is refused as well.
    if ((version & 1) == 0) {
        gfx_load_message = "gfx_version: does not support v1--reports v" + std::to_string(version);
        debug(gfx_load_message);
        dlclose(lib);
        return false;
    }

    bool polling = false;
    for (const LibraryExport& e : library_exports) {
        // Clears any earlier message so that a refusal below reports this symbol's own error.
        dlerror();
        void* address = dlsym(lib, e.name);
        if (address) {
            e.store(address);
            continue;
        }
        if (e.missing == Missing::refuse) {
            // Calling an empty required slot would crash; such a library is unusable.
            gfx_load_message = "load_backend_dll: " + filename + " lacks " + e.name + ": " + dl_error_text();
            debug(gfx_load_message);
            // Exports found before the lacking one are already in the slots and point into the
            // library, so they must go before it is closed.
            install_change_defaults();
            dlclose(lib);
            return false;
        }
        if (e.missing == Missing::use_default) {
            e.install_default();
            // One default that reads the key-poll thread is enough: a library with its own
            // io_mousebits but no io_keybits still needs polling.
            polling = polling || e.default_polls;
        } else {
            store_export_null(e);
        }
    }
    // The handle is recorded only after all checks, so a refused library is closed right here and
    // free_library never sees it.
    backend->dylib = lib;
    backend->wantpolling = polling;
    return true;
}

// Checks for the second interface and records its exports in gfx_v2_exports. The current backend
// is not changed, and of the slots only gfx_screenshot is set.
bool load_backend_dll_v2(GfxBackendInfo* backend, const std::string& filename) {
    if (backend->dylib) return true;
    void* lib = open_backend_library(filename);
    if (!lib) return false;
    void* getversion = dlsym(lib, "gfx_GetVersion");
    // Either spelling of the version export is accepted; with neither, the library is refused
    // without a message.
    if (!getversion) getversion = dlsym(lib, "gfx_getversion");
    if (!getversion) {
        dlclose(lib);
        return false;
    }
    int version = reinterpret_cast<int (*)()>(getversion)();
    // Bit 1 marks this interface, so 2 and 3 pass while 1 is refused.
    if ((version & 2) == 0) {
        gfx_load_message = filename + " backend does not support v2--reports v" + std::to_string(version);
        debug(gfx_load_message);
        dlclose(lib);
        return false;
    }
    static const char* const v2_names[] = {
        "gfx_Initialize",       "gfx_Shutdown",         "gfx_SendMessage",         "gfx_PumpMessages",
        "gfx_ScreenShot",       "gfx_SetWindowTitle",   "gfx_GetWindowTitle",      "gfx_AcquireKeyboard",
        "gfx_AcquireMouse",     "gfx_AcquireJoystick",  "gfx_AcquireTextInput",    "gfx_GetKeyboard",
        "gfx_GetText",          "gfx_GetMouseMovement", "gfx_GetMousePosition",    "gfx_SetMousePosition",
        "gfx_GetJoystickMovement", "gfx_GetJoystickPosition", "gfx_SetJoystickPosition",
    };
    gfx_v2_exports.clear();
    for (const char* name : v2_names) {
        void* address = dlsym(lib, name);
        // Unlike the first interface, a lacking export does not refuse the library: it is listed
        // with a null address, which users of the list must check.
        gfx_v2_exports.push_back({name, address});
        if (std::strcmp(name, "gfx_ScreenShot") == 0)
            gfx_backend_slots.gfx_screenshot = reinterpret_cast<int (*)(const char*)>(address);
    }
    backend->dylib = lib;
    wantpolling = false;
    return true;
}

// Keeps a backend that is already loaded. With only_first, a failure of the first choice returns
// false so the caller can report it; otherwise the whole order is tried, and running out is fatal.
bool load_any_backend(bool only_first) {
    if (current) return true;
    for (GfxBackendInfo* b : try_order) {
        if (load_backend(b)) return true;
        if (only_first) return false;
    }
    fatal_startup_error("Could not load any graphic backend! (Who forgot to compile without at least gfx_fb?)");
}

// Returns with a started backend or ends in the fatal error. One already loaded by an option is
// kept if it comes first in the order, since load_backend then returns at once and its settings
// stay.
void init_backend(CloseRequestRoutine close_request, const std::string& icon) {
    for (GfxBackendInfo* b : try_order) {
        if (!load_backend(b)) continue;
        debug_info("Initialising gfx_" + b->name + "...");
        char info[512] = {};
        // One byte less than the buffer, because the SDL backend's append_info may write its
        // terminator at index 511.
        if (gfx_backend_slots.gfx_init(close_request, icon.c_str(), info, 511)) {
            if (info[0]) {
                gfxbackendinfo += " \"" + std::string(info) + "\"";
                debug_info(gfxbackendinfo);
            }
            return;
        }
        // A backend that loaded but did not start is dropped, so the next one begins with clean
        // slots. The info text is a local copy and can still be logged afterwards.
        unload_backend();
        debug(info);
    }
    fatal_startup_error("No working graphic backend!");
}

// Returns the number of words used: 2 for gfx with its name, 1 for a window mode option, 0 for an
// option not known here. An unknown or unsupported backend name is fatal.
int parse_gfx_option(const std::string& option, const std::string& argument) {
    if (option == "gfx") {
        if (GfxBackendInfo* b = backend_by_name(argument)) {
            prefer_backend(b);
            if (load_any_backend(true)) return 2;
            fatal_startup_error("gfx_" + argument + " could not be loaded!");
        }
        for (const char* unsupported : {"alleg", "allegro", "console", "sdlpp", "sdl++"})
            if (argument == unsupported)
                fatal_startup_error("gfx_" + argument + " support is not enabled in this build");
        fatal_startup_error("\"" + argument + " is not a valid graphics backend");
    }
    // The window mode options call through a slot, so a backend has to be bound first. This also
    // happens for options that end up returning 0.
    load_any_backend(false);
    if (option == "w" || option == "windowed") {
        gfx_backend_slots.gfx_setwindowed(1);
        return 1;
    }
    if (option == "f" || option == "fullscreen") {
        gfx_backend_slots.gfx_setwindowed(0);
        return 1;
    }
    return 0;
}
