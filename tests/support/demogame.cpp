// demogame.cpp
#include "support/demogame.h"

#include <array>
#include <vector>

#include "foundation/bitsets.h"
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/browseinfo.h"
#include "gamedata/generaldata.h"
#include "gamedata/herodefs.h"
#include "gamedata/recordnames.h"
#include "gamedata/textboxes.h"
#include "gamedata/tilemaps.h"
#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/planarpages.h"
#include "presentation/spritecache.h"
#include "support/lumpbuilder.h"
#include "support/maplumps.h"
#include "support/presetgames.h"
#include "support/recordbytes.h"
#include "support/recordlumps.h"
#include "ui/menudefs.h"
#include "ui/menudeffiles.h"

namespace {

using namespace demo;

// Builds a small playable game from drawings and tables in code, so a test needs no game files of
// its own. make_demo_game starts from a complete preset game, and the write functions then put
// their title, tiles, figures, maps, texts, hero, menu and script into it. They share the global
// gen array, where several of them note the highest number in use, so it is saved only after they
// have all run. make_demo_rpg packs the finished folder into one file.
constexpr int kTile = 20;
constexpr int kTilesPerRow = 16;
constexpr int kWallBits = 15;  // walled on all four sides
constexpr int kDoorExists = 1;
constexpr int kWalkaboutType = 4;

// The 16-colour palette 0 every walkabout uses: index -> master colour.
enum FigureColour : uint8_t { cClear, cOutline, cSkin, cHair, cHeroShirt, cTrousers, cVillagerShirt, cWhite };
// The order follows FigureColour: index 4 is the hero's shirt and 6 the villager's. Both figures
// can thus share one palette and differ only in the index drawn.
constexpr std::array<uint8_t, 16> kFigurePalette = {
    0, 16, 202, 229, uint8_t(kHeroShirtColour), 150, uint8_t(kVillagerShirtColour), 240, 0, 0, 0, 0, 0, 0, 0, 0};

// The caller owns the page and must give it back with frame_unload.
Frame* blank_page() { return frame_new(kPlanarPageWidth, kPlanarPageHeight, 1, true); }

// Text in the default font, each glyph pixel a scale x scale square.
void draw_text(Frame* f, const std::string& text, int x, int y, int scale, int colour) {
    IntArray font;
    get_default_font(font);
    for (size_t i = 0; i < text.size(); ++i) {
        // Taken as unsigned, so that a character above 127 does not give a negative font index.
        const int g = static_cast<unsigned char>(text[i]);
        for (int col = 0; col < 8; ++col) {
            // The font has eight bytes per glyph, two packed in each word, the even one in the low
            // half. Glyph 65, column 3 is byte 523, the high half of font[261].
            const int at = 8 * g + col;
            const int byte = ((at % 2) ? font[at / 2] >> 8 : font[at / 2]) & 0xFF;
            // A byte is one column of the glyph with its top pixel in bit 0, so the row number is
            // also the shift.
            for (int row = 0; row < 8; ++row)
                if (byte >> row & 1)
                    rectangle(f, x + int(i) * 8 * scale + col * scale, y + row * scale, scale, scale, colour);
        }
    }
}

void draw_centred_text(Frame* f, const std::string& text, int y, int scale, int colour, int shadow) {
    // Each letter is 8 * scale wide: on a page 320 wide, 20 letters at scale 1 take 160 and start
    // at x 80.
    const int x = (kPlanarPageWidth - int(text.size()) * 8 * scale) / 2;
    // A negative shadow colour means no shadow. The shadow is drawn first, so that the letters lie
    // over it.
    if (shadow >= 0) draw_text(f, text, x + scale, y + scale, scale, shadow);
    draw_text(f, text, x, y, scale, colour);
}

// ---- The title --------------------------------------------------------------

void write_title(const TestGame& game) {
    Frame* f = blank_page();
    // Sky in bands of blue, lighter towards the hills.
    for (int band = 0; band < 12; ++band) rectangle(f, 0, band * 10, 320, 10, kTitleSkyColour + band / 2);
    // Rolling hills, then the meadow.
    for (int x = 0; x < 320; ++x) {
        // The top of the hills in this column; a larger y is lower. The slope falls for 40 pixels
        // and rises for the next 40, and the first 8 of each 40 sit 2 lower. At x = 50 it is 112 +
        // 0 + (6 - 1) = 117.
        const int far = 112 + (x / 8 % 5 == 0 ? 2 : 0) + ((x / 40) % 2 ? 6 - (x % 40) / 7 : (x % 40) / 7);
        drawline(f, x, far, x, 139, 211);
    }
    rectangle(f, 0, 140, 320, 60, kGrassColour);
    // The multipliers scatter the dots the same way on each run. The remainder by 50 keeps y
    // within 145 to 194, inside the meadow.
    for (int i = 0; i < 40; ++i) putpixel(f, (i * 37) % 320, 145 + (i * 13) % 50, 216);
    // A little house on the hill.
    rectangle(f, 238, 100, 34, 24, 150);
    // Each roof line is one pixel higher and one shorter at both ends: 234 to 276 at the bottom,
    // 247 to 263 at the top.
    for (int r = 0; r < 14; ++r) drawline(f, 234 + r, 100 - r, 276 - r, 100 - r, 88);
    rectangle(f, 250, 110, 10, 14, 232);
    draw_centred_text(f, kDemoLongName, 34, 3, 105, 16);
    draw_centred_text(f, "A small game of our own", 70, 1, 240, 16);
    draw_centred_text(f, "Press a key to begin", 162, 1, 240, 16);
    draw_centred_text(f, "Esc leaves", 178, 1, 223, 16);
    storemxs(game.lump(".mxs"), 0, f);
    frame_unload(&f);
}

// ---- Tiles --------------------------------------------------------------------

void fill_tile(Frame* f, int tile, int colour) {
    // Tiles are numbered along rows of 16, so tile 17 is in column 1 of row 1 and its corner is at
    // (20, 20).
    rectangle(f, (tile % kTilesPerRow) * kTile, (tile / kTilesPerRow) * kTile, kTile, kTile, colour);
}

// Pattern pixels keep off the tile's 4-pixel border.
void tile_pixel(Frame* f, int tile, int x, int y, int colour) {
    // Only 4 to 15 gets through on both axes. A pattern that runs over is cut off here and cannot
    // reach the neighbouring tile.
    if (x < 4 || y < 4 || x > 15 || y > 15) return;
    putpixel(f, (tile % kTilesPerRow) * kTile + x, (tile / kTilesPerRow) * kTile + y, colour);
}

void tile_rect(Frame* f, int tile, int x, int y, int w, int h, int colour) {
    // Goes through tile_pixel for each point, so rectangles are cut at the border too.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) tile_pixel(f, tile, i, j, colour);
}

void write_tileset(const TestGame& game) {
    Frame* f = blank_page();
    // Each tile is filled before its pattern is drawn, as the fill covers the whole square.
    fill_tile(f, kGrass, kGrassColour);
    for (auto [x, y] : {std::pair{5, 6}, {11, 4}, {8, 12}, {14, 9}, {6, 15}}) tile_pixel(f, kGrass, x, y, 216);
    fill_tile(f, kStoneWall, kStoneColour);
    tile_rect(f, kStoneWall, 4, 9, 12, 1, 146);
    tile_rect(f, kStoneWall, 9, 4, 1, 5, 146);
    tile_rect(f, kStoneWall, 6, 10, 1, 6, 146);
    fill_tile(f, kStairs, kStairsColour);
    // Three bars of two rows, at y 5, 9 and 13, in colours 227, 226 and 225.
    for (int step = 0; step < 3; ++step) tile_rect(f, kStairs, 4, 5 + 4 * step, 12, 2, 227 - step);
    fill_tile(f, kPlanks, kPlanksColour);
    tile_rect(f, kPlanks, 4, 9, 12, 1, 230);
    tile_rect(f, kPlanks, 10, 4, 1, 5, 230);
    fill_tile(f, kCellarWall, kCellarWallColour);
    tile_rect(f, kCellarWall, 4, 9, 12, 1, 196);
    tile_rect(f, kCellarWall, 8, 4, 1, 5, 196);
    fill_tile(f, kFlowers, kGrassColour);
    // A flower is a cross three pixels wide. Its centre is drawn last, over the crossing of the
    // two bars.
    for (auto [x, y] : {std::pair{6, 6}, {12, 8}, {8, 13}}) {
        tile_rect(f, kFlowers, x - 1, y, 3, 1, 240);
        tile_rect(f, kFlowers, x, y - 1, 1, 3, 240);
        tile_pixel(f, kFlowers, x, y, 105);
    }
    storemxs(game.lump(".til"), 0, f);
    frame_unload(&f);
    // The highest tileset number: set 0 is the only one.
    gen[genMaxTile] = 0;
}

// ---- Walkabouts ---------------------------------------------------------------

// One 20 x 20 frame of a figure facing d (0 up, 1 right, 2 down, 3 left),
// its legs apart in step 1. Colours are indices of the 16-colour palette.
using Figure = std::array<std::array<uint8_t, 20>, 20>;

Figure figure_frame(int d, int step, uint8_t shirt) {
    // Starts with zeros, which is cClear, so whatever no box covers stays clear.
    Figure px{};
    // Does not check the edges, so a box must lie within the 20 x 20 frame.
    auto box = [&](int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) px[size_t(j)][size_t(i)] = c;
    };
    // Later boxes cover earlier ones. The skin lies one pixel inside the outline box, which leaves
    // the outline as a rim, and the hair then takes the top two rows of the face.
    box(6, 1, 8, 7, cOutline);   // head
    box(7, 2, 6, 5, cSkin);
    box(7, 2, 6, 2, cHair);
    if (d == 0) box(7, 2, 6, 5, cHair);  // the back of the head
    if (d == 1) box(11, 4, 1, 1, cOutline);
    if (d == 2) {
        box(8, 4, 1, 1, cOutline);
        box(11, 4, 1, 1, cOutline);
    }
    if (d == 3) box(8, 4, 1, 1, cOutline);
    box(5, 8, 10, 7, cOutline);  // body
    box(6, 9, 8, 5, shirt);
    box(4, 9, 1, 4, cSkin);      // arms
    box(15, 9, 1, 4, cSkin);
    if (step == 0) {
        box(7, 15, 2, 4, cTrousers);
        box(11, 15, 2, 4, cTrousers);
    } else {
        // The legs move one pixel outwards, and the left one is a row shorter, as if lifted.
        box(6, 15, 2, 3, cTrousers);
        box(12, 15, 2, 4, cTrousers);
    }
    return px;
}

// A sprite set's bytes: frames one after another, each column by column,
// two pixels to a byte (the first in the high nibble).
std::string walkabout_set(uint8_t shirt) {
    std::string bytes;
    // Four directions of two steps make eight frames. Each has 400 pixels in 200 bytes, so a set
    // is 1600 bytes long.
    for (int d = 0; d < 4; ++d)
        for (int step = 0; step < 2; ++step) {
            const Figure px = figure_frame(d, step, shirt);
            int nibble = 0;
            uint8_t byte = 0;
            for (int x = 0; x < 20; ++x)
                for (int y = 0; y < 20; ++y) {
                    // The older pixel moves up into the high nibble: colours 1 and then 2 give
                    // 0x12. The array is indexed row first although the file runs down the
                    // columns.
                    byte = uint8_t(byte << 4 | px[size_t(y)][size_t(x)]);
                    // A byte goes out at every second pixel. A frame has an even number of pixels,
                    // so no half byte is left over at its end.
                    if (++nibble % 2 == 0) {
                        bytes += char(byte);
                        byte = 0;
                    }
                }
        }
    return bytes;
}

void write_walkabouts(const TestGame& game) {
    init_sprite_types();
    write_test_file(game.lump(".pt" + std::to_string(kWalkaboutType)),
                    walkabout_set(cHeroShirt) + walkabout_set(cVillagerShirt));
    // Two sets were written, the hero's as 0 and the villager's as 1. write_hero and the NPC
    // definition in write_map use these numbers.
    gen[genMaxNPCPic] = 1;
    RecordBytes pals(16, 2);  // the header record, then palette 0
    pals.word(0, 0, 4444);
    pals.word(0, 1, 0);
    for (int i = 0; i < 16; ++i) pals.byte(1, i, kFigurePalette[size_t(i)]);
    pals.write(game.lump(".pal"));
}

// ---- Maps ---------------------------------------------------------------------

struct MapPlan {
    std::string tiles;  // one byte per tile, row by row
    std::string walls;
};

// Gives a room of plain floor that can be walked on, with a closed ring of wall tiles around the
// edge. The callers then change single tiles.
MapPlan walled_room(int floor, int wall) {
    MapPlan plan{std::string(kMapWide * kMapHigh, char(floor)), std::string(kMapWide * kMapHigh, '\0')};
    for (int y = 0; y < kMapHigh; ++y)
        for (int x = 0; x < kMapWide; ++x)
            if (x == 0 || y == 0 || x == kMapWide - 1 || y == kMapHigh - 1) {
                plan.tiles[size_t(y * kMapWide + x)] = char(wall);
                plan.walls[size_t(y * kMapWide + x)] = char(kWallBits);
            }
    return plan;
}

void set_tile(MapPlan& plan, int x, int y, int tile, int walls) {
    // Tile and walls are set together, so a tile put where a wall stood also needs its wall bits
    // given. The position is not checked against the map's size.
    plan.tiles[size_t(y * kMapWide + x)] = char(tile);
    plan.walls[size_t(y * kMapWide + x)] = char(walls);
}

void write_map_layers(int map, const MapPlan& plan) {
    // Long enough to reach gmapAvoidZone; fields not set below are 0.
    std::vector<int> words(size_t(gmapAvoidZone) + 1, 0);
    words[gmapTileset] = 0;
    words[gmapMinimap] = 1;
    words[gmapNPCStateMode] = 1;   // the villagers stay where they were left
    words[gmapTileStateMode] = 2;  // the tiles are always the game's own
    write_map_record(map, words, getbinsize(binMAP));
    write_map_tilemap(map, "t", kMapWide, kMapHigh, plan.tiles);
    write_map_tilemap(map, "p", kMapWide, kMapHigh, plan.walls);
    write_map_tilemap(map, "e", kMapWide, kMapHigh, std::string(kMapWide * kMapHigh, '\0'));
}

struct Spot {
    int x, y;
};

// The map's tiles and walls, its one villager, who stands still and speaks
// box when used, and its doors: door i on doors[i], leading to door i of
// dest_map.
void write_map(int map, const MapPlan& plan, Spot villager, int box, const std::vector<Spot>& doors, int dest_map) {
    write_map_layers(map, plan);
    // picture, palette, move type, speed, text box, face type, item, push type, activation
    write_map_npc_definitions(map, {{1, 0, 0, 4, box, 0, 0, 0, 0}}, curbinsize(binN));
    // The stored row is one more than the tile's row, as for the doors below: a villager on row 5
    // is saved with 6.
    write_map_npc_locations_legacy(map, {{0, villager.x, villager.y + 1, 1, 2, 0}});
    std::vector<TestDoor> spots;
    std::vector<TestDoorLink> links;
    for (int i = 0; i < int(doors.size()); ++i) {
        spots.push_back({i, doors[size_t(i)].x, doors[size_t(i)].y + 1, kDoorExists});
        // Link i joins door i here to door i there. Both maps must therefore list their doors in
        // the same order, or the stairs lead to the wrong place.
        links.push_back({i, i, i, dest_map, 0, 0});
    }
    write_dox_record(map, spots);
    write_map_door_links(map, links);
}

void write_meadow() {
    MapPlan plan = walled_room(kGrass, kStoneWall);
    // Splits the meadow with a wall between the two given rows.
    for (int y = kInnerWallTop; y <= kInnerWallBottom; ++y) set_tile(plan, kInnerWallX, y, kStoneWall, kWallBits);
    // A second wall in the east half, and flowers to walk over.
    for (int x = 11; x <= 13; ++x) set_tile(plan, x, 6, kStoneWall, kWallBits);
    // The flower tiles get wall bits 0, so they only change the look of the ground.
    for (auto [x, y] : {std::pair{4, 7}, {5, 8}, {12, 2}, {10, 4}, {3, 4}}) set_tile(plan, x, y, kFlowers, 0);
    set_tile(plan, kStairsX, kStairsY, kStairs, 0);
    set_tile(plan, kStartX, kStartY, kStairs, 0);
    // Door 0 is on the stairs and door 1 on the start tile, to match the cellar's door and hatch.
    write_map(kMeadow, plan, {kVillagerX, kVillagerY}, kVillagerBox, {{kStairsX, kStairsY}, {kStartX, kStartY}},
              kCellar);
}

void write_cellar() {
    MapPlan plan = walled_room(kPlanks, kCellarWall);
    set_tile(plan, kCellarDoorX, kCellarDoorY, kStairs, 0);
    set_tile(plan, kCellarHatchX, kCellarHatchY, kStairs, 0);
    // The same door order as in write_meadow: the cellar door pairs with the stairs, and the hatch
    // with the meadow's start tile.
    write_map(kCellar, plan, {kCellarVillagerX, kCellarVillagerY}, kCellarBox,
              {{kCellarDoorX, kCellarDoorY}, {kCellarHatchX, kCellarHatchY}}, kMeadow);
}

void write_demo_map_names(const TestGame& game) {
    RecordBytes names = map_name_records(2);
    map_name(names, kMeadow, "Green Meadow");
    map_name(names, kCellar, "Old Cellar");
    write_map_names(game, names);
}

// ---- Text boxes, the hero, the main menu ---------------------------------------

void write_text_boxes() {
    gen[genMaxTextbox] = kWelcomeBox;
    TextBox box;
    // Box 0 is saved while the box is still blank.
    SaveTextBox(box, 0);
    box.text[0] = kVillagerLine1;
    box.text[1] = kVillagerLine2;
    box.text[2] = kVillagerLine3;
    SaveTextBox(box, kVillagerBox);
    // The same box is used again, so it is cleared first. Otherwise the villager's third line
    // would stay in the cellar's box, which sets only two.
    ClearTextBox(box);
    box.text[0] = "Mind the cobwebs down here.";
    box.text[1] = "The stairs take you back up.";
    SaveTextBox(box, kCellarBox);
    ClearTextBox(box);
    box.text[0] = kWelcomeLine1;
    box.text[1] = kWelcomeLine2;
    box.text[2] = kWelcomeLine3;
    SaveTextBox(box, kWelcomeBox);
}

// ---- The new-game script -------------------------------------------------------

void put_le(std::string& out, uint32_t v, int bytes) {
    // Writes the low byte first: 0x0102 in two bytes becomes 02 and then 01.
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// The script package: its "vl" header and the new-game script, compiled:
// a 12-byte header (header size, no variables, no arguments, 32-bit code,
// no string table), then the nodes depth first, each as kind, id, argument
// count and the word offsets of its arguments.
void write_script_package(const TestGame& game) {
    enum : uint32_t { kNumber = 1, kFlow = 2, kCommand = 6 };
    // Offsets count 32-bit words from the start of the code. The first node fills words 0 to 5, so
    // its arguments begin at 6, 13 and 16. A node put in or made longer moves all those behind it,
    // and their offsets must be changed too.
    const uint32_t code[] = {
        kFlow,    0,  3, 6, 13, 16,  // 0: do(...)
        kCommand, 11, 1, 10,         // 6: showtextbox(
        kNumber,  kWelcomeBox, 0,    // 10:   3)
        kCommand, 59, 0,             // 13: waitfortextbox
        kCommand, 15, 1, 20,         // 16: usedoor(
        kNumber,  kHatchDoor, 0,     // 20:   1)
    };
    std::string script;
    // Four 2-byte words and the 4-byte zero after them make the 12 bytes that the first word
    // announces.
    for (uint32_t header_word : {12u, 0u, 0u, 1u}) put_le(script, header_word, 2);
    put_le(script, 0, 4);
    for (uint32_t w : code) put_le(script, w, 4);
    const std::string vl = "Vellumscript\ndemo,1,demo,1,542\n";
    write_test_file(game.lump(".vlp"),
                    lump_entry("vl", vl) + lump_entry(std::to_string(kNewGameScript) + ".vlz", script));
    // The same number names the script's entry in the package, so the two must agree.
    gen[genNewGameScript] = kNewGameScript;
}

void write_hero() {
    gen[genMaxHero] = 0;
    HeroDef hero;
    hero.name = kHeroName;
    hero.walk_sprite = 0;
    hero.walk_sprite_pal = 0;
    hero.sprite_pal = 0;
    hero.def_level = 1;
    // Both arrays list the stats in the same order, so the first one runs from 30 to 900.
    const std::array<int32_t, kHeroStats> at_zero = {30, 10, 8, 8, 6, 6, 5, 5, 8, 0, 5, 1};
    const std::array<int32_t, kHeroStats> at_max = {900, 300, 200, 200, 150, 150, 150, 150, 100, 20, 50, 4};
    hero.stats_at_zero = at_zero;
    hero.stats_at_max = at_max;
    saveherodata(hero, 0);
}

void write_main_menu() {
    MenuDef menu;
    menu.name = kMainMenuName;
    append_menu_item(menu, "Volume", 1, kSpecialVolume);
    append_menu_item(menu, "Quit", 1, kSpecialQuit);
    save_menu_def(game_menu_def_files(), menu, 0);
    // The items are needed until the menu is saved and are removed from the local menu afterwards.
    delete_menu_items(menu);
    gen[genMaxMenu] = 0;
}

}  // namespace

TestGame make_demo_game(const std::string& folder) {
    TestGame game = make_complete_game(folder, "demo");
    write_title(game);
    gen[genTitle] = 0;
    gen[genTitleMus] = 0;
    write_tileset(game);
    write_walkabouts(game);
    write_meadow();
    write_cellar();
    // Needs to be the highest map number written, or the cellar would lie beyond the game's last
    // map.
    gen[genMaxMap] = kCellar;
    write_demo_map_names(game);
    write_text_boxes();
    write_hero();
    write_main_menu();
    write_script_package(game);
    gen[genStartX] = kWakeX;
    gen[genStartY] = kWakeY;
    // A new game begins in the cellar. The new-game script then shows the welcome box, waits for
    // it and goes through the hatch, which leads to the meadow's start tile.
    gen[genStartMap] = kCellar;
    // The title on, the load menu off: a key on the title starts a new game.
    setbit(gen, genBits, genbitSkipTitle, 0);
    setbit(gen, genBits, genbitSkipLoadMenu, 1);
    // The writers changed gen only in memory, so it is saved after the last of them and then read
    // back from the file.
    save_gen(game.lump(".gen"));
    load_gen(game.lump(".gen"));
    // The file name is added directly to the folder, so game.folder must end with a separator.
    set_browse_long_name(kDemoLongName, game.folder + "browse.txt");
    return game;
}

std::string make_demo_rpg(const std::string& rpg_path, const std::string& scratch_folder) {
    // The game is built as loose files in the scratch folder before it is packed to rpg_path.
    return pack_test_game(make_demo_game(scratch_folder), rpg_path);
}
