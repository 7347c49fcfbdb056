// screenshots.h - saving the visible page as a picture, and the screenshot
// key (F12): one press saves one numbered picture in the current folder;
// holding it records every tick and keeps the burst at each key repeat.
#pragma once
#include <string>

// The backend saves it when it can, else name + ".bmp" of the visible page
// with the master palette.
void screenshot(const std::string& name);
void bmp_screenshot(const std::string& name);
// Once a tick, from the keyboard's refresh. Names are the game file's name
// without its extension (or "torvanel") and four digits, never one that is
// taken in any of the picture forms .bmp, .png, .jpg, .dds.
void screenshot_key();
