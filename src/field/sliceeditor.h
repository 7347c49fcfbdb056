// sliceeditor.h - the slice editor: a slice tree on the screen with the
// list of its slices over it, where slices are added, deleted, copied,
// pasted, reordered and moved between parents, their details opened, and
// the tree exported as a slice collection; it edits the tree in place
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "field/sliceeditstate.h"

struct MenuState;
struct Slice;

// An editor on the tree whose root the variable holds (the game's root for
// Ctrl+F4 and the debug menu).
void slice_editor(Slice*& edslice);
// An editor on the working folder's slice collection file (collection
// mode): loaded on opening, saved on leaving.
void slice_editor_collection();
// The editor loop.
void slice_editor_main(SliceEditState& ses, Slice*& edslice, bool collection_mode);

// "slicetree_" + group + "_" + number + ".reld" in the working folder.
std::string slice_collection_filename(int32_t group, int32_t number);
// Saves the tree when the root has children, else deletes the file.
void slice_editor_save(Slice* root, const std::string& filename);
// Loads the file (missing: an empty tree) into a new root that takes the
// place of the one in edslice. A tree holding special slices is refused:
// it opens in a nested editor instead and edslice stays; false then.
bool slice_editor_import(Slice*& edslice, const std::string& filename);

// The list: "Previous Menu", the collection entry in collection mode, then
// every slice below the root in pre-order. The cursor moves to select when
// given and stays within the list.
void build_slice_list_menu(SliceEditState& ses, MenuState& state, std::vector<SliceEditMenuItem>& list,
                           Slice* root, Slice* select, const std::vector<std::string>& names);
void add_slice_list_entries(std::vector<SliceEditMenuItem>& list, Slice* parent, int32_t indent,
                            const std::vector<std::string>& names);
void add_slice_list_entry(std::vector<SliceEditMenuItem>& list, const std::string& caption, Slice* sl);
// Removes the entry under the cursor.
void delete_slice_list_entry(MenuState& state, std::vector<SliceEditMenuItem>& list);
// Screen position, size, and the name of the lookup code in UI colour 13.
std::string lookup_code_caption(Slice* sl, const std::vector<std::string>& names);
