// screenshots.cpp
#include "presentation/screenshots.h"

#include <cstdio>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/bmpfiles.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/videopages.h"

namespace {

// Saves numbered pictures of the visible page, driven by the key's state at each call. While the
// key is held, a state without the value 2 saves into the temporary folder and lists the files in
// burst; a state with it saves into the current folder and moves the listed files there too.
// Releasing the key deletes what is still listed and resets the hold's state.
constexpr int kNumberLimit = 10000;  // four digits
const char* const kPictureExtensions[] = {".bmp", ".png", ".jpg", ".dds"};

int next_number = 0;
std::vector<std::string> burst;  // this hold's pictures, waiting in the temporary folder
bool reported_full = false;

// Prefixes zeros and keeps the last four characters: 7 gives 0007 and 1234 stays 1234. 10000 would
// wrap to 0000, so n must stay below kNumberLimit.
std::string four_digits(int n) {
    const std::string s = "000" + std::to_string(n);
    return s.substr(s.size() - 4);
}

bool name_taken(const std::string& name) {
    for (const char* ext : kPictureExtensions)
        if (file_exists(name + ext)) return true;
    return false;
}

std::string base_name() {
    const std::string base = strip_extension(path_file_part(gamefile));
    return base.empty() ? "torvanel" : base;
}

// Moves a burst picture into the current folder; the temporary folder may
// be on another file system, where only a copy can move it.
void keep_burst_file(const std::string& path) {
    const std::string dest = path_file_part(path);
    note_file_change();
    if (std::rename(path.c_str(), dest.c_str()) == 0) return;
    std::string bytes;
    // The source is removed only once the copy is written, so a failed copy leaves the picture
    // where it was.
    if (read_file_bytes(path, bytes) && write_file_bytes(dest, bytes))
        remove_file(path);
    else
        debug("screenshot_key: could not move " + path + " to the current folder");
}

}  // namespace

void screenshot(const std::string& name) {
    if (gfx_backend_slots.gfx_screenshot) {
        // The lock covers just the backend call and is released before the BMP fallback runs.
        BackendLock lock;
        if (gfx_backend_slots.gfx_screenshot(name.c_str()) != 0) return;
    }
    bmp_screenshot(name);
}

void bmp_screenshot(const std::string& name) {
    Frame* page = page_frame(vpage, "bmp_screenshot");
    if (page) bmp_write_8(name + ".bmp", page, masterpal);
}

void screenshot_key() {
    const int32_t state = keyval(kScF12);
    if (!(state & 1)) {
        for (const std::string& f : burst) remove_file(f);
        burst.clear();
        next_number = 0;
        reported_full = false;
        return;
    }
    const std::string base = base_name();
    int n = next_number;
    while (n < kNumberLimit && name_taken(base + four_digits(n))) ++n;
    if (n >= kNumberLimit) {
        // Every name is taken: overwriting one would lose a picture.
        if (!reported_full) debug("screenshot_key: " + base + "0000 to " + base + "9999 are all taken");
        reported_full = true;
        return;
    }
    // Burst files are not in the current folder, where name_taken looks, so the counter keeps
    // numbers apart: with 0000 taken, a hold saves 0001, then 0002 and 0003 in the temporary
    // folder.
    next_number = n + 1;
    const std::string name = base + four_digits(n);
    if (!(state & 2)) {
        screenshot(tmpdir + name);
        for (const char* ext : kPictureExtensions)
            if (file_exists(tmpdir + name + ext)) burst.push_back(tmpdir + name + ext);
        return;
    }
    screenshot(name);
    for (const std::string& f : burst) keep_burst_file(f);
    burst.clear();
}
