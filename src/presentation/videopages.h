// videopages.h - the table of video pages that every screen draws on
#pragma once
#include <cstdint>
#include <vector>

struct Frame;

// Page n is the Frame in slot n; a null slot is free. The table holds one
// reference to each Frame in it. Pages 0-3 (320 x 200) exist all the run.
extern std::vector<Frame*> vpages;
extern int32_t vpage;  // the page shown
extern int32_t dpage;  // the page drawn on

// Pages 0-3 cleared to colour 0 and the clip on page 0; pages held from
// before are released.
void init_video_state();
// The Frame of a page, or null (logging routine + ": invalid page N") when
// the number is out of range or the slot is free.
Frame* page_frame(int32_t page, const char* routine);
// Stores a reference in the first free slot (or a new one); returns the slot.
int32_t registerpage(Frame* f);
int32_t allocatepage(int32_t w = 320, int32_t h = 200);
int32_t duplicatepage(int32_t page);
void freepage(int32_t page);
void copypage(int32_t src, int32_t dest);
// colour -1: the UI background colour.
void clearpage(int32_t page, int32_t colour = -1);
