// centredview.h - a 320 x 200 view into the middle of the shown page, for
// the full-screen menus made for that size when the window is larger
#pragma once
#include <cstdint>

// A new video page viewing the shown page (vpage) at its centre, 320 x 200
// or what of it fits: drawing on it draws into the shown page's pixels.
// The caller frees it with freepage. -1 when the shown page is missing.
int32_t snapshot_screen();
