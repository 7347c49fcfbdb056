// sliceeditor.cpp
#include "field/sliceeditor.h"

#include <algorithm>

#include "field/slicedetails.h"
#include "field/slicedetailscreens.h"
#include "field/slicehighlight.h"
#include "field/slicetreeedits.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/debuglog.h"
#include "foundation/paths.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "presentation/presentationhooks.h"
#include "presentation/frametiming.h"
#include "presentation/keyboard.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/dialogs.h"
#include "ui/helpviewer.h"
#include "ui/listmenus.h"
#include "ui/menustate.h"
#include "ui/slicefiles.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/textfiles.h"

namespace {

// One pass of the editor loop is set to 55 ms, about 18 passes a second.
constexpr int kTickMs = 55;
// MenuState.size is set to one less than this, because the rows shown run from top to top + size
// inclusive: 0 to 21 makes 22.
constexpr int kVisibleRows = 22;
constexpr int32_t kLastCollection = 32767;

// The type "+" offers first: the one chosen last.
int32_t last_new_type = slContainer;

const char kSpecialCollectionMessage[] =
    "The slice collection you are trying to load includes special slices (either due to their type or lookup "
    "code), probably because it has been exported from a game. You aren't allowed to import this collection, but "
    "it will be now be opened in the slice collection editor so that you may view, edit, and reexport it. Exit "
    "that editor to go back to your previous slice collection. Try removing the special slices and exporting the "
    "collection; you'll then be able to import normally.";

// The three tests get stricter: a keyval of 1 is held but not pressed, 2 or 3 is pressed but not
// newly pressed, and 4 passes all three. In the editor loop only + asks for the strictest.
bool pressed(int scancode) { return keyval(scancode) > 1; }
bool held(int scancode) { return keyval(scancode) > 0; }
bool newly_pressed(int scancode) { return (keyval(scancode) & 4) != 0; }

// A collection's root: a Container filling the screen it is attached to.
Slice* new_collection_root() {
    Slice* root = NewSliceByType(slContainer);
    root->Fill = -1;
    root->Attach = 1;
    return root;
}

// Loads the file into root: true when it is missing or was read. A file
// that is no slice tree document leaves root as it was, and false.
bool load_collection(Slice* root, const std::string& filename) {
    // A missing file counts as success, so the caller goes on with the empty root it passed in.
    if (!file_exists(filename)) return true;
    ReloadDocument* doc = LoadDocument(filename, LOAD_WHOLE_DOCUMENT);
    if (!doc) {
        debug("Slice collection " + filename + " could not be read; it is left as it is");
        return false;
    }
    SliceLoadFromNode(root, GetRootNode(doc));
    FreeDocument(doc);
    return true;
}

// slice_editor_save, except that an empty tree does not delete a file that
// could not be read when it was opened: it may hold what this player
// cannot read, and the user never saw it.
void save_collection(const SliceEditState& ses, Slice* root) {
    const bool empty = !root || root->NumChildren == 0;
    // unreadable_collection starts at -1, which no collection number (0 to 32767) equals, so the
    // test holds only after a failed read of this very number. Once the tree has children it is
    // saved over that file like any other.
    if (empty && ses.unreadable_collection == ses.collection_number) return;
    slice_editor_save(root, slice_collection_filename(ses.collection_group, ses.collection_number));
}

// The import, telling whether the file could be read.
bool import_collection(Slice*& edslice, const std::string& filename, bool& readable) {
    // The file goes into a fresh root, so edslice is untouched until the tree has been accepted.
    Slice* loaded = new_collection_root();
    readable = load_collection(loaded, filename);
    // The test starts at the first child and follows its siblings, so the root itself is not
    // judged.
    if (slice_tree_has_special(loaded->FirstChild)) {
        show_message_wait(kSpecialCollectionMessage);
        // The nested editor has a state of its own and nothing is saved when it closes; changes
        // survive only if the user exports them, since the tree is deleted next.
        slice_editor(loaded);
        DeleteSlice(&loaded);
        return false;
    }
    // From here on pointers into the old tree are stale. A caller that keeps some, such as the
    // editor's list, must drop them when true is returned.
    DeleteSlice(&edslice);
    edslice = loaded;
    return true;
}

Slice* entry_slice(const std::vector<SliceEditMenuItem>& list, int32_t pt) {
    // An index outside the list gives null, which also covers the first pass of the loop, when the
    // list is still empty.
    return pt >= 0 && size_t(pt) < list.size() ? list[size_t(pt)].handle : nullptr;
}

StrArray list_captions(const std::vector<SliceEditMenuItem>& list) {
    // The array's bounds are inclusive: 5 captions need 0 to 4. An empty list still gets the one
    // element 0.
    StrArray captions(0, std::max(0, int(list.size()) - 1));
    for (size_t i = 0; i < list.size(); ++i) captions[int(i)] = list[i].caption;
    return captions;
}

void export_collection(Slice* root) {
    std::string folder;
    const std::string name = prompt_output_file("Export slice collection", ".slice", folder,
                                                "input_filename_export_slices", "", true);
    // The extension is added here, and an empty name writes nothing.
    if (!name.empty()) SliceSaveToFile(root, name + ".slice");
}

// Left and Right on the collection entry: the tree goes to its file and the
// other number's file comes in. When that one is refused, the number goes
// back, so that leaving does not write this tree over the refused file.
void change_collection(SliceEditState& ses, Slice*& edslice, int dir) {
    // Left on collection 0 and Right on 32767 clamp to the same number, and the next line then
    // returns without saving or loading.
    const int32_t next = std::clamp(ses.collection_number + dir, 0, kLastCollection);
    if (next == ses.collection_number) return;
    const int32_t before = ses.collection_number;
    // The save must come before the import, which deletes this tree, and while collection_number
    // still names the file it belongs to.
    save_collection(ses, edslice);
    bool readable = true;
    if (import_collection(edslice, slice_collection_filename(ses.collection_group, next), readable)) {
        ses.collection_number = next;
        // This is noted again on each visit, so remembering a single number is enough: coming back
        // to an unreadable file tries to read it once more.
        if (!readable) ses.unreadable_collection = next;
    } else {
        ses.collection_number = before;
    }
}

// The "+" key: a new slice of the chosen type before the selected one, or
// at the end of the root. The new slice is selected.
Slice* add_new_slice(SliceEditState& ses, const MenuState& state, Slice* selected, Slice* root) {
    int32_t type = last_new_type;
    if (!browse_slice_type(type)) return nullptr;
    // A cancelled choice has returned already, so it does not change the type offered next time.
    last_new_type = type;
    Slice* sl = NewSliceByType(type);
    // Slices start at entry 1, or at entry 2 in collection mode, where special_entries is 1. On
    // the entries above them the new slice goes to the end of the root.
    if (state.pt > ses.special_entries && selected)
        InsertSliceBefore(selected, sl);
    else
        SetSliceParent(sl, root);
    return sl;
}

// Shift with an arrow: the slice moves and stays selected. True when an
// arrow was pressed.
bool reorder_keys(const MenuState& state, Slice* sl, Slice* root) {
    if (pressed(kScUp)) {
        // The first sibling has nothing to swap with, but the key still counts as used and the
        // list is rebuilt.
        if (sl->PrevSibling) SwapSiblingSlices(sl, sl->PrevSibling);
    } else if (pressed(kScDown)) {
        if (state.pt < state.last && sl->NextSibling) SwapSiblingSlices(sl, sl->NextSibling);
    } else if (pressed(kScRight)) {
        slice_indent(sl);
    } else if (pressed(kScLeft)) {
        // A direct child of the edited root stays where it is. In a nested editor the root has a
        // parent of its own, and unindenting would move the slice out of the tree being edited.
        if (sl->Parent != root) slice_unindent(sl);
    } else {
        return false;
    }
    return true;
}

// Ctrl with an arrow: the sibling before or after, the parent, the first
// child. Null when no arrow was pressed or there is no such slice.
Slice* ctrl_select_keys(Slice* sl, bool& any) {
    // With any true and a null result an arrow was pressed but led nowhere; the caller then
    // rebuilds the list and the cursor stays.
    any = true;
    if (pressed(kScUp)) return sl->PrevSibling;
    if (pressed(kScDown)) return sl->NextSibling;
    if (pressed(kScLeft)) return sl->Parent;
    if (pressed(kScRight)) return sl->FirstChild;
    any = false;
    return nullptr;
}

}  // namespace

std::string slice_collection_filename(int32_t group, int32_t number) {
    // Group 0 and number 12 give "slicetree_0_12.reld".
    return join_path(workingdir, "slicetree_" + std::to_string(group) + "_" + std::to_string(number) + ".reld");
}

void slice_editor_save(Slice* root, const std::string& filename) {
    if (root && root->NumChildren > 0)
        SliceSaveToFile(root, filename);
    else if (file_exists(filename))
        remove_file(filename);
}

void slice_editor(Slice*& edslice) {
    // Each editor has its own state, so a nested one starts with an empty clipboard and remembers
    // the placement of its own root.
    SliceEditState ses;
    slice_editor_main(ses, edslice, false);
}

void slice_editor_collection() {
    SliceEditState ses;
    Slice* root = new_collection_root();
    const std::string older = join_path(workingdir, "slicetree_0.reld");
    bool from_older = false;
    const std::string file = slice_collection_filename(ses.collection_group, ses.collection_number);
    // The older file is looked at only when the numbered file does not exist, so it can't replace
    // a newer tree.
    if (file_exists(file)) {
        if (!load_collection(root, file)) ses.unreadable_collection = ses.collection_number;
    } else if (file_exists(older)) {
        // This stays false when the older file can't be read or holds no slices, and the file is
        // then left on the disk.
        from_older = load_collection(root, older) && root->NumChildren > 0;
    }
    slice_editor_main(ses, root, true);
    // The user may have switched collections, so root and ses.collection_number are those at
    // leaving, not those at opening. The editor swaps root through the reference.
    save_collection(ses, root);
    DeleteSlice(&root);
    // Only now is the older file's tree kept in a collection file of its own.
    if (from_older) remove_file(older);
}

bool slice_editor_import(Slice*& edslice, const std::string& filename) {
    bool readable = true;
    // The readable answer is dropped here; the result tells only whether edslice was replaced.
    return import_collection(edslice, filename, readable);
}

void add_slice_list_entry(std::vector<SliceEditMenuItem>& list, const std::string& caption, Slice* sl) {
    // Room grows by ten entries at a time. Growing moves the entries, so references into the list
    // don't survive an add.
    if (list.size() == list.capacity()) list.reserve(list.size() + 10);
    list.push_back({caption, sl});
}

void add_slice_list_entries(std::vector<SliceEditMenuItem>& list, Slice* parent, int32_t indent,
                            const std::vector<std::string>& names) {
    if (!parent) return;
    for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) {
        // Each level adds one blank: children of the root start at the margin, their children one
        // column in. The recursion right after the entry keeps a slice's descendants directly
        // below it.
        add_slice_list_entry(list, std::string(size_t(indent), ' ') + SliceTypeName(ch) + " " +
                                       lookup_code_caption(ch, names),
                             ch);
        add_slice_list_entries(list, ch, indent + 1, names);
    }
}

void delete_slice_list_entry(MenuState& state, std::vector<SliceEditMenuItem>& list) {
    if (state.pt < 0 || size_t(state.pt) >= list.size()) return;
    list.erase(list.begin() + state.pt);
    state.last = int32_t(list.size()) - 1;
    // Deleting the last of 6 entries leaves last at 4 and moves the cursor from 5 to 4; otherwise
    // the cursor stays on the entry that moved up.
    state.pt = std::min(state.pt, state.last);
}

std::string lookup_code_caption(Slice* sl, const std::vector<std::string>& names) {
    if (!sl) return "";
    std::string name;
    // The code is itself the index, and names[0] is not used. With 4 names, code 3 takes names[3],
    // while 4, 0 and negative codes go to SliceLookupCodeName.
    if (sl->Lookup >= 1 && size_t(sl->Lookup) < names.size())
        name = names[size_t(sl->Lookup)];
    else
        name = SliceLookupCodeName(sl->Lookup);
    return std::to_string(sl->ScreenX) + "," + std::to_string(sl->ScreenY) + "(" + std::to_string(sl->Width) + "x" +
           std::to_string(sl->Height) + ")${K" + std::to_string(ui_colour(13)) + "} " + name;
}

void build_slice_list_menu(SliceEditState& ses, MenuState& state, std::vector<SliceEditMenuItem>& list,
                           Slice* root, Slice* select, const std::vector<std::string>& names) {
    list.clear();
    if (root) DrawSlice(root, dpage);  // the screen positions the captions show
    // This entry is there even without a root, so last is never below 0 and the clamp of the
    // cursor has a valid range.
    add_slice_list_entry(list, "Previous Menu", nullptr);
    if (ses.collection_mode)
        add_slice_list_entry(list, std::string(1, char(27)) + " Slice Collection " +
                                       std::to_string(ses.collection_number) + " " + std::string(1, char(26)),
                             nullptr);
    add_slice_list_entries(list, root, 0, names);
    // A select that is not in the list, such as the root, leaves the cursor on its old row.
    if (select)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].handle == select) state.pt = int32_t(i);
    state.first = 0;
    state.last = int32_t(list.size()) - 1;
    state.pt = std::clamp(state.pt, 0, state.last);
    // Scrolls just far enough to show the cursor: with size 21, top 0 and the cursor on 30, top
    // becomes 9 and rows 9 to 30 are shown.
    state.top = std::clamp(state.top, std::max(0, state.pt - state.size), state.pt);
}

// Each pass reads the keys, lets them change the tree, rebuilds the list if something changed,
// then draws the tree and the list over it. Handles in the list are valid only until the tree
// changes, so an edit must ask for a rebuild before the list is used again. The root is not listed
// and can't be selected here.
void slice_editor_main(SliceEditState& ses, Slice*& edslice, bool collection_mode) {
    if (!edslice) return;
    ses.collection_mode = collection_mode;
    ses.special_entries = collection_mode ? 1 : 0;
    ses.saved_x = edslice->X;
    ses.saved_y = edslice->Y;
    ses.saved_w = edslice->Width;
    ses.saved_h = edslice->Height;
    // The root is edited at 0,0 whatever its own placement; the saved values go back after the
    // loop.
    edslice->X = 0;
    edslice->Y = 0;

    std::vector<std::string> names;
    load_slice_lookup_names(names);
    std::vector<SliceEditMenuItem> list;
    MenuState state;
    state.active = -1;
    state.size = kVisibleRows - 1;
    // Makes the first pass build the list. Until then the keys that check need_update do nothing,
    // so an Enter still down from the menu before can't act on an empty list.
    state.need_update = -1;
    DrawSlice(edslice, dpage);
    Slice* select = nullptr;

    refresh_keys(false);
    for (;;) {
        setwait(kTickMs);
        refresh_keys(false);
        Slice* selected = entry_slice(list, state.pt);
        // Only marks the list as out of date; it is built near the end of the pass. The blocks
        // below that check need_update are skipped from then on, so they don't work on stale
        // handles. A null slice leaves the cursor on its row.
        auto rebuild = [&](Slice* sl = nullptr) {
            state.need_update = -1;
            if (sl) select = sl;
        };
        if (pressed(kScEsc)) {
            // With the list hidden, the first Esc brings it back and the next one leaves.
            if (!ses.hide_list) break;
            ses.hide_list = false;
        }
        if (pressed(kScF1)) show_help("sliceedit_game");
        if (pressed(kSliceEditKeyF4)) ses.hide_list = !ses.hide_list;
        if (!state.need_update && enter_or_space()) {
            if (state.pt == 0) break;
            slice_editor_details(selected, ses, edslice, names);
            rebuild();
        }
        if (ses.collection_mode && state.pt == 1) {
            const int dir = pressed(kScLeft) ? -1 : pressed(kScRight) ? 1 : 0;
            if (dir) {
                change_collection(ses, edslice, dir);
                // An accepted import has deleted the old tree, so nothing further down may use a
                // slice read before it.
                selected = nullptr;
                rebuild();
            }
        }
        if (pressed(kSliceEditKeyF2)) export_collection(edslice);
        if (!state.need_update && (newly_pressed(kScEquals) || newly_pressed(kScNumpadPlus))) {
            // A cancelled choice gives null, and the rebuild then keeps the cursor where it was.
            rebuild(add_new_slice(ses, state, selected, edslice));
        }
        if (!state.need_update) {
            if (copy_shortcut()) {
                if (selected && selected->Lookup < 0) {
                    show_message_wait("Can't copy special slices!");
                    continue;
                }
                slice_editor_copy(ses, selected, edslice);
                rebuild();  // Shift+Delete copies: it must not delete too
            }
            if (paste_shortcut()) {
                slice_editor_paste(ses, selected, edslice);
                rebuild();
            }
        }
        if (!state.need_update && selected) {
            bool any = false;
            if (pressed(kScDelete)) {
                if (slice_deletion_refused(selected)) {
                    show_message_wait("Can't delete special slices!");
                    continue;
                }
                if (yes_no_question("Delete this " + SliceTypeName(selected) + " slice?")) {
                    DeleteSlice(&selected);
                    delete_slice_list_entry(state, list);
                }
                // The call above removed one entry only; those of the deleted slice's descendants
                // still hold stale handles until this rebuild clears the list.
                rebuild();
            } else if (pressed(kSliceEditKeyF)) {
                // The selected slice serves as the nested editor's root: its X and Y are 0
                // meanwhile and are given back on leaving. That editor is not in collection mode,
                // so it doesn't replace the slice.
                Slice* subtree = selected;
                slice_editor(subtree);
                rebuild();
            } else if (held(kScShift)) {
                // Passing the slice makes the cursor follow it to its new row.
                if (reorder_keys(state, selected, edslice)) rebuild(selected);
            } else if (held(kScCtrl)) {
                Slice* to = ctrl_select_keys(selected, any);
                if (any) rebuild(to);
            } else if (pressed(kScLeft)) {
                // For a top-level slice the parent is the root, which has no entry, so the cursor
                // stays.
                rebuild(selected->Parent);
            }
        }
        // The captions hold screen positions and sizes, so they are made anew when this reports a
        // change.
        if (UpdateScreenSlice(dpage)) rebuild();
        if (state.need_update) {
            build_slice_list_menu(ses, state, list, edslice, select, names);
            state.need_update = 0;
            select = nullptr;
        } else {
            // The cursor moves only in a pass without a rebuild; otherwise an arrow that has just
            // sorted or selected a slice would move it as well.
            menu_navigate(state);
        }

        // The entry is looked up again, because the list or the cursor may have changed since
        // selected was read.
        draw_edited_slice_tree(edslice, entry_slice(list, state.pt), dpage);
        if (!ses.hide_list) {
            if (int32_t(list.size()) > kVisibleRows) draw_fullscreen_scrollbar(state, 0, dpage);
            standardmenu(list_captions(list), state, 0, 0, dpage, true, true);
            print_outlined("+ to add a slice. SHIFT+arrows to sort", 0, 190, ui_colour(13), dpage);
        }
        show_slice_edit_frame();
    }
    if (edslice) {
        edslice->X = ses.saved_x;
        edslice->Y = ses.saved_y;
        edslice->Width = ses.saved_w;
        edslice->Height = ses.saved_h;
    }
    // The clipboard belongs to this editor's state and goes with it, so nothing copied here can be
    // pasted after leaving.
    DeleteSlice(&ses.clipboard);
    refresh_keys(false);
}
