// messageboxes.h - the message, notice and error screens drawn in a box:
// what the foundation's message screens show once graphics run
//
// Until the graphics layer runs (and after it stops) each falls back on the
// foundation's console form.
#pragma once
#include <string>

// Whether there is a window and pages to draw the screens on.
bool message_screens_can_draw();

// The text word-wrapped to the page, one box line per line, in a box of
// style 3 centred on the page; the page is not cleared.
void draw_message_box(const std::string& text, int colour, int page);
// The message box on the shown page, in the text colour; waits for a key.
void show_message_box_wait(const std::string& text);
// The error screen: the built-in default look, page 0 cleared and the
// message box on it; after 200 ms, the key that was pressed.
int show_error_box(const std::string& message, bool fatal);
