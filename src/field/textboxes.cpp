// textboxes.cpp
#include "field/textboxes.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "field/autotags.h"
#include "field/currentmap.h"
#include "field/doorways.h"
#include "field/encounters.h"
#include "field/fadein.h"
#include "field/fieldhooks.h"
#include "field/mapentry.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/runstate.h"
#include "field/songs.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textcodes.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/herodefs.h"
#include "gamedata/tilemaps.h"
#include "presentation/audio.h"
#include "presentation/controls.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "ui/gameslices.h"
#include "ui/menusounds.h"
#include "ui/rectslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

// Shows one text box at a time and carries out its effects. showtextbox settles which box appears,
// applies its opening effects and builds its slices; update_textbox_reveal then uncovers the text
// call by call. advance_textbox runs the closing effects and either shows the next box or closes
// this one. The functions share textbox_state, whose slice tree is rebuilt from the record with
// each box. Effects are mostly guarded by a tag condition that is tested when its turn comes, so
// earlier effects can decide later ones.
TextBoxState textbox_state;

namespace {

constexpr int kLineWidth = 38;       // characters of a line once its codes are expanded
constexpr int kLastRevealLine = 7;   // show_lines stops here; the eighth line comes with it
constexpr int kFirstSoundedLine = 2;
constexpr int32_t kBoxX = 4;
constexpr int32_t kBoxWidth = 312;
constexpr int32_t kStepPixels = 4;   // vertical position and shrink are in 4-pixel steps
constexpr int32_t kPortraitSize = 50;
constexpr int32_t kPortraitSpriteType = 8;
constexpr int32_t kNoBorder = -2;
constexpr int32_t kKeepStyle = -2;
constexpr int32_t kSolid = 0;
constexpr int32_t kFuzzy = 1;
constexpr int32_t kHollow = 2;
constexpr int kUiChoice = 1;            // UI colour of the choice not under the cursor
constexpr int kUiChoiceBlink = 3;       // ... and of the one under it, 3 and 4 in turn
constexpr int kInteractionControls = 8;  // controls 0..7: the arrows, use, cancel, menu
constexpr int32_t kFaceTurnBack = 1;     // an NPC facing that turns back after its box

// Flips between 0 and 1 at each reveal update.
int32_t blink_phase = 0;

// Tag 0 counts as false here, so an effect without a condition does not happen; -1 makes it
// unconditional.
bool holds(int32_t tag) { return istag(tag, 0) != 0; }

// Box n after its instead redirections; false when a script takes the
// box's place.
bool load_box_with_redirections(int32_t& n, TextBox& box) {
    // chain keeps the order for the log, while passed finds repeats. If 5 leads to 6 and 6 back to
    // 5, the chain is 5 -> 6 -> 5 and box 5 is shown.
    std::vector<int32_t> chain{n};
    std::set<int32_t> passed{n};
    LoadTextBox(box, n);
    while (holds(box.instead_tag)) {
        // A negative number names a script: -12 triggers script 12.
        if (box.instead < 0) {
            trigger_script(-box.instead, true, "textbox instead", "box " + std::to_string(n));
            return false;
        }
        if (box.instead == n) break;
        const bool seen = !passed.insert(box.instead).second;
        // n is the caller's variable, so it learns the number of the box finally reached.
        n = box.instead;
        chain.push_back(n);
        LoadTextBox(box, n);
        if (seen) {
            // A chain that comes back would never end: the box it came back to is shown.
            std::string text;
            for (size_t i = 0; i < chain.size(); ++i) text += (i ? " -> " : "") + std::to_string(chain[i]);
            debug("showtextbox: the instead boxes go round: " + text);
            break;
        }
    }
    return true;
}

// An empty line is blank too, as the search finds nothing in it.
bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

Slice* make_rectangle(Slice* parent, int32_t lookup) { return NewSliceByType(slRectangle, parent, lookup); }

void hollow(Slice* sl) { ChangeRectangleSlice(sl, kKeepStyle, -1, -1, kNoBorder, kHollow); }

// The portrait's picture and palette; false when the box shows none.
bool portrait_of(const TextBox& box, int32_t& pic, int32_t& pal) {
    int32_t hero_id = -1;
    switch (box.portrait_type) {
    case 1: pic = box.portrait_id; pal = box.portrait_pal; return true;
    case 2: hero_id = hero_at_rank(box.portrait_id); break;  // an empty rank gives -1: no portrait
    case 3:
        // Party slots hold the hero's number plus one, and 0 is an empty slot. The slot is
        // range-checked before it is used as an index.
        if (box.portrait_id >= 0 && box.portrait_id <= kLastPartySlot && hero[size_t(box.portrait_id)] > 0)
            hero_id = hero[size_t(box.portrait_id)] - 1;
        break;
    default: return false;
    }
    // An empty rank or slot ends here, and build_portrait then makes no slices at all.
    if (hero_id < 0) return false;
    HeroDef def;
    loadherodata(def, hero_id);
    pic = def.portrait;
    pal = def.portrait_pal;
    return true;
}

void build_portrait(Slice* box_slice, const TextBox& box) {
    int32_t pic = 0, pal = -1;
    if (!portrait_of(box, pic, pal)) return;
    Slice* frame = make_rectangle(box_slice, SL_TEXTBOX_PORTRAIT_BOX);
    frame->X = box.portrait_x;
    frame->Y = box.portrait_y;
    frame->Width = kPortraitSize;
    frame->Height = kPortraitSize;
    // Without a portrait box the frame is still made, with no border or fill, because the sprite
    // hangs from it.
    if (box.portrait_box)
        ChangeRectangleSlice(frame, box.boxstyle, -1, -1, -3, kFuzzy);
    else
        hollow(frame);
    Slice* sprite = NewSliceByType(slSprite, frame, SL_TEXTBOX_PORTRAIT);
    ChangeSpriteSlice(sprite, kPortraitSpriteType, pic, pal);
}

void build_choices(Slice* root, const TextBox& box) {
    Slice* cbox = make_rectangle(root, SL_TEXTBOX_CHOICE_BOX);
    cbox->AlignHoriz = cbox->AnchorHoriz = 1;
    cbox->AlignVert = cbox->AnchorVert = 1;
    const int64_t longest = int64_t(std::max(box.choice[0].size(), box.choice[1].size()));
    // Eight pixels a character plus 10 in all: a longest choice of "Maybe" gives 50.
    cbox->Width = int32_t(8 * longest + 10);
    cbox->Height = 24;
    // The choices follow the text box's lower edge. Offset 10 with no shrink gives 40, so Y is 52;
    // offset 20 gives 80, which is too low, so -80 is used and Y becomes -68.
    int64_t y = int64_t(box.vertical_offset) * kStepPixels - int64_t(box.shrink) * kStepPixels;
    if (y > 60) y = -80;
    cbox->Y = int32_t(std::clamp<int64_t>(y + 12, INT32_MIN, INT32_MAX));
    ChangeRectangleSlice(cbox, box.boxstyle);
    for (int i = 0; i < 2; ++i) {
        Slice* t = NewSliceByType(slText, cbox, i == 0 ? SL_TEXTBOX_CHOICE0 : SL_TEXTBOX_CHOICE1);
        t->AlignHoriz = t->AnchorHoriz = 1;
        t->Y = 2 + 10 * i;
        ChangeTextSlice(t, box.choice[size_t(i)], ui_colour(kUiChoice), -1, 0);
    }
}

// Recolours the two existing slices instead of rebuilding them. Either lookup may find nothing,
// and that choice is then skipped.
void set_choice_colours() {
    for (int i = 0; i < 2; ++i) {
        Slice* t = LookupSlice(i == 0 ? SL_TEXTBOX_CHOICE0 : SL_TEXTBOX_CHOICE1, textbox_state.sl);
        // The choice under the cursor alternates between colours 3 and 4.
        const int colour = i == textbox_state.choice_cursor ? kUiChoiceBlink + blink_phase : kUiChoice;
        if (t) ChangeTextSlice(t, kKeepSliceText, ui_colour(colour));
    }
}

// The map's music is a song number plus one, so 5 plays song 4, and 0 means silence. A negative
// value goes back to the song showtextbox noted before the box's own music began, or to silence if
// there was none.
void restore_music() {
    const int32_t map_song = gmap[gmapMusic];
    if (map_song > 0)
        playsong(map_song - 1);
    else if (map_song == 0)
        stopsong();
    else if (textbox_state.remember_music > -1)
        playsong(textbox_state.remember_music);
    else
        stopsong();
}

// The map has to be prepared again after the battle. The countdown restarts too, so a random
// battle does not follow on an old count.
void fight(int32_t formation) {
    party_died = 0;
    last_battle_won = battle(formation);
    prepare_map(true, false);
    reset_random_battle_countdown();
    request_fade_in(0);
}

// One number covers three cases: 3 opens shop 2, -20 calls the inn with 20, and 0 heals the party
// without asking.
void shop_or_inn(int32_t shop) {
    if (shop > 0) {
        shop_menu(shop - 1);
    } else if (shop < 0) {
        // The inn gets a copy of the visible page. The result can be negative, and then there is
        // no page to free.
        const int32_t page = duplicatepage(vpage);
        if (inn_screen(-shop, page)) {
            // Healing and the fade happen only when inn_screen reports true.
            heal_present_heroes();
            fade_out_and_mark(0, 0, 80);
            request_fade_in(0);
        }
        if (page >= 0) freepage(page);
    } else {
        heal_present_heroes();
    }
}

// Undoes the turn towards the player for NPCs whose definition asks for it. An old_dir of -1 means
// there is no direction to restore.
void turn_sayer_back() {
    const int32_t n = textbox_state.sayer;
    if (n < 0 || n >= kNPCInstances || textbox_state.old_dir == -1) return;
    NPCInst& who = npc[size_t(n)];
    if (who.id <= 0 || size_t(who.id - 1) >= npcdefs.size()) return;  // gone, or hidden by its tags
    if (npcdefs[size_t(who.id - 1)].facetype == kFaceTurnBack) who.d = textbox_state.old_dir;
}

// Forgets the sayer and the record, so whatever still needs them has to run before this.
void close_box() {
    textbox_state.showing = 0;
    textbox_state.fully_shown = 0;
    textbox_state.sayer = -1;
    textbox_state.id = -1;
    DeleteSlice(&textbox_state.sl);
    ClearTextBox(textbox_state.box);
}

// The value is a hero number plus one; the log shows the real number.
void skipped(const std::string& what, int32_t value) {
    debug_info("textbox_party_changes: " + what + " (hero " + std::to_string(int64_t(value) - 1) + "): skipped");
}

}  // namespace

// Opens box n, or the box its redirections lead to. When a script takes its place, only the sayer
// is cleared and the rest of textbox_state stays.
void showtextbox(int32_t n) {
    TextBox box;
    if (!load_box_with_redirections(n, box)) {
        textbox_state.sayer = -1;
        return;
    }
    textbox_state.box = box;
    textbox_state.id = n;
    gen[genTextboxBackdrop] = 0;
    textbox_state.choice_cursor = 0;
    // Codes are expanded once, as the box opens, so a value that changes while it is on screen
    // does not alter the text.
    for (std::string& line : textbox_state.box.text) line = field_expand_text_codes(line, kLineWidth);

    const TextBox& b = textbox_state.box;
    // Done before the menu condition below is tested, so the box's own tags can open its menu.
    if (holds(b.settag_tag)) {
        set_tag(b.settag1, kApplyTagCondition);
        set_tag(b.settag2, kApplyTagCondition);
        update_tag_dependents(false);
    }
    if (b.choice_enabled) play_menu_sound(gen[genAcceptSFX]);
    if (b.backdrop > 0) gen[genTextboxBackdrop] = b.backdrop;
    // The current song is noted before it is replaced, as restore_music may need it when the box
    // closes.
    if (b.music > 0) {
        textbox_state.remember_music = current_song;
        playsong(b.music - 1);
    }
    if (b.sound_effect > 0) play_sfx(b.sound_effect - 1, false);
    if (holds(b.menu_tag)) add_menu(b.menu);

    // The reveal state is reset before the slices are built, because the builder reads fully_shown
    // to set the first line limit.
    textbox_state.showing = -1;
    textbox_state.fully_shown = 0;
    textbox_state.show_lines = 0;
    build_textbox_slices(textbox_state);
}

// Replaces any earlier tree with one made from the record in state. It can also run in the middle
// of a box, since it changes none of the reveal fields.
void build_textbox_slices(TextBoxState& state) {
    DeleteSlice(&state.sl);
    const TextBox& box = state.box;
    Slice* root = NewSliceByType(slContainer, SliceTable.TextboxLayer, SL_TEXTBOX_ROOT);
    root->Width = 320;
    root->Height = 200;
    root->Protect = -1;  // held in state.sl: scripts must not free it
    state.sl = root;

    Slice* frame = make_rectangle(root, SL_TEXTBOX_BOX);
    frame->X = kBoxX;
    // Offset 0 puts the box at Y 4 and offset 10 at Y 44. The 64-bit sum is clamped, so an extreme
    // record cannot overflow.
    frame->Y = int32_t(std::clamp<int64_t>(int64_t(box.vertical_offset) * kStepPixels + 4, INT32_MIN, INT32_MAX));
    frame->Width = kBoxWidth;
    frame->Height = textbox_height(box);
    frame->PaddingTop = frame->PaddingBottom = 3;
    frame->PaddingLeft = frame->PaddingRight = 4;
    if (box.no_box)
        hollow(frame);
    else
        ChangeRectangleSlice(frame, box.boxstyle, -1, -1, -3, box.see_through ? kSolid : kFuzzy);  // the opaque bit

    std::string lines;
    for (const std::string& line : box.text) lines += line + "\n";
    Slice* text = NewSliceByType(slText, frame, SL_TEXTBOX_TEXT);
    text->Fill = -1;
    // A text colour of 0 stands for the UI's default.
    ChangeTextSlice(text, lines, box.textcolor ? box.textcolor : ui_colour(kUiText), -1, 0, 0);
    if (TextSliceData* dat = GetTextSliceData(text)) dat->line_limit = state.fully_shown ? 0 : -1;  // -1 shows none yet

    // The portrait is a child of the box and moves with it; the choices hang from the root and
    // work out their own position.
    build_portrait(frame, box);
    if (box.choice_enabled) build_choices(root, box);
}

// Each call uncovers one more line: the first sets show_lines to 1, and the seventh reaches 7 and
// marks the box fully shown. Later calls only keep the line limit and the blinking choice up to
// date.
void update_textbox_reveal() {
    TextBoxState& st = textbox_state;
    if (!st.showing) return;
    blink_phase ^= 1;
    if (st.show_lines < kLastRevealLine) {
        st.show_lines += 1;
        // The sound of a line comes a frame before the line itself, except for the last.
        if (st.show_lines >= kFirstSoundedLine && !blank(st.box.text[size_t(st.show_lines)]))
            play_menu_sound(gen[genTextboxLineSFX]);
        if (st.show_lines == kLastRevealLine) st.fully_shown = -1;
    }
    if (TextSliceData* dat = GetTextSliceData(LookupSlice(SL_TEXTBOX_TEXT, st.sl)))
        dat->line_limit = st.fully_shown ? kTextBoxLines : st.show_lines;
    if (st.box.choice_enabled) set_choice_colours();
}

// Runs the closing effects in a fixed order: choice, music, sound, money, battle, items, shop or
// inn, party, door, next box. A tag set by the choice can therefore allow or block everything
// after it.
void advance_textbox() {
    // The effects may show other boxes; this one's record is kept aside.
    const TextBox box = textbox_state.box;
    const int32_t id = textbox_state.id;
    if (box.backdrop > 0) gen[genTextboxBackdrop] = 0;
    if (box.choice_enabled) {
        play_menu_sound(gen[genAcceptSFX]);
        // Applied as a condition, so a choice tag of 7 turns tag 7 on and -7 turns it off.
        set_tag(box.choice_tag[size_t(textbox_state.choice_cursor ? 1 : 0)], kApplyTagCondition);
    }
    if (box.restore_music) restore_music();
    if (box.stop_sound_after && box.sound_effect > 0) stop_sfx(box.sound_effect - 1);
    // The sum is taken in 64 bits and kept within 0 and the maximum: 5 gold and a change of -20
    // leave 0.
    if (holds(box.money_tag)) gold = int32_t(std::clamp<int64_t>(int64_t(gold) + box.money, 0, kMaxGold));
    if (holds(box.battle_tag)) fight(box.battle);
    if (holds(box.item_tag)) {
        // The sign chooses between giving and taking one item; 0 does neither.
        if (box.item > 0) give_inventory_items(box.item, 1);
        else if (box.item < 0) take_inventory_items(-box.item, 1);
    }
    if (holds(box.shop_tag)) shop_or_inn(box.shop);
    if (holds(box.hero_tag)) textbox_party_changes(box);
    if (holds(box.door_tag)) {
        if (box.door >= 0 && box.door < kMapDoors)
            usedoor(box.door);
        else
            debug_info("advance_textbox: box " + std::to_string(id) + " names door " + std::to_string(box.door) +
                       ", which no map has: ignored");
    }
    if (holds(box.after_tag)) {
        // A script lets this box close as usual. A next box returns early, so the sayer keeps
        // facing the player until the last box of the chain.
        if (box.after < 0) {
            trigger_script(-box.after, true, "textbox", "box " + std::to_string(id));
        } else {
            showtextbox(box.after);  // the next box does the rest
            return;
        }
    }
    // Item and hero tags are brought up to date first, as the tag dependents are worked out from
    // them.
    update_item_tags();
    update_hero_tags();
    update_tag_dependents(true);
    // Has to come before close_box, which sets the sayer to -1.
    turn_sayer_back();
    if (box.backdrop > 0) gen[genTextboxBackdrop] = 0;
    close_box();
    // The key press that closed the box is used up here, so it cannot also move the leader or
    // start another conversation.
    refresh_keys(false);
    std::fill(controls.begin(), controls.begin() + kInteractionControls, 0);
}

// Applies the three party fields in turn: add or remove, swap, lock. Each holds a hero number plus
// one whose sign picks the direction, and 0 means no change. A step that cannot be done is logged
// and the following ones still run, so one box can add a hero and then lock it.
void textbox_party_changes(const TextBox& box) {
    const int32_t add = box.hero_addrem, swap = box.hero_swap, lock = box.hero_lock;
    if (add > 0) {
        const int32_t slot = first_free_party_slot();
        // The new hero goes to the first free slot; a negative result means the party is full.
        if (slot < 0) skipped("no free party slot to add", add);
        else addhero(add, slot, -1);
    } else if (add < 0 && remove_party_hero(-add) == PartyChange::not_in_party) {
        skipped("not in the party to remove", -add);
    }
    if (swap > 0) {
        const PartyChange done = swap_in_party_hero(swap);
        if (done != PartyChange::done)
            skipped(done == PartyChange::not_in_party ? "not in the party to swap in" : "no free active slot", swap);
    } else if (swap < 0) {
        const PartyChange done = swap_out_party_hero(-swap);
        if (done != PartyChange::done)
            skipped(done == PartyChange::not_in_party ? "not in the party to swap out" : "no free reserve slot", -swap);
    }
    if (lock != 0) {
        // The search covers active and reserve slots alike. The bit belongs to the slot found, not
        // to the hero: a negative lock sets it and a positive one clears it.
        const int32_t slot = find_hero_in_slots(lock > 0 ? lock : -lock, 0, kLastPartySlot, 1);
        if (slot < 0) skipped("not in the party to lock or unlock", lock > 0 ? lock : -lock);
        else setbit(hmask, 0, slot, lock < 0 ? 1 : 0);
    }
    // Called once after all three steps, so party and tags are refreshed from the final line-up.
    refresh_party_and_tags();
}

// Drops the box without running any of its closing effects: no tags are set, no music returns and
// the sayer is not turned back.
void clear_textbox_state() {
    ClearTextBox(textbox_state.box);
    textbox_state.id = -1;
    textbox_state.showing = textbox_state.fully_shown = textbox_state.choice_cursor = 0;
    textbox_state.remember_music = textbox_state.show_lines = 0;
    textbox_state.sayer = -1;
    textbox_state.old_dir = 0;
    DeleteSlice(&textbox_state.sl);
}
