// demogame.h - "demo", a small whole game of our own: the one the run
// command plays and the tests of the start-up and of whole runs use. It is
// the complete preset ("Demo Quest") made playable: a title backdrop, a
// meadow (map 0) walled around and inside with a villager who speaks (text
// box 1), stairs down to a cellar (map 1) with a second villager, a hatch
// between the two, one hero, a main menu ("Volume", "Quit") and a new-game
// script. The load menu is off, so a key on the title starts a new game at
// once: the hero wakes in the cellar, the script shows a welcome box, waits
// for it to close and takes the hatch up into the meadow. As a game folder
// or packed into a lumped file.
#pragma once
#include <string>

#include "support/testgamewriter.h"

constexpr char kDemoLongName[] = "Demo Quest";

// Where things are and how they look, for tests that play the demo. Tiles
// are 20 x 20 pixels; both maps are 16 x 10 tiles, one screen, so the view
// never scrolls and a tile's screen pixel is its map pixel.
namespace demo {

constexpr int kMapWide = 16;
constexpr int kMapHigh = 10;
constexpr int kMeadow = 0;
constexpr int kCellar = 1;

// A new game begins in the cellar on (7, 5), facing down. The new-game
// script (script 1) shows text box 3, waits until it is closed, then uses
// door 1 of the cellar, the hatch on (10, 7), which leads to door 1 of the
// meadow, a hatch on (2, 2): play in the meadow starts there.
constexpr int kWakeX = 7;
constexpr int kWakeY = 5;
constexpr int kNewGameScript = 1;
constexpr int kWelcomeBox = 3;
constexpr char kWelcomeLine1[] = "Wren wakes up in the old cellar.";
constexpr char kWelcomeLine2[] = "A hatch in the floor leads up";
constexpr char kWelcomeLine3[] = "into the green meadow.";
constexpr int kHatchDoor = 1;
constexpr int kCellarHatchX = 10;
constexpr int kCellarHatchY = 7;
constexpr int kStartX = 2;
constexpr int kStartY = 2;
// The new-game script as the script compiler writes it: do(showtextbox(3),
// waitfortextbox, usedoor(1)).
constexpr char kNewGameScriptSource[] = "do(cmd11(3), cmd59(), cmd15(1))";
// A wall inside the meadow, column 8 from row 1 to row 3: walking right from
// the start the party stops on (7, 2).
constexpr int kInnerWallX = 8;
constexpr int kInnerWallTop = 1;
constexpr int kInnerWallBottom = 3;
// The villager (NPC instance 0, definition 0) stands on (7, 6); using him
// shows text box 1. Walking down from (7, 2) the party stops on (7, 5).
constexpr int kVillagerX = 7;
constexpr int kVillagerY = 6;
constexpr int kVillagerBox = 1;
constexpr char kVillagerLine1[] = "Welcome to the meadow, Wren!";
constexpr char kVillagerLine2[] = "The stairs to the west lead";
constexpr char kVillagerLine3[] = "down into the old cellar.";
// The stairs (door 0 of map 0) on (1, 5) lead to door 0 of the cellar on
// (14, 5), and back. Both hatches and both stairs are stairs tiles.
constexpr int kStairsX = 1;
constexpr int kStairsY = 5;
constexpr int kCellarDoorX = 14;
constexpr int kCellarDoorY = 5;
// The cellar's villager stands on (4, 2) and shows text box 2.
constexpr int kCellarVillagerX = 4;
constexpr int kCellarVillagerY = 2;
constexpr int kCellarBox = 2;

constexpr char kHeroName[] = "Wren";
// Menu record 0, the main menu: items "Volume" and "Quit" (the quit prompt).
constexpr char kMainMenuName[] = "Main Menu";

// Tiles of tileset 0.
enum DemoTile : int { kGrass = 0, kStoneWall = 1, kStairs = 2, kPlanks = 3, kCellarWall = 4, kFlowers = 5 };

// Master palette colours (the default master palette) of the pictures: each
// tile is filled with its colour but for its pattern, which keeps off the
// 4-pixel border of the tile (a tile's pixel (1, 1) is always its colour).
constexpr int kGrassColour = 214;
constexpr int kStoneColour = 150;
constexpr int kStairsColour = 232;
constexpr int kPlanksColour = 234;
constexpr int kCellarWallColour = 199;
// The hero's shirt fills the middle of each of its frames (pixel (10, 12) of
// the 20 x 20 frame); the villagers' are red. No tile has either colour.
constexpr int kHeroShirtColour = 247;
constexpr int kVillagerShirtColour = 88;
constexpr int kFigureShirtX = 10;
constexpr int kFigureShirtY = 12;
// The title backdrop: a sky whose top band (y 0..9) has this colour.
constexpr int kTitleSkyColour = 242;

}  // namespace demo

// Writes the game into folder (its lump-name prefix "demo"); leaves gen,
// workingdir and lumpbase pointing at it.
TestGame make_demo_game(const std::string& folder);
// Builds the game in scratch_folder and packs it into rpg_path; rpg_path.
std::string make_demo_rpg(const std::string& rpg_path, const std::string& scratch_folder);
