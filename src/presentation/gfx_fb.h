// gfx_fb.h - the frame-buffer window backend
#pragma once

// Fills the backend table; false while this build has no frame-buffer backend.
bool gfx_fb_bind();
