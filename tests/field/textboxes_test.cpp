// textboxes_test.cpp - the field's text box: showing a box with its
// redirections and effects, its slices, the line-by-line reveal and the
// after-effects of advancing it
#include "field/textboxes.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/mapentry.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/runstate.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/tilesetcache.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/herodefs.h"
#include "gamedata/tilemaps.h"
#include "presentation/audio.h"
#include "presentation/controls.h"
#include "presentation/graphicscore.h"
#include "presentation/gfxbackend.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "support/mapfixture.h"
#include "support/maplumps.h"
#include "support/menulumps.h"
#include "support/recordlumps.h"
#include "support/testbackend.h"
#include "support/wavdata.h"
#include "ui/gameslices.h"
#include "ui/rectslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

namespace {

constexpr int kAcceptSound = 1;  // effect ids; gen holds them + 1
constexpr int kLineSound = 2;
constexpr int kBoxSound = 3;
constexpr int kAlways = -1;      // a tag condition that always holds

class TextBoxes : public MapTest {
protected:
    void SetUp() override {
        // The base comes first: the game folder and the general data filled in below belong to it.
        MapTest::SetUp();
        install_fake_clock();
        use_test_backend();
        init_graphics();
        init_video_state();
        // SDL reads this variable when its audio starts, so it has to be set before init_audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (int id : {kAcceptSound, kLineSound, kBoxSound})
            write_test_file(game.folder + "sfx" + std::to_string(id) + ".wav", wav_bytes(3000));
        init_audio();
        gen[genAcceptSFX] = kAcceptSound + 1;
        gen[genTextboxLineSFX] = kLineSound + 1;
        // The highest valid box number, not a count: box 12 is the last, and 13 serves as an
        // invalid one further down.
        gen[genMaxTextbox] = 12;
        gen[genMaxFormation] = 20;
        gen[genMaxShop] = 9;
        gen[genMaxItem] = 30;
        gen[genMaxHero] = 3;
        // Portrait and palette are derived from the id, so a test can tell whose definition was
        // used: hero 2 has picture 12 and palette 22.
        for (int id = 0; id <= 3; ++id) {
            HeroDef h;
            h.name = std::string("Hero") + char('0' + id);
            h.portrait = 10 + id;
            h.portrait_pal = 20 + id;
            saveherodata(h, id);
        }
        // The limit is the last item number, so items 0 to 30 need one record more than its value.
        write_items(game, item_records(gen[genMaxItem] + 1));  // the heroes' default weapon, item 0
        // The game's slice tree comes from FieldTest, with the walkabouts in it.
        field_script_hooks.read_global = [](int32_t n) { return n == 5 ? 42 : 0; };
        calls_of_hooks();
        current_song = -1;
    }
    void TearDown() override {
        // Menus and the box go first, while the graphics they were built with are still open.
        close_all_menus();
        clear_textbox_state();
        // The layers' tilesets hold sprite-cache references, which closing
        // the graphics would find leaked.
        free_tileset_cache(tilesets);
        close_audio();
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(int32_t(i));
        close_graphics();
        init_backend_list();
        reset_presentation_hooks();
        remove_fake_clock();
        testgfx_reset();
        controls.fill(0);
        // The base's own teardown runs last, the reverse of SetUp.
        MapTest::TearDown();
    }
    // The bag's hooks record into standin_calls, beside the stand-ins.
    static void calls_of_hooks() {
        field_menu_hooks.add_inventory_items = [](int32_t item, int32_t n) {
            standin_calls.push_back("add_inventory_items " + std::to_string(item) + " " + std::to_string(n));
        };
        field_menu_hooks.delete_item = [](int32_t item, int32_t n) {
            standin_calls.push_back("delete_item " + std::to_string(item) + " " + std::to_string(n));
        };
    }
    static void save(int n, const TextBox& box) { SaveTextBox(box, n); }
    // Fills the rows from the top and leaves the remaining ones as a new TextBox has them. The
    // list must not be longer than the box has rows, since nothing checks the index.
    static TextBox lines(std::initializer_list<std::string> text) {
        TextBox box;
        size_t i = 0;
        for (const std::string& t : text) box.text[i++] = t;
        return box;
    }
    // A slot holds the hero's id + 1, so that 0 can mean an empty slot. The name is kept per slot,
    // apart from the hero's definition.
    static void put(int slot, int hero_id) {
        hero[size_t(slot)] = hero_id + 1;
        names[size_t(slot)] = "Hero" + std::to_string(hero_id);
    }
    // Asking also stops the effect. A second question about the same effect therefore answers for
    // a new start of the sound, not for the one already heard.
    static bool heard(int effect) {
        const bool playing = sfx_is_playing(effect);
        stop_sfx(effect);
        return playing;
    }
    static Slice* part(int32_t lookup) { return LookupSlice(lookup, textbox_state.sl); }
    // Keeps the wanted calls in the order they were made, with repeats, and drops the others.
    // Comparing the result with a list checks order and number at once, without naming calls that
    // don't matter to the test.
    static std::vector<std::string> called_among(const std::vector<std::string>& wanted) {
        std::vector<std::string> out;
        for (const std::string& c : standin_calls)
            for (const std::string& w : wanted)
                if (c == w) out.push_back(c);
        return out;
    }
};

TEST_F(TextBoxes, ShowsRevealsALineAFrameAndAdvancesIntoTheNextBox) {
    put(0, 0);
    // Replaces the name put gave, so the expanded text shows that ${H0} takes the party's name,
    // Brynn, and not the definition's, Hero0.
    names[0] = "Brynn";
    TextBox three = lines({"Hello ${H0}!", "You have ${V5} coins", "", "three", "", "   ", "six", "seven"});
    three.choice_enabled = true;
    three.choice = {"Yes", "No"};
    three.choice_tag = {20, 21};
    three.money_tag = kAlways;
    three.money = 500;
    three.after_tag = kAlways;
    three.after = 4;
    save(3, three);
    TextBox four = lines({"Four"});
    four.money_tag = kAlways;
    four.money = 1;
    save(4, four);
    // Set beforehand, so that the check after advancing can show that picking one answer does not
    // clear the tag of the other.
    set_tag(20, -1);

    showtextbox(3);
    EXPECT_EQ(textbox_state.id, 3);
    EXPECT_EQ(textbox_state.box.text[0], "Hello Brynn!");
    EXPECT_EQ(textbox_state.box.text[1], "You have 42 coins");
    EXPECT_EQ(textbox_state.showing, -1);
    EXPECT_TRUE(heard(kAcceptSound)) << "a box with choices";
    Slice* text = part(SL_TEXTBOX_TEXT);
    ASSERT_NE(text, nullptr);
    // The codes are already expanded in the slice, and the empty rows stay in the text as line
    // breaks. Row numbers in the string therefore match the box's rows, which the line limit
    // counts on.
    EXPECT_EQ(GetTextSliceData(text)->s, "Hello Brynn!\nYou have 42 coins\n\nthree\n\n   \nsix\nseven\n");
    EXPECT_EQ(GetTextSliceData(text)->line_limit, -1) << "no line before the first frame";

    // Frame f reveals line f - 1; the sound of line f comes with it.
    for (int frame = 1; frame <= 7; ++frame) {
        // Each call is one frame. Frames 2, 4 and 5 are silent because rows 2 and 4 are empty and
        // row 5 holds just spaces; frame 1 is silent too, though row 1 has text. At frame 7 the
        // count stops, the box counts as fully shown and the limit jumps to 8, which covers all
        // the rows.
        update_textbox_reveal();
        EXPECT_EQ(textbox_state.show_lines, frame);
        EXPECT_EQ(textbox_state.fully_shown, frame == 7 ? -1 : 0) << frame;
        EXPECT_EQ(GetTextSliceData(text)->line_limit, frame == 7 ? 8 : frame) << frame;
        EXPECT_EQ(heard(kLineSound), frame == 3 || frame == 6 || frame == 7) << frame;
    }
    update_textbox_reveal();
    EXPECT_EQ(textbox_state.show_lines, 7) << "no further";
    EXPECT_FALSE(heard(kLineSound));

    // Cursor 1 is the second answer, so advancing must set choice_tag[1], tag 21.
    textbox_state.choice_cursor = 1;
    advance_textbox();
    EXPECT_EQ(istag(21, 0), -1);
    EXPECT_EQ(istag(20, 0), -1) << "the other answer's tag is left alone";
    // Box 3 has paid its 500 while box 4 is merely shown. Its 1 is added when box 4 itself is
    // advanced, which gives the 501 below.
    EXPECT_EQ(gold, 500);
    EXPECT_EQ(textbox_state.id, 4);
    EXPECT_EQ(textbox_state.showing, -1);
    EXPECT_EQ(textbox_state.box.text[0], "Four");
    EXPECT_EQ(textbox_state.show_lines, 0);

    // Box 4 has no next box, so advancing closes it. The first eight controls are then cleared,
    // which keeps the key press that closed the box from acting on the map as well; index 8 and up
    // keep their value.
    controls.fill(3);
    advance_textbox();
    EXPECT_EQ(gold, 501);
    EXPECT_EQ(textbox_state.id, -1);
    EXPECT_EQ(textbox_state.showing, 0);
    EXPECT_EQ(textbox_state.sl, nullptr);
    EXPECT_EQ(SliceTable.TextboxLayer->NumChildren, 0);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(controls[size_t(c)], 0) << c;
    EXPECT_EQ(controls[8], 3) << "only the controls of play";
}

TEST_F(TextBoxes, EveryAfterEffectRunsInItsOrder) {
    put(0, 0);
    curmap.id = 0;
    TextBox box = lines({"All of it"});
    box.choice_enabled = true;
    box.choice_tag = {30, 31};
    box.restore_music = true;
    box.stop_sound_after = true;
    box.sound_effect = kBoxSound + 1;
    // With all the conditions holding, one advance has to run the whole list, so the test can
    // check how the effects follow each other.
    for (int32_t* tag : {&box.money_tag, &box.battle_tag, &box.item_tag, &box.shop_tag, &box.hero_tag,
                         &box.door_tag, &box.after_tag})
        *tag = kAlways;
    box.money = -40;
    box.battle = 7;
    box.item = 5;   // item 4 + 1
    box.shop = 3;   // shop 2 + 1
    box.hero_addrem = 2;  // hero 1 + 1
    box.door = 6;
    box.after = -9;  // script 9
    save(2, box);
    // Door 6 of map 0 leads to door 0 of map 1, at tile (5, 5).
    gen[genMaxMap] = 1;
    write_dox_record(0, {{6, 3, 4, 1}});
    write_map_door_links(0, {{0, 6, 0, 1, 0, 0}});
    gold = 100;
    // The map's music is stored as song + 1, so 3 stands for song 2, the one expected when the
    // battle starts.
    gmap[gmapMusic] = 3;
    showtextbox(2);
    // heard stops the accept sound here, so hearing it again after the advance proves that the
    // answer played it anew.
    EXPECT_TRUE(heard(kAcceptSound));
    // Asked without heard, which would stop it: the sound has to be still running for
    // stop_sound_after to have something to stop.
    EXPECT_TRUE(sfx_is_playing(kBoxSound)) << "the box's own sound";
    // Forgets what showing the box recorded, so the checks below count the effects of advancing
    // alone.
    recorded_triggers.clear();
    clear_standin_calls();
    // Set to a value the advance must change; the 0 expected below would otherwise prove nothing.
    party_died = 1;
    controls.fill(3);
    // The song as the battle starts: the map's, restored before it.
    standin_battle_effect = [] { standin_calls.push_back("song " + std::to_string(current_song)); };

    advance_textbox();
    EXPECT_TRUE(heard(kAcceptSound)) << "the answer";
    EXPECT_EQ(istag(30, 0), -1);
    EXPECT_FALSE(sfx_is_playing(kBoxSound));
    EXPECT_EQ(gold, 60);
    EXPECT_EQ(party_died, 0);
    // The countdown is drawn at random, so the test can pin just its range, 40 to 159 with both
    // ends included.
    EXPECT_GE(random_battle_countdown, 40);
    EXPECT_LE(random_battle_countdown, 159);
    // The list fixes the order: battle, then item, then shop. It also shows a difference in
    // numbering: the item hook gets the stored 5, item + 1, while the shop menu gets 2, the stored
    // 3 less 1.
    EXPECT_EQ(called_among({"battle 7", "song 2", "add_inventory_items 5 1", "shop_menu 2"}),
              (std::vector<std::string>{"battle 7", "song 2", "add_inventory_items 5 1", "shop_menu 2"}));
    EXPECT_TRUE(fadein_pending);
    EXPECT_EQ(fadein_delay, 1) << "the door's fade-in last";
    EXPECT_EQ(curmap.id, 1) << "through the door";
    // The door's tile (5, 5) in pixels: 5 * 20 = 100 both ways.
    EXPECT_EQ(trail.catx[0], 100);
    EXPECT_EQ(trail.caty[0], 100);
    EXPECT_EQ(hero[1], 2) << "the hero joined in the first free slot";
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 9);
    EXPECT_EQ(recorded_triggers[0].kind, "textbox");
    EXPECT_EQ(recorded_triggers[0].reason, "box 2");
    EXPECT_EQ(textbox_state.id, -1) << "a script next closes the box";
    for (int c = 0; c < 8; ++c) EXPECT_EQ(controls[size_t(c)], 0) << c;
}

// The tag condition alone decides whether something follows, so 0 is not "nothing" but a real box
// number. Below zero the value is a script with its sign dropped: -3 runs script 3.
TEST_F(TextBoxes, ANextValueOfZeroIsBoxZeroAndANegativeOneAScript) {
    save(0, lines({"zero"}));
    for (int32_t after : {0, -3}) {
        TextBox box = lines({"first"});
        box.after_tag = kAlways;
        box.after = after;
        save(1, box);
        showtextbox(1);
        recorded_triggers.clear();
        advance_textbox();
        if (after == 0) {
            EXPECT_EQ(textbox_state.id, 0);
            EXPECT_EQ(textbox_state.box.text[0], "zero");
            EXPECT_TRUE(recorded_triggers.empty());
        } else {
            EXPECT_EQ(textbox_state.id, -1);
            ASSERT_EQ(recorded_triggers.size(), 1u);
            EXPECT_EQ(recorded_triggers[0].n, 3);
        }
    }
}

TEST_F(TextBoxes, MoneyStaysWithinItsBounds) {
    struct Case {
        int32_t before, amount, after;
    };
    // Gold is held between 0 and 2000000000. 1999999800 + 500 would be 2000000300 and is cut to
    // the top; 300 - 500 would be -200 and becomes 0. The last case stays inside and is added
    // plainly, 7 + 3 = 10.
    const Case cases[] = {{1999999800, 500, 2000000000}, {300, -500, 0}, {2000000000, 32000, 2000000000}, {7, 3, 10}};
    for (const Case& c : cases) {
        TextBox box;
        box.money_tag = kAlways;
        box.money = c.amount;
        save(1, box);
        showtextbox(1);
        // Set between showing and advancing, as the money is paid on the advance. The amount is
        // added to the gold of that moment.
        gold = c.before;
        advance_textbox();
        EXPECT_EQ(gold, c.after) << c.before << " + " << c.amount;
    }
}

TEST_F(TextBoxes, InsteadBoxesRedirectAndAChainThatComesBackStops) {
    auto instead = [](int32_t to) {
        TextBox b = lines({"box"});
        b.instead_tag = kAlways;
        b.instead = to;
        return b;
    };
    // The redirection is followed while showing, before any box appears: asking for box 1 shows
    // box 2, and the state holds the number of the box that was reached.
    save(1, instead(2));
    save(2, instead(2));  // itself: the redirection stops here
    showtextbox(1);
    EXPECT_EQ(textbox_state.id, 2);

    // A longer ring must end as well. The search stops at the first box it meets again, shows that
    // one and logs the path it took.
    save(5, instead(6));
    save(6, instead(5));
    showtextbox(5);
    EXPECT_EQ(textbox_state.id, 5) << "the box the chain came back to";
    EXPECT_NE(read_log().find("showtextbox: the instead boxes go round: 5 -> 6 -> 5"), std::string::npos);

    TextBox off = instead(2);
    off.instead_tag = 0;  // no condition: never
    save(7, off);
    showtextbox(7);
    EXPECT_EQ(textbox_state.id, 7);

    // A script in the box's place: nothing is shown, the speaker is forgotten.
    advance_textbox();
    save(8, instead(-11));
    // A speaker to forget: the -1 below has to come from the redirection to the script.
    textbox_state.sayer = 4;
    recorded_triggers.clear();
    showtextbox(8);
    EXPECT_EQ(textbox_state.id, -1);
    EXPECT_EQ(textbox_state.sl, nullptr);
    EXPECT_EQ(textbox_state.sayer, -1);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 11);
    EXPECT_TRUE(recorded_triggers[0].double_check);
    EXPECT_EQ(recorded_triggers[0].kind, "textbox instead");
    EXPECT_EQ(recorded_triggers[0].reason, "box 8");
}

TEST_F(TextBoxes, BadBoxNumbersAndDoorsAreRefused) {
    save(0, lines({"zero"}));
    showtextbox(13);
    // The state keeps the number asked for, 13, although the contents are those of box 0. Code
    // that goes by the id must not take it for a readable record.
    EXPECT_EQ(textbox_state.id, 13);
    EXPECT_EQ(textbox_state.box.text[0], "zero");
    EXPECT_NE(read_log().find("LoadTextBox: invalid record: 13"), std::string::npos);

    TextBox box;
    box.door_tag = kAlways;
    box.door = 500;  // read back as 199: no map has that door
    save(1, box);
    showtextbox(1);
    clear_standin_calls();
    advance_textbox();
    EXPECT_EQ(curmap.id, 0);
    // The door is looked up before anything else happens, so a door that isn't found leaves the
    // screen and the current map as they were.
    EXPECT_TRUE(standin_calls.empty()) << "no fade, no map entered";
    EXPECT_NE(read_log().find("names door 199, which no map has: ignored"), std::string::npos);
}

TEST_F(TextBoxes, ShowingSetsTagsAndStartsMusicSoundBackdropAndMenu) {
    RecordBytes menu_records(52, 1);
    menu_record(menu_records, 0, "Box menu");
    menu_records.write(game.folder + "menus.bin");
    menu_item_records({MenuItemBytes{}}).write(game.folder + "menuitem.bin");
    gen[genMaxMenu] = 0;
    TextBox box = lines({"Hi"});
    // The sign of a tag gives its new state: 14 is turned on and -15 turns tag 15 off. Tag 15 is
    // set below so that turning it off can be seen.
    box.settag_tag = kAlways;
    box.settag1 = 14;
    box.settag2 = -15;
    box.backdrop = 6;
    // Stored as song + 1, so song 3 plays. The song before it, 8, is remembered for restoring
    // later.
    box.music = 4;
    box.sound_effect = kBoxSound + 1;
    box.menu_tag = kAlways;
    box.menu = 0;
    save(1, box);
    set_tag(15, -1);
    current_song = 8;
    gen[genTextboxBackdrop] = 2;

    showtextbox(1);
    EXPECT_EQ(istag(14, 0), -1);
    EXPECT_EQ(istag(15, 0), 0);
    EXPECT_EQ(gen[genTextboxBackdrop], 6);
    EXPECT_EQ(textbox_state.remember_music, 8);
    EXPECT_EQ(current_song, 3);
    EXPECT_TRUE(heard(kBoxSound));
    EXPECT_FALSE(heard(kAcceptSound)) << "no choices";
    ASSERT_EQ(topmenu, 0);
    EXPECT_EQ(menus[0].record, 0);

    // Restoring the music with the map's music kept: the song from before.
    TextBox& shown = textbox_state.box;
    // Changed in the loaded copy, not in the saved record, since advancing works from the box
    // being shown.
    shown.restore_music = true;
    // A map music of -1 names no song of its own, so restoring falls back on the remembered song
    // 8.
    gmap[gmapMusic] = -1;
    clear_standin_calls();
    advance_textbox();
    // The backdrop lasts as long as the box: closing sets it to 0, not back to the 2 from before.
    EXPECT_EQ(gen[genTextboxBackdrop], 0);
    EXPECT_EQ(current_song, 8);
}

TEST_F(TextBoxes, TheSlicesFollowTheBoxsLook) {
    TextBox box = lines({"a", "b", "c"});
    box.vertical_offset = 5;
    box.boxstyle = 3;
    box.see_through = true;  // the opaque bit
    // Colour 0 is not drawn as such; the text takes interface colour 13 instead, as checked below.
    box.textcolor = 0;
    box.choice_enabled = true;
    box.choice = {"Go", "Stay here"};
    box.shrink = -1;
    save(1, box);
    showtextbox(1);
    ASSERT_NE(textbox_state.sl, nullptr);
    EXPECT_EQ(textbox_state.sl->Parent, SliceTable.TextboxLayer);
    EXPECT_EQ(textbox_state.sl->Lookup, SL_TEXTBOX_ROOT);
    Slice* frame = part(SL_TEXTBOX_BOX);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->X, 4);
    // The offset counts in steps of 4 pixels below a margin of 4: 5 * 4 + 4 = 24.
    EXPECT_EQ(frame->Y, 24);
    EXPECT_EQ(frame->Width, 312);
    EXPECT_EQ(frame->Height, 40) << "fitted to the third line";
    EXPECT_EQ(GetRectangleSliceData(frame)->style, 3);
    EXPECT_EQ(GetRectangleSliceData(frame)->translucent, 0);
    Slice* text = part(SL_TEXTBOX_TEXT);
    EXPECT_EQ(text->Parent, frame);
    EXPECT_EQ(GetTextSliceData(text)->col, ui_colour(13));
    EXPECT_EQ(GetTextSliceData(text)->outline, -1);
    // The portrait's slices exist just when there is a picture to show, so code that looks them up
    // must expect null.
    EXPECT_EQ(part(SL_TEXTBOX_PORTRAIT_BOX), nullptr);

    Slice* choices = part(SL_TEXTBOX_CHOICE_BOX);
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->Parent, textbox_state.sl);
    // The width follows the longer answer: "Stay here" has 9 characters of 8 pixels, plus 10 for
    // the edges, 82 in all.
    EXPECT_EQ(choices->Width, 8 * 9 + 10);
    EXPECT_EQ(choices->Height, 24);
    EXPECT_EQ(choices->Y, 5 * 4 + 4 + 12);
    Slice* yes = part(SL_TEXTBOX_CHOICE0);
    Slice* no = part(SL_TEXTBOX_CHOICE1);
    EXPECT_EQ(yes->Y, 2);
    EXPECT_EQ(no->Y, 12);
    update_textbox_reveal();
    // The colour is kept from the first frame because the blink may begin in either of its two
    // colours; the test asks for a change on the next frame, and that the first is colour 3 or 4.
    // The other answer holds still in colour 1.
    const int first = GetTextSliceData(yes)->col;
    EXPECT_EQ(GetTextSliceData(no)->col, ui_colour(1));
    update_textbox_reveal();
    EXPECT_NE(GetTextSliceData(yes)->col, first) << "the chosen one blinks";
    EXPECT_TRUE(first == ui_colour(3) || first == ui_colour(4));

    // Low in the screen the choices move above the middle; no box is hollow.
    advance_textbox();
    box.vertical_offset = 20;
    box.shrink = 2;
    box.no_box = true;
    save(1, box);
    showtextbox(1);
    // With offset 20 there is no room left under the box, so the choices go 80 above the middle
    // instead, with the same 12 added as before.
    EXPECT_EQ(part(SL_TEXTBOX_CHOICE_BOX)->Y, -80 + 12);
    EXPECT_EQ(part(SL_TEXTBOX_BOX)->Height, 80);
    EXPECT_EQ(GetRectangleSliceData(part(SL_TEXTBOX_BOX))->border, -2);
    EXPECT_EQ(GetRectangleSliceData(part(SL_TEXTBOX_BOX))->translucent, 2);
}

TEST_F(TextBoxes, PortraitsOfAPictureARankOrASlot) {
    put(0, 2);
    // Slot 6 lies in the reserve. A portrait by slot finds this hero, but a portrait by rank does
    // not: rank 1 stays empty in the cases below.
    put(6, 3);
    struct Case {
        int32_t type, value;
        bool shown;
        int32_t pic, pal;
    };
    const Case cases[] = {
        {1, 40, true, 40, 7},  // the box's own picture and palette
        {2, 0, true, 12, 22},  // the leader: hero 2
        {2, 1, false, 0, 0},   // rank 1 is empty
        {2, 9, false, 0, 0},
        {3, 6, true, 13, 23},  // the reserve slot's hero
        {3, 5, false, 0, 0},
        {3, 41, false, 0, 0},
        {3, -1, false, 0, 0},
        {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        TextBox box = lines({"face"});
        box.portrait_type = c.type;
        box.portrait_id = c.value;
        // The same palette 7 is given to all the cases, so 22 and 23 prove that a hero's portrait
        // takes the palette from the definition and ignores the box's.
        box.portrait_pal = 7;
        box.portrait_x = 3;
        box.portrait_y = 9;
        box.portrait_box = c.type == 1;
        save(1, box);
        showtextbox(1);
        Slice* frame = part(SL_TEXTBOX_PORTRAIT_BOX);
        // A missing portrait is a normal result for an empty or invalid slot or rank, so presence
        // is compared first and the rest is checked just for shown ones.
        ASSERT_EQ(frame != nullptr, c.shown) << c.type << " " << c.value;
        if (!frame) continue;
        EXPECT_EQ(frame->Parent, part(SL_TEXTBOX_BOX));
        EXPECT_EQ(frame->X, 3);
        EXPECT_EQ(frame->Y, 9);
        EXPECT_EQ(frame->Width, 50);
        EXPECT_EQ(GetRectangleSliceData(frame)->border == -2, c.type != 1) << "framed only with the bit";
        SpriteSliceData* sprite = GetSpriteSliceData(part(SL_TEXTBOX_PORTRAIT));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->spritetype, 8);
        EXPECT_EQ(sprite->record, c.pic);
        EXPECT_EQ(sprite->pal, c.pal);
    }
}

// While talking, a speaker may face the hero; old_dir holds where it looked before. On advancing
// it is turned back to old_dir when its facetype is 1, and with facetype 0 it keeps the direction
// it has.
TEST_F(TextBoxes, TheSpeakerTurnsBackOnlyWhenItsFacingSaysSo) {
    curmap.id = 0;
    prepare_map(false, false);
    ASSERT_GE(npcdefs.size(), 2u);
    npcdefs[0].facetype = 1;
    npcdefs[1].facetype = 0;
    save(1, lines({"hm"}));
    for (int n : {0, 1}) {
        npc[size_t(n)].d = 3;
        showtextbox(1);
        textbox_state.sayer = n;
        textbox_state.old_dir = 1;
        advance_textbox();
        EXPECT_EQ(npc[size_t(n)].d, n == 0 ? 1 : 3) << n;
        EXPECT_EQ(textbox_state.sayer, -1);
    }
    // Instance 2 is hidden while tag 40 is off.
    ASSERT_EQ(npc[2].id, -3);
    npcdefs[2].facetype = 1;
    npc[2].d = 3;
    showtextbox(1);
    textbox_state.sayer = 2;
    textbox_state.old_dir = 1;
    advance_textbox();
    EXPECT_EQ(npc[2].d, 3);
}

TEST_F(TextBoxes, InnsAndHealing) {
    for (int32_t shop : {-25, 0}) {
        for (bool paid : {true, false}) {
            TextBox box;
            box.shop_tag = kAlways;
            box.shop = shop;
            save(1, box);
            showtextbox(1);
            put(0, 0);
            herostate[0].max[0] = 30;
            herostate[0].cur[0] = 5;
            standin_inn_paid = paid;
            clear_standin_calls();
            // Cleared in each round, as a fade left over from the paid inn would otherwise show up
            // in the next case.
            fadein_pending = false;
            advance_textbox();
            std::vector<std::string> want;
            if (shop < 0) want.push_back("inn_screen 25 page");
            EXPECT_EQ(called_among({"inn_screen 25 page"}), want) << shop << " " << paid;
            EXPECT_EQ(fadein_pending, shop < 0 && paid) << "fades in after a paid night: " << shop << " " << paid;
            // Hit points go from 5 to the maximum of 30 unless the inn was refused, the one case
            // of the four that leaves them at 5.
            EXPECT_EQ(herostate[0].cur[0], shop == 0 || paid ? 30 : 5) << "healed: " << shop << " " << paid;
        }
    }
    // The inn screen is given a copy of the page, which must not outlive the call. The size is
    // checked first because the page list may be too short to have an entry 4.
    EXPECT_EQ(vpages.size() > 4 ? vpages[4] : nullptr, nullptr) << "the page copy is freed";
}

TEST_F(TextBoxes, ClearingForgetsEverything) {
    save(1, lines({"x"}));
    showtextbox(1);
    // These fields get values other than their cleared ones, and the reveal call below raises
    // show_lines, so each check can fail. Cleared means -1 for the box and the speaker, since 0 is
    // a valid number for both.
    textbox_state.sayer = 3;
    textbox_state.old_dir = 2;
    textbox_state.choice_cursor = 1;
    textbox_state.remember_music = 5;
    update_textbox_reveal();
    clear_textbox_state();
    EXPECT_EQ(textbox_state.id, -1);
    EXPECT_EQ(textbox_state.showing, 0);
    EXPECT_EQ(textbox_state.fully_shown, 0);
    EXPECT_EQ(textbox_state.choice_cursor, 0);
    EXPECT_EQ(textbox_state.remember_music, 0);
    EXPECT_EQ(textbox_state.show_lines, 0);
    EXPECT_EQ(textbox_state.sayer, -1);
    EXPECT_EQ(textbox_state.old_dir, 0);
    EXPECT_EQ(textbox_state.sl, nullptr);
    EXPECT_EQ(textbox_state.box.text[0], "");
    EXPECT_EQ(SliceTable.TextboxLayer->NumChildren, 0);
}

// ---- The party effect ------------------------------------------------------

class TextBoxParty : public TextBoxes {
protected:
    // The three values are hero id + 1 with a sign, and 0 means no change. Above zero they add,
    // swap in or unlock; below zero they remove, swap out or lock. Thus -3 is about hero 2.
    static TextBox party(int32_t addrem, int32_t swap, int32_t lock) {
        TextBox box;
        box.hero_addrem = addrem;
        box.hero_swap = swap;
        box.hero_lock = lock;
        return box;
    }
    static std::vector<int32_t> heroes() { return std::vector<int32_t>(hero.begin(), hero.end()); }
    // Builds the expected party from pairs of slot and stored value, id + 1, with the other slots
    // empty. Comparing whole parties also catches changes in slots the step should not touch.
    static std::vector<int32_t> with(std::initializer_list<std::pair<int, int32_t>> slots) {
        std::vector<int32_t> h(kPartySlots, 0);
        for (auto [s, v] : slots) h[size_t(s)] = v;
        return h;
    }
};

TEST_F(TextBoxParty, AddsRemovesSwapsAndLocks) {
    put(0, 0);
    put(1, 1);
    textbox_party_changes(party(3, 0, 0));
    EXPECT_EQ(heroes(), with({{0, 1}, {1, 2}, {2, 3}})) << "hero 2 in the first free slot";

    // Removing leaves a gap in slot 0: the others don't move up.
    textbox_party_changes(party(-1, 0, 0));
    EXPECT_EQ(heroes(), with({{1, 2}, {2, 3}}));

    // The reserve is filled from its far end, slot 40, while swapping in takes the first free
    // active slot.
    textbox_party_changes(party(0, -2, 0));
    EXPECT_EQ(heroes(), with({{2, 3}, {40, 2}})) << "swapped into the last free reserve slot";

    textbox_party_changes(party(0, 2, 0));
    EXPECT_EQ(heroes(), with({{0, 2}, {2, 3}})) << "into the first free active slot";

    // The lock is a bit numbered by hero id, not by slot: -3 sets bit 2 and 3 clears it.
    textbox_party_changes(party(0, 0, -3));
    EXPECT_EQ(readbit(hmask, 0, 2), 1);
    textbox_party_changes(party(0, 0, 3));
    EXPECT_EQ(readbit(hmask, 0, 2), 0);

    // Swapping the last active hero out fills the active party again.
    textbox_party_changes(party(-1, 0, 0));  // hero 0 is not there: nothing
    textbox_party_changes(party(-3, 0, 0));
    // Hero 1 is alone by now. Swapping him out would leave nobody active, so he comes back at
    // once, into slot 0.
    textbox_party_changes(party(0, -2, 0));
    EXPECT_EQ(heroes(), with({{0, 2}})) << "the only active hero came back from the reserve";
}

TEST_F(TextBoxParty, StepsWithoutAHeroOrASlotAreSkipped) {
    // Fills the reserve too, so none of the three steps that follow has a slot to go to.
    for (int s = 0; s < kPartySlots; ++s) put(s, s % 4);
    const std::vector<int32_t> full = heroes();
    textbox_party_changes(party(2, 0, 0));
    EXPECT_EQ(heroes(), full) << "a full party takes no one";
    textbox_party_changes(party(0, 4, 0));
    EXPECT_EQ(heroes(), full) << "no free active slot to swap into";
    textbox_party_changes(party(0, -4, 0));
    EXPECT_EQ(heroes(), full) << "no free reserve slot to swap out to";

    clear_party();
    put(1, 2);
    // Removing the last hero would leave an empty party, so the request is dropped without a
    // change.
    textbox_party_changes(party(-3, 0, 0));
    EXPECT_EQ(heroes(), with({{1, 3}})) << "the only hero stays";
    textbox_party_changes(party(0, 1, 0));
    textbox_party_changes(party(0, -1, 0));
    textbox_party_changes(party(0, 0, -1));
    EXPECT_EQ(heroes(), with({{1, 3}})) << "hero 0 is nowhere";
    EXPECT_EQ(hmask[0], 0);
    // Read once at the end, as the log gathers the lines of all the steps above. The heroes in it
    // are ids, one less than the values passed in.
    const std::string log = read_log();
    for (const char* line : {"no free party slot to add (hero 1): skipped", "no free active slot (hero 3): skipped",
                             "no free reserve slot (hero 3): skipped", "not in the party to swap in (hero 0)",
                             "not in the party to swap out (hero 0)", "not in the party to lock or unlock (hero 0)"})
        EXPECT_NE(log.find(std::string("textbox_party_changes: ") + line), std::string::npos) << line;
}

TEST_F(TextBoxParty, TheFreeSlotQueries) {
    // Slots 0 to 3 are the active party and 4 to 40 the reserve, 41 in all. The queries give -1
    // when nothing is free, which must be checked before it is used as an index.
    EXPECT_EQ(free_party_slot_count(), 41);
    EXPECT_EQ(first_free_party_slot(), 0);
    for (int s = 0; s < 4; ++s) put(s, 0);
    EXPECT_EQ(first_free_active_slot(), -1);
    EXPECT_EQ(first_free_reserve_slot(), 4);
    EXPECT_EQ(first_free_party_slot(), 4);
    for (int s = 4; s < kPartySlots; ++s) put(s, 0);
    EXPECT_EQ(free_party_slot_count(), 0);
    EXPECT_EQ(first_free_reserve_slot(), -1);
    EXPECT_EQ(first_free_party_slot(), -1);
    // A gap among the active slots counts for the whole party but not for the reserve, which is
    // still full.
    hero[2] = 0;
    EXPECT_EQ(first_free_party_slot(), 2);
    EXPECT_EQ(first_free_reserve_slot(), -1);
}

}  // namespace
