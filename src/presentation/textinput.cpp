// textinput.cpp
#include "presentation/textinput.h"

#include <array>
#include <cstdint>

#include "foundation/debuglog.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"

bool no_native_kbd = false;

namespace {

// io_textinput gets this many bytes: at most 31 characters a tick, the rest
// stays with the backend for the next tick.
constexpr int kNativeBufferBytes = 64;
constexpr int kLastLayoutKey = 53;
constexpr unsigned char kAltLayoutBase = 130;        // Alt: 130 + the key's place
constexpr unsigned char kShiftAltLayoutBase = 177;  // Shift+Alt: 177 + the key's place

std::string typed;

// The 47 printable keys, scancodes 2-13, 16-27, 30-41 and 43-53, without and with Shift.
constexpr char kPlainKeys[] = "1234567890-=" "qwertyuiop[]" "asdfghjkl;'`" "\\zxcvbnm,./";
constexpr char kShiftKeys[] = "!@#$%^&*()_+" "QWERTYUIOP{}" "ASDFGHJKL:\"~" "|ZXCVBNM<>?";
static_assert(sizeof(kPlainKeys) == 48 && sizeof(kShiftKeys) == 48);

// The key's place among the printable keys, or -1.
int printable_place(int scancode) {
    if (scancode >= 2 && scancode <= 13) return scancode - 2;
    if (scancode >= 16 && scancode <= 27) return scancode - 4;
    if (scancode >= 30 && scancode <= 41) return scancode - 6;
    if (scancode >= 43 && scancode <= 53) return scancode - 7;
    return -1;
}

bool is_letter_key(int scancode) {
    return (scancode >= 16 && scancode <= 25) || (scancode >= 30 && scancode <= 38) ||
           (scancode >= 44 && scancode <= 50);
}

std::string native_text() {
    std::array<uint16_t, kNativeBufferBytes> buffer{};
    gfx_backend_slots.io_textinput(buffer.data(), kNativeBufferBytes);
    bool any_high = false;
    size_t n = 0;
    while (n < buffer.size() - 1 && buffer[n] != 0) {
        if (buffer[n] > 127) any_high = true;
        ++n;
    }
    // Ctrl makes a command, not text, whatever the backend handed out; the
    // characters are taken all the same so that they do not come out later.
    if (keyval(kScCtrl) > 0) return "";
    // The backend's text has no Alt layer; the built-in layouts have.
    if (!any_high && keyval(kScFilteredAlt) > 0) return keys_to_text();

    std::string text;
    for (size_t i = 0; i < n; ++i) {
        uint16_t c = buffer[i];
        if ((c >= 32 && c <= 126) || (c >= 161 && c <= 255))
            text += static_cast<char>(c);
        else if (c >= 256 && !(c >= 0xF700 && c <= 0xF746))  // that range: function keys
            text += '?';
    }
    return text;
}

}  // namespace

void update_inputtext() {
    if (no_native_kbd || !gfx_backend_slots.io_textinput)
        typed = keys_to_text();
    else
        typed = native_text();
}

std::string keys_to_text() {
    if (keyval(kScCtrl) > 0) return "";
    int layout = (keyval(kScShift) > 0 ? 1 : 0) + (keyval(kScFilteredAlt) > 0 ? 2 : 0);
    bool caps = keyval(kScCapsLock) > 0;
    std::string text;
    for (int s = 0; s <= kLastLayoutKey; ++s) {
        int place = printable_place(s);
        if (place < 0 || keyval(s) <= 1) continue;
        int use = layout;
        if (layout < 2 && caps && is_letter_key(s)) use = 1 - layout;
        switch (use) {
        case 0: text += kPlainKeys[place]; break;
        case 1: text += kShiftKeys[place]; break;
        case 2: text += static_cast<char>(kAltLayoutBase + place); break;
        default: text += static_cast<char>(kShiftAltLayoutBase + place); break;
        }
    }
    if (keyval(kScSpace) > 1) text += ' ';
    return text;
}

std::string getinputtext() {
    if (!text_input_requested()) debug("getinputtext: not enabled");
    return typed;
}

const std::string& current_inputtext() { return typed; }

void set_inputtext(const std::string& text) { typed = text; }
