// inputfixture.h - a test fixture for the keyboard, mouse, joystick and
// typed-text modules: the test backend with its window open, the fake
// clock, the input hooks installed, and an exit routine that reports its
// arguments and unwinds back to the test instead of ending the process.
#pragma once
#include <string>

#include "support/tempdir.h"
#include "support/testbackend.h"

// Thrown by the fixture's exit routine.
struct ExitCalled {
    bool fade;
    int code;
};

class InputTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static TestBackendState& backend() { return testgfx_state(); }
    // One tick of ms milliseconds on the fake clock, then refresh_keys.
    static void tick(int ms = 55, bool text_input = false);
    // One round of the key-poll thread's loop, run on this thread.
    static void poll_once();
    // The exit routine's calls, as "fade,code".
    static std::string exits();
};
