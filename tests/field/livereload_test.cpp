// livereload_test.cpp - the editor's changed lumps applied while it spawned
// us: the current map's parts by their modes and marks, other maps' saved
// states, the lumps of the whole game, and names that are no lump of ours
#include "field/livereload.h"

#include <SDL/SDL_mixer.h>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/editorchannel.h"
#include "field/fieldhooks.h"
#include "field/plotstrings.h"
#include "field/livepreviewmenu.h"
#include "field/runstate.h"
#include "field/songs.h"
#include "foundation/arrayfiles.h"
#include "foundation/gamestate.h"
#include "foundation/hashing.h"
#include "foundation/services.h"
#include "foundation/typedvectors.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "gamedata/uicolors.h"
#include "gamedata/zonemaps.h"
#include "presentation/audio.h"
#include "presentation/fonts.h"
#include "presentation/masterpalettes.h"
#include "support/livepreviewfixture.h"
#include "support/maplumps.h"
#include "support/wavdata.h"
#include "ui/menudefs.h"
#include "ui/menustate.h"

namespace {

// Starts each test as a game spawned by the editor and standing on its start map, so changes
// announced by the editor are applied. spawn() comes first, so the map is entered with the channel
// already open.
class LiveReload : public LivePreviewTest {
protected:
    void SetUp() override {
        LivePreviewTest::SetUp();
        spawn();
        enter_start_map();
    }
    // Returns a reference, so tests can set the mode and marks of the tile part through it as well
    // as read them.
    LumpReloadState& tiles() { return lump_reloading[reloadMaptiles]; }
    // Counts occurrences in the log, for tests that must show a reload ran once and not again.
    int count_of(const std::string& text) const {
        const std::string log = read_log();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // The state text of a "Force reload of" item, as the menu shows it.
    std::string menu_text_of(const std::string& caption) {
        // The menu is built afresh on each call, so the text reflects the marks as they are now.
        // The items are freed before returning; the text found is a copy and outlives them.
        MenuDef menu;
        MenuState state;
        std::vector<std::string> texts;
        build_live_preview_menu(menu, state, texts);
        std::string found = "(no such item)";
        for (size_t i = 0; i < menu.items.size(); ++i)
            if (menu.items[i]->caption == caption) found = texts[i];
        delete_menu_items(menu);
        return found;
    }
    // The content does not matter: the tests look only at whether a saved state still exists.
    void make_temp_files(const std::vector<std::string>& names) {
        for (const std::string& n : names) write_test_file(run_file(n), "state");
    }
};

// Uses no fixture, so no SetUp has put the modes in place. Merge stands out among the map's parts
// because NPCs move during play, and Never belongs to the scripts.
TEST(LumpReloadModes, EachPartStartsInItsOwnMode) {
    const int32_t start[kLumpReloadParts] = {kReloadAlways, kReloadAlways, kReloadAlways, kReloadAlways,
                                             kReloadAlways, kReloadMerge,  kReloadAlways, kReloadNever};
    for (int i = 0; i < kLumpReloadParts; ++i) EXPECT_EQ(lump_reloading[size_t(i)].mode, start[i]) << "part " << i;
}

TEST_F(LiveReload, ATileLumpRewrittenWithTheSameBytesChangesNothing) {
    // A reload would overwrite this value, so finding it afterwards shows that equal bytes are
    // recognised and skipped. The name must still leave the changed list.
    maptiles[0].data[0] = 200;  // a script's tile
    write_tiles0(tiles0);
    editor_changed({"testgame.t00"});
    EXPECT_FALSE(tiles().changed);
    EXPECT_EQ(maptiles[0].data[0], 200);
    EXPECT_FALSE(logged("RELOADMAP_TILEMAP_AND_TILESETS"));
    EXPECT_EQ(array_length(changed_lumps), 0);
}

// After a plain reload the marks, the hash and the backup must all match the new lump, since the
// next change is judged against them. The saved state is deleted too, or re-entering the map would
// bring back the old tiles.
TEST_F(LiveReload, AChangedTileReloadsTheLayersAndReplacesTheBackup) {
    make_temp_files({"map0_t.tmp"});
    write_tiles0(tiles0_with(5, 'x'));
    editor_changed({"testgame.t00"});
    EXPECT_EQ(maptiles[0].data[5], 'x');
    EXPECT_TRUE(logged("RELOADMAP_TILEMAP_AND_TILESETS maptiles.dirty=0 maptiles.changed=-1 maptiles.mode=1"));
    EXPECT_FALSE(tiles().changed);
    EXPECT_EQ(tiles().hash, hash_file(lump("testgame.t00")));
    EXPECT_EQ(read_test_file(run_file("mapbackup.t")), read_test_file(lump("testgame.t00")));
    EXPECT_FALSE(test_file_exists(run_file("map0_t.tmp"))) << "leaving and coming back keeps the new tiles";

    // A layer more: a backup of another length.
    write_map_tilemap(0, "t", 20, 12, tiles0_with(5, 'x') + std::string(240, '\3'));
    // The extra 240 bytes are one more layer of 20 by 12 tiles. The layer count must follow the
    // lump, and the longer lump must replace the shorter backup whole.
    editor_changed({"testgame.t00"});
    ASSERT_EQ(maptiles.size(), 3u);
    EXPECT_EQ(maptiles[2].data[0], 3);
    EXPECT_EQ(read_test_file(run_file("mapbackup.t")), read_test_file(lump("testgame.t00")));
}

// Tile 0 is changed by the scripts, tile 5 by the editor and tile 7 by neither. Always takes the
// lump as it is, Merge takes only what the editor changed, and the other two modes leave the map
// alone and keep the change waiting.
TEST_F(LiveReload, ScriptsAndTheEditorBothChangingTilesGoByTheMode) {
    struct Case {
        int32_t mode;
        bool scripts_tile_kept, editors_tile_taken, waits;
    };
    const Case cases[] = {
        {kReloadAlways, false, true, false},
        {kReloadMerge, true, true, false},
        {kReloadIfUnchanged, true, false, true},
        {kReloadNever, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reload_mode_name(c.mode));
        // The original tiles are written back and the map entered again, so each mode starts from
        // the same layers and the same backup.
        write_tiles0(tiles0);
        enter_start_map();
        const std::string backup = read_test_file(run_file("mapbackup.t"));
        maptiles[0].data[0] = 200;
        // The test writes to the layer directly, which sets no mark; without it kReloadIfUnchanged
        // would see a map free of in-game changes and reload it.
        tiles().dirty = true;  // as the script commands that write tiles mark it
        tiles().mode = c.mode;
        write_tiles0(tiles0_with(5, 'x'));
        editor_changed({"testgame.t00"});
        EXPECT_EQ(maptiles[0].data[0] == 200, c.scripts_tile_kept);
        EXPECT_EQ(maptiles[0].data[5] == 'x', c.editors_tile_taken);
        EXPECT_EQ(maptiles[0].data[7], uint8_t(tiles0[7])) << "a tile nobody changed";
        EXPECT_EQ(tiles().changed, c.waits);
        if (c.waits) {
            EXPECT_EQ(menu_text_of("Force reload of tiles"), "Modified by scripts, by Vantor");
        }
        // After a merge the layers equal neither the lump nor the backup, so the part still counts
        // as changed by the game.
        if (c.mode == kReloadMerge) {
            EXPECT_TRUE(tiles().dirty) << "the game's own tiles are still in";
            EXPECT_EQ(read_test_file(run_file("mapbackup.t")), backup) << "a merge keeps the backup";
        }
    }
}

// The lump is now 24 tiles wide and the map in memory 20. Layers of another size would not fit the
// other parts of the map, so the player is told, the old layers stay and the mark is kept.
TEST_F(LiveReload, AResizedMapIsNotReloadedAndStaysChanged) {
    write_map_tilemap(0, "t", 24, 12, tile_pattern(24, 12, 2, 3));
    editor_changed({"testgame.t00"});
    ASSERT_EQ(notices->messages.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message may vary.
    EXPECT_EQ(notices->messages[0].rfind("Could not reload tilemaps because the map size has changed.", 0), 0u);
    EXPECT_TRUE(tiles().changed);
    EXPECT_EQ(maptiles[0].wide, 20);
}

TEST_F(LiveReload, AnotherMapsLumpDeletesOnlyThatMapsStateOfThePart) {
    // The files differ in map, in part or in both. map100_t.tmp is there because its name also
    // begins with "map1": matching on that alone would delete it.
    make_temp_files({"map0_t.tmp", "map1_p.tmp", "map1_t.tmp", "map1_z.tmp", "map1_l.reld.tmp", "map100_t.tmp"});
    // Copied before the change to show that a lump of map 1 does not touch the tiles of the
    // current map, 0.
    const std::string tiles_before(maptiles[0].data.begin(), maptiles[0].data.end());
    editor_changed({"testgame.t01"});
    EXPECT_FALSE(test_file_exists(run_file("map1_t.tmp")));
    for (const char* kept : {"map0_t.tmp", "map1_p.tmp", "map1_z.tmp", "map1_l.reld.tmp", "map100_t.tmp"})
        EXPECT_TRUE(test_file_exists(run_file(kept))) << kept;
    EXPECT_EQ(std::string(maptiles[0].data.begin(), maptiles[0].data.end()), tiles_before);

    lump_reloading[reloadMaptiles].mode = kReloadNever;
    write_test_file(run_file("map1_t.tmp"), "state");
    editor_changed({"testgame.t01"});
    EXPECT_TRUE(test_file_exists(run_file("map1_t.tmp"))) << "mode 0 deletes nothing";
    lump_reloading[reloadMaptiles].mode = kReloadAlways;

    // Two forms of name in one call: "100.t" has the map number in front, while l01 belongs to map
    // 1, whose NPC state is kept in a .reld.tmp file.
    editor_changed({"100.t", "testgame.l01"});
    EXPECT_FALSE(test_file_exists(run_file("map100_t.tmp"))) << "from map 100 on, the map is the name";
    EXPECT_FALSE(test_file_exists(run_file("map1_l.reld.tmp")));

    editor_changed({"testgame.z01"});
    EXPECT_FALSE(test_file_exists(run_file("map1_z.tmp")));
    EXPECT_FALSE(logged("did not reload"));
}

// Three names are reported and three are passed over silently, but all six leave the list; a name
// left there would be tried again on each pass.
TEST_F(LiveReload, NamesThatAreNoLumpOfOursAreReportedAndDropped) {
    editor_changed({"testgame.dt1", "song", "testgame.xyz", "browse.txt", "plotscr.lst", "testgame.mn"});
    EXPECT_TRUE(logged("did not reload testgame.dt1"));
    EXPECT_TRUE(logged("did not reload song")) << "no song without a number";
    EXPECT_TRUE(logged("did not reload testgame.xyz"));
    EXPECT_FALSE(logged("did not reload browse.txt"));
    EXPECT_FALSE(logged("did not reload plotscr.lst"));
    EXPECT_FALSE(logged("did not reload testgame.mn"));
    EXPECT_EQ(array_length(changed_lumps), 0);
}

TEST_F(LiveReload, AGeneralLumpKeepsTheWordsThatPlayChanges) {
    // Each word gets its own number, so a word that came from the lump can be told from one that
    // was kept, which holds 7.
    IntArray fresh(0, kGenLastWord);
    for (int w = 0; w <= kGenLastWord; ++w) fresh[w] = 1000 + w;
    // A new default palette has effects of its own, so it is kept out here. The loop below skips
    // the word, since it does not hold 1000 + w.
    fresh[genMasterPal] = gen[genMasterPal];  // the same default palette
    save_bsave_array(lump("testgame.gen"), fresh, (kGenLastWord + 1) * 2);
    for (int w = genSuspendBits; w <= genSeconds; ++w) gen[w] = 7;
    gen[genTextboxBackdrop] = gen[genJoy] = 7;
    // Map lumps wait for the field tick; the general data comes at once.
    editor->send_line("M testgame.t00");
    // Both names are sent before the call, yet only the general data is taken: the tile lump must
    // still be the single entry in changed_lumps.
    editor->send_line("M testgame.gen");
    reload_changed_global_lumps();
    ASSERT_EQ(array_length(changed_lumps), 1);
    EXPECT_EQ(changed_lumps[0], "testgame.t00");
    for (int w = 0; w <= kGenLastWord; ++w) {
        const bool kept = (w >= 44 && w <= 54) || w == 58 || w == 60;
        if (w == genMasterPal) continue;
        EXPECT_EQ(gen[w], kept ? 7 : 1000 + w) << "gen word " << w;
    }
}

int inventory_captions_made = 0;

TEST_F(LiveReload, TheWholeGamesLumpsAreTakenWhereverTheControlsAreRead) {
    // The hook is replaced by a counter, to show that a new item lump has the captions made again
    // exactly once.
    field_menu_hooks.refresh_inventory_captions = [] { ++inventory_captions_made; };
    inventory_captions_made = 0;
    MasterPalette pal{};
    pal[7] = RGBcolor{1, 2, 3, 0};
    savepalette(pal, 0);
    // The saved palette has number 0, so it must be the one in use for its new colours to show up
    // in masterpal.
    current_palette = 0;
    IntArray font;
    get_default_font(font);
    // Only one word differs from the default font, which is enough to tell a font read from the
    // lump from the built-in one.
    font[100] = 0x5A5A;
    save_bsave_array(lump("testgame.fnt"), font, (font.ubound() + 1) * 2);
    editor->send_line("M testgame.itm");
    editor->send_line("M palettes.bin");
    editor->send_line("M testgame.fnt");
    editor->send_line("M uicolors.bin");
    editor->send_line("M testgame.e00");  // a map's: it waits
    reload_changed_global_lumps();
    EXPECT_EQ(inventory_captions_made, 1);
    EXPECT_EQ(masterpal[7], pal[7]);
    EXPECT_EQ(gamefont[100], 0x5A5A);
    ASSERT_EQ(array_length(changed_lumps), 1);
    EXPECT_EQ(changed_lumps[0], "testgame.e00");
    // The item tags were read again, with the heroes' tags: this game has no heroes.
    EXPECT_TRUE(logged("Lump does not exists " + lump("heroes.reld")));
}

// The old default is 0 and the new one 1. A game showing 0 was following the default and moves to
// 1; a game showing 2 was given that palette on purpose and keeps it, although the general data
// itself changes in both cases.
TEST_F(LiveReload, AGameShowingItsDefaultPaletteFollowsANewDefault) {
    MasterPalette first{}, second{};
    for (int i = 0; i < 256; ++i) {
        first[size_t(i)] = RGBcolor{uint8_t(i), 0, 0, 0};
        second[size_t(i)] = RGBcolor{0, uint8_t(i), 0, 0};
    }
    savepalette(first, 0);
    savepalette(second, 1);
    gen[genMaxMasterPal] = 1;
    struct Case {
        int32_t shown;  // the palette in use when the new default comes
        int32_t after;
    };
    const Case cases[] = {{0, 1}, {2, 2}};  // a script's palette stays
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The case before left the new default in place, so the old one has to be set again,
        // together with the colours that belong to it.
        gen[genMasterPal] = 0;
        current_palette = c.shown;
        masterpal = first;
        plotstrings[4].col = 250;
        IntArray fresh(0, kGenLastWord);
        // The lump is a copy of the current words with one change, so any effect must come from
        // the new default palette.
        for (int w = 0; w <= kGenLastWord; ++w) fresh[w] = gen[w];
        fresh[genMasterPal] = 1;
        save_bsave_array(lump("testgame.gen"), fresh, (kGenLastWord + 1) * 2);
        editor_changed({"testgame.gen"});
        EXPECT_EQ(gen[genMasterPal], 1);
        EXPECT_EQ(current_palette, c.after);
        EXPECT_EQ(masterpal == second, c.after == 1);
        EXPECT_EQ(plotstrings[4].col == uicolor_of(13), c.after == 1) << "the script strings take the new text colour";
    }
    current_palette = 0;
}

TEST_F(LiveReload, ASongRestartsFromItsNewFileOnlyWhileItIsTheCurrentSong) {
    // Wave bytes under the song's name: the mixer goes by the bytes.
    write_test_file(lump("song3.ogg"), wav_bytes(2000));
    write_test_file(lump("song5.ogg"), wav_bytes(2000));
    init_audio();
    // Song 3 has to be playing for the stop and the restart to show.
    playsong(3);
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    // The message stops the music, so the file is not in use while it is replaced. The song
    // remains the current one, which is how the following change of song3.ogg knows to start it
    // again.
    editor->send_line("CM 3");  // the editor is about to replace it
    reload_changed_global_lumps();
    ASSERT_EQ(Mix_PlayingMusic(), 0);
    editor_changed({"song3.ogg"});
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(current_song, 3);

    // With song 5 current, a new file for song 3 has nothing to restart. The name still counts as
    // handled and is not reported.
    playsong(5);
    editor_changed({"song3.ogg"});
    EXPECT_EQ(current_song, 5);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_FALSE(logged("did not reload song3"));
    close_audio();
}

TEST_F(LiveReload, TheMapLumpIgnoresTheTilesetWordsAndRefreshesItsBackup) {
    // Only a tileset word differs from the backup, so nothing is reloaded and gmap keeps its 0.
    set_map0_word(gmapLayer0Tileset, 3);
    editor_changed({"testgame.map"});
    EXPECT_FALSE(logged("RELOADMAP_GMAP_NO_TILESETS"));
    EXPECT_EQ(gmap[gmapLayer0Tileset], 0);

    make_temp_files({"map0_map.tmp", "map1_map.tmp"});
    // Now an ordinary word differs as well and the record is reloaded. The lump still holds
    // tileset 3, which must be left out of the copy into gmap.
    set_map0_word(gmapNameDisplay, 40);
    editor_changed({"testgame.map"});
    EXPECT_EQ(count_of("RELOADMAP_GMAP_NO_TILESETS gmap.dirty=0 gmap.changed=-1 gmap.mode=1"), 1);
    EXPECT_EQ(gmap[gmapNameDisplay], 40);
    EXPECT_EQ(gmap[gmapLayer0Tileset], 0) << "a tileset word is the tile reload's";
    EXPECT_FALSE(test_file_exists(run_file("map0_map.tmp")));
    // The map lump holds the records of all maps, so its name does not say which one changed. Only
    // map 0's record differs, and only its saved state is deleted.
    EXPECT_TRUE(test_file_exists(run_file("map1_map.tmp"))) << "map 1's record is as it was";
    EXPECT_FALSE(lump_reloading[reloadGmap].changed);

    // The tileset word still differs from gmap here, and must not lead to another reload.
    editor_changed({"testgame.map"});  // rewritten, nothing more changed
    EXPECT_EQ(count_of("RELOADMAP_GMAP_NO_TILESETS"), 1) << "the backup holds the reloaded record";
}

// A zone map of 30 by 30 cannot serve a map of 20 by 12. An empty one of the map's own size takes
// its place and the change counts as applied, unlike a resized tilemap, which stays marked.
TEST_F(LiveReload, AZoneLumpOfAnotherSizeGivesAnEmptyZoneMap) {
    ZoneMap other;
    CreateZoneMap(other, 30, 30);
    SetZoneTile(other, 4, 1, 1);
    SaveZoneMap(other, maplumpname(0, "z"));
    DeleteZoneMap(other);
    editor_changed({"testgame.z00"});
    EXPECT_EQ(zonemap.wide, 20);
    EXPECT_EQ(zonemap.high, 12);
    EXPECT_TRUE(logged("the map has no zones"));
    EXPECT_FALSE(lump_reloading[reloadZonemap].changed);
}

TEST_F(LiveReload, NPCLocationsMergeOrReplaceByTheirMode) {
    // The part starts in merge mode. NPC 0's entry is the same as before, so its walk to x 200 is
    // kept; NPC 1's entry now says tile 9, so it moves to 9 * 20 = 180.
    npc[0].x = 200;  // the game walked NPC 0 away
    write_map_npc_locations_legacy(0, {{0, 2, 3, 1, 2, 0}, {1, 9, 5, 2, 2, 0}, {2, 6, 7, 3, 2, 0}});
    editor_changed({"testgame.l00"});
    EXPECT_EQ(npc[0].x, 200) << "the editor did not move it";
    EXPECT_EQ(npc[1].x, 180);
    EXPECT_NE(npc[1].sl, nullptr) << "the replaced NPC is shown again";

    // Without merging, the lump wins for NPC 0 too: tile 2 puts it back at x 40, and NPC 2 goes to
    // 8 * 20 = 160. A full reload also renews the backup.
    lump_reloading[reloadNPCLocations].mode = kReloadAlways;
    write_map_npc_locations_legacy(0, {{0, 2, 3, 1, 2, 0}, {1, 9, 5, 2, 2, 0}, {2, 8, 7, 3, 2, 0}});
    editor_changed({"testgame.l00"});
    EXPECT_EQ(npc[0].x, 40) << "mode 1 takes every instance from the lump";
    EXPECT_EQ(npc[2].x, 160);
    EXPECT_EQ(read_test_file(run_file("mapbackup.l")), read_test_file(maplumpname(0, "l")));
}

// A change refused by the mode stays marked. The same lump is announced again after the mode is
// changed, and it is still seen as new because the refusal did not take it over.
TEST_F(LiveReload, TheFoeMapReloadsOnlyInModeAlways) {
    write_map_tilemap(0, "e", 20, 12, std::string(240, '\2'));
    lump_reloading[reloadFoemap].mode = kReloadNever;
    editor_changed({"testgame.e00"});
    EXPECT_EQ(foemap.data[0], 1);
    EXPECT_TRUE(lump_reloading[reloadFoemap].changed);
    lump_reloading[reloadFoemap].mode = kReloadAlways;
    editor_changed({"testgame.e00"});
    EXPECT_EQ(foemap.data[0], 2);
    EXPECT_FALSE(lump_reloading[reloadFoemap].changed);
}

// New scripts are not loaded on their own, since the part starts in mode Never. The mark makes the
// menu item show that a reload is waiting for the player to choose it.
TEST_F(LiveReload, TheScriptPackageOnlyMarksItsPart) {
    editor_changed({"testgame.vlp"});
    EXPECT_TRUE(lump_reloading[reloadScripts].changed);
    EXPECT_EQ(menu_text_of("Force reload of scripts"), "Modified by Vantor (Read Help file!)");
}

}  // namespace
