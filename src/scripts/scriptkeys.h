// scriptkeys.h - the keyboard as scripts read it: the numeric keypad's keys
// and their separate duplicates answer as one key
#pragma once
#include <cstdint>

// keyval of scancode 0..127 (0 for any other), or-ed with its twin's unless
// the game turned the folding off (gen word 177, bit 8): 71..83 with
// scancode + 33; 104..106, 108..110 and 112..116 with scancode - 33; 53 and
// 102, 28 and 103, 69 and 118 both ways. 107 and 111 have no twin.
int32_t script_keyval(int32_t scancode);
