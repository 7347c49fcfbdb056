// capture_screens.h - records what the message and error screens are asked
// to show, in place of the console screens; one capture active at a time
#pragma once
#include <functional>
#include <string>
#include <vector>

struct CapturedErrorScreen {
    std::string message;  // the screen's whole text
    bool fatal;
};

class CaptureScreens {
public:
    CaptureScreens();   // installs the capturing screens
    ~CaptureScreens();  // back to the console screens
    CaptureScreens(const CaptureScreens&) = delete;
    CaptureScreens& operator=(const CaptureScreens&) = delete;

    std::vector<CapturedErrorScreen> errors;
    std::vector<std::string> messages;  // show_message_wait and draw_centered_message texts
    std::vector<std::string> startup;   // fatal_startup_error texts
    int restored = 0;                   // times the game's look was put back
    int key = 0;                        // scancode "pressed" on every error screen
    std::function<void()> while_showing;  // runs inside each error screen
};
