// gfx_sdl_keymap_test.cpp - every SDL key code against the scancode the
// SDL backend reports for it, on SDL's "dummy" video driver
#include <SDL.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/gfx_sdl.h"
#include "presentation/gfxbackend.h"
#include "support/tempdir.h"

namespace {

// SDL key code -> scancode; every code not listed has none.
const std::map<int, int>& expected_keymap() {
    static const std::map<int, int> table = {
        // Backspace, Tab, Return, Pause, Escape, Space, Delete (Clear has none)
        {8, 14}, {9, 15}, {13, 28}, {19, 118}, {27, 1}, {32, 57}, {127, 83},
        // ! " # $ & ' ( ) * + , - . / : ; < = > ? @ [ \ ] ^ _ `
        {33, 2}, {34, 40}, {35, 4}, {36, 5}, {38, 8}, {39, 40}, {40, 10}, {41, 11}, {42, 9},
        {43, 13}, {44, 51}, {45, 12}, {46, 52}, {47, 53}, {58, 39}, {59, 39}, {60, 51}, {61, 13},
        {62, 52}, {63, 53}, {64, 3}, {91, 26}, {92, 43}, {93, 27}, {94, 7}, {95, 12}, {96, 41},
        // 0 to 9
        {48, 11}, {49, 2}, {50, 3}, {51, 4}, {52, 5}, {53, 6}, {54, 7}, {55, 8}, {56, 9}, {57, 10},
        // a to z
        {97, 30}, {98, 48}, {99, 46}, {100, 32}, {101, 18}, {102, 33}, {103, 34}, {104, 35}, {105, 23},
        {106, 36}, {107, 37}, {108, 38}, {109, 50}, {110, 49}, {111, 24}, {112, 25}, {113, 16}, {114, 19},
        {115, 31}, {116, 20}, {117, 22}, {118, 47}, {119, 17}, {120, 45}, {121, 21}, {122, 44},
        // keypad 0 to 9, period, divide, multiply, minus, plus, enter, equals
        {256, 115}, {257, 112}, {258, 113}, {259, 114}, {260, 108}, {261, 109}, {262, 110}, {263, 104},
        {264, 105}, {265, 106}, {266, 116}, {267, 102}, {268, 55}, {269, 74}, {270, 78}, {271, 103},
        {272, 13},
        // Up, Down, Right, Left, Insert, Home, End, Page Up, Page Down
        {273, 72}, {274, 80}, {275, 77}, {276, 75}, {277, 82}, {278, 71}, {279, 79}, {280, 73}, {281, 81},
        // F1 to F15
        {282, 59}, {283, 60}, {284, 61}, {285, 62}, {286, 63}, {287, 64}, {288, 65}, {289, 66}, {290, 67},
        {291, 68}, {292, 87}, {293, 88}, {294, 94}, {295, 95}, {296, 96},
        // Num Lock, Caps Lock, Scroll Lock, right and left Shift, Ctrl, Alt,
        // Meta, left and right Super; Mode, Compose and Help have none
        {300, 69}, {301, 58}, {302, 70}, {303, 54}, {304, 42}, {305, 101}, {306, 100}, {307, 99},
        {308, 98}, {309, 92}, {310, 91}, {311, 91}, {312, 92},
        // Print, SysReq, Break, Menu; Power, Euro and Undo have none
        {316, 117}, {317, 117}, {318, 118}, {319, 93},
    };
    return table;
}

// The either-side key that the two sides of Shift, Alt and Ctrl also press.
int combined_key(int scancode) {
    switch (scancode) {
        case 54: case 42: return 97;
        case 99: case 98: return 56;
        case 101: case 100: return 29;
        default: return 0;
    }
}

void ignore_close_request() {}

class SdlKeyMap : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        saved_exedir = exedir;
        exedir = tmp.path().substr(0, tmp.path().size() - 1);  // no other backend library here
        init_backend_list();
        init_backend(ignore_close_request, "icon");
        ASSERT_EQ(current_backend(), &sdl_backend);
    }
    void TearDown() override {
        if (gfx_backend_slots.gfx_close) gfx_backend_slots.gfx_close();
        SDL_Quit();
        init_backend_list();
        exedir = saved_exedir;
        TempDirTest::TearDown();
    }
    static void push_key(int code, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = static_cast<SDLKey>(code);
        SDL_PushEvent(&ev);
    }
    // The scancodes reported as pressed (bit 1) after the events so far.
    static std::string pressed() {
        std::array<int32_t, kKeyStateWords> keys{};
        gfx_backend_slots.io_waitprocessing();
        gfx_backend_slots.io_keybits(keys.data());
        std::string out;
        for (int s = 0; s < kKeyStateWords; ++s)
            if (keys[size_t(s)] & 2) out += (out.empty() ? "" : " ") + std::to_string(s);
        return out;
    }
    std::string saved_exedir;
};

TEST_F(SdlKeyMap, EveryKeyCodeGivesItsScancode) {
    for (int code = 0; code <= 322; ++code) {
        const auto it = expected_keymap().find(code);
        const int scancode = it == expected_keymap().end() ? 0 : it->second;
        std::string want;
        if (scancode) {
            const int both = combined_key(scancode);
            want = both == 0 ? std::to_string(scancode)
                   : both < scancode ? std::to_string(both) + " " + std::to_string(scancode)
                                     : std::to_string(scancode) + " " + std::to_string(both);
        }
        push_key(code, true);
        EXPECT_EQ(pressed(), want) << "SDL key code " << code;
        push_key(code, false);
        EXPECT_EQ(pressed(), "") << "SDL key code " << code << " released";
    }
}

}  // namespace
