// slicedetailscreens.h - the small screens the slice detail editor opens:
// the list of slice types, the arrow-key mover, and the editor of the
// names the user gives lookup codes, with the file that keeps them
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Slice;

// The editable types by name, the cursor on type when it is among them.
// Enter or Space chooses (type is set, true); Esc cancels (false).
bool browse_slice_type(int32_t& type);

// Until Esc, Enter or Space: while Up or Down is held the second value
// goes down or up by 1 (10 with Shift) every tick, Left and Right do the
// same to the first; no limits. The tree is drawn under the hint.
void slice_editor_move_keys(int32_t& first, int32_t& second, Slice* sl, Slice* root);

// The names of lookup codes 1.. edited in a list; Enter leaves with the
// code under the cursor, Esc with code. On leaving the blank names at the
// end are dropped and the list is saved (save_slice_lookup_names).
int32_t edit_slice_lookup_codes(std::vector<std::string>& names, int32_t code);

// "None" for 0; the engine's name for a negative code; else the number,
// with " " + the user's name when the list reaches that far.
std::string lookup_code_name(int32_t code, const std::vector<std::string>& names);

// Where the names live: "slicelookup.txt" in the working folder.
std::string slice_lookup_names_file();
void load_slice_lookup_names(std::vector<std::string>& names);
// Saves the names there, line 0 empty. While the editor that spawned us
// owns the working folder nothing may be written there: the names are kept
// for this run and the user is told they were not saved.
void save_slice_lookup_names(const std::vector<std::string>& names);
