// gfx_fb.cpp - the frame-buffer window backend is not built in yet, so its
// bind fails and the backend list goes on to the next one.
#include "presentation/gfx_fb.h"

bool gfx_fb_bind() { return false; }
