// upgradeconsole.h - the text console the game-data upgrade reports on:
// lines of the plain 8 x 8 font drawn straight onto the shown page, inside
// a band of it that scrolls up two lines when it is full
#pragma once
#include <cstdint>
#include <string>

struct UpgradeConsole {
    int32_t x = 0;       // column, in pixels from the left
    int32_t y = 0;       // row, in pixels from the top of the page
    int32_t top = 0;     // first row of the band
    int32_t h = 0;       // height of the band in pixels
    int32_t colour = 0;  // the band's fill colour
};
extern UpgradeConsole upgrade_console;

// Column 0 at row top, and the band (full width, height rows from top) of the
// shown page filled. fill -1 is UI colour 0, the background.
void upgrade_console_start(int32_t top, int32_t height, int32_t fill);
// A new line when the current one holds anything, then the text.
void upgrade_console_newline(const std::string& text);
// Prints the text at the console position, wrapping to a new line first
// when it does not fit the page's width, scrolling when the band is full.
// The page is presented afterwards, unless the text (blanks trimmed) ends
// in "," and did not wrap: a line built of several prints shows once.
void upgrade_console_print(const std::string& text);
