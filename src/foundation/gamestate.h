// gamestate.h - the game state every layer reads and writes: the general
// data `gen` with the names of its words, the paths of the running game, the
// control keys and the editor link's flag
//
// The field sets most of it while a game is chosen and started; the lower
// layers only read it.
#pragma once
#include <array>
#include <string>

#include "foundation/boundedarray.h"

// ---- The general game data ------------------------------------------------

extern IntArray gen;     // one integer per word of the general record, 0..360
extern IntArray buffer;  // scratch record buffer, 0..16384; nothing kept between calls

// Words holding a highest record number mean records 0 up to that value exist.
enum GenWord : int {
    genMaxMap = 0,           // highest map number
    genTitle = 1,            // title screen backdrop
    genTitleMus = 2,         // title screen music
    genPassVersion = 5,      // password storage form: 257 hashed, 256 PW3, below: older forms
    genPW3Rot = 6,           // PW3 character shift
    genPW3Str = 7,           // words 7..15: the 17 PW3 password bytes
    genMaxHeroPic = 26,      // highest hero sprite set
    genMaxEnemy1Pic = 27,    // highest small enemy sprite set
    genMaxEnemy2Pic = 28,    // highest medium enemy sprite set
    genMaxEnemy3Pic = 29,    // highest large enemy sprite set
    genMaxNPCPic = 30,       // highest walkabout sprite set
    genMaxWeaponPic = 31,    // highest weapon sprite set
    genMaxAttackPic = 32,    // highest attack sprite set
    genMaxTile = 33,         // highest tileset number
    genMaxAttack = 34,       // highest attack number
    genMaxHero = 35,         // highest hero number
    genMaxEnemy = 36,        // highest enemy number
    genMaxFormation = 37,    // highest battle formation number
    genMaxPal = 38,          // highest 16-colour palette number
    genMaxTextbox = 39,      // highest text box number
    genNewGameScript = 41,
    genGameoverScript = 42,
    genSuspendBits = 44,     // bits: 0 NPCs, 1 player, 2 obstruction, 3 hero walls, 4 NPC walls,
                             // 5 caterpillar, 6 random enemies, 7 box advance, 8 overlay, 9 ambient music
    genCameraMode = 45,
    genCameraArg1 = 46,      // 46..49: the camera mode's arguments
    genCameraArg2 = 47,
    genCameraArg3 = 48,
    genCameraArg4 = 49,
    genScrBackdrop = 50,     // script backdrop
    genDays = 51,            // play time: 51 days, 52 hours, 53 minutes, 54 seconds
    genHours = 52,
    genMinutes = 53,
    genSeconds = 54,
    genMaxVehicle = 55,      // highest vehicle number
    genMaxTagname = 56,      // highest tag-name number
    genLoadGameScript = 57,
    genTextboxBackdrop = 58,
    genEnemyDissolve = 59,   // default enemy death fade
    genJoy = 60,             // joystick setting: nonzero once the joystick settings are read
    genPoison = 61,          // poison indicator character
    genStun = 62,            // stun indicator character
    genDamageCap = 63,
    genMute = 64,            // mute indicator character
    genStatCap = 65,         // 65..76: the caps of the twelve stats
    genMaxSFX = 77,          // highest sound effect number
    genMasterPal = 78,       // default master palette
    genMaxMasterPal = 79,    // highest master palette number
    genMaxMenu = 80,         // highest menu number
    genMaxMenuItem = 81,     // highest menu item number
    genMaxItem = 82,         // highest item number
    genMaxBoxBorder = 83,    // highest box-border sprite set
    genMaxPortrait = 84,     // highest portrait sprite set
    genMaxInventory = 85,    // inventory size setting, 0 meaning 600 slots
    genErrLvl = 86,          // default script error level plus 1
    genLevelCap = 87,
    genNumElements = 89,     // number of elements
    genPW4Hash = 92,         // password hash (hashed form)
    genPW2Offset = 93,       // PW2 character shift
    genPW2Length = 94,       // PW2 bit count minus 1
    genVersion = 95,         // data format version
    genStartMoney = 96,
    genMaxShop = 97,         // highest shop number
    genPW1Offset = 98,       // oldest-form character shift
    genPW1Length = 99,       // oldest-form password length
    genNumBackdrops = 100,   // number of backdrops (a count, not a highest number)
    genBits = 101,           // option bits (bit set based here)
    genStartX = 102,         // starting tile
    genStartY = 103,
    genStartMap = 104,
    genMaxSong = 172,        // highest song number
    genAcceptSFX = 173,
    genCancelSFX = 174,
    genCursorSFX = 175,
    genMoreSFX = 176,        // a further sound effect; 179..185 are more
    genTextboxLineSFX = 176,  // the sound of each text box line that appears (effect + 1)
    genBits2 = 177,          // second option-bit word (bit set based here)
    genMoreSFX2 = 179,       // 179..185: further sound effects
    genDamageDisplayTicks = 186,
    genDamageDisplayRise = 187,
    genBattleDisplay1 = 188,  // two further battle display settings
    genBattleDisplay2 = 189,
    genItemSortMode = 190,   // the inventory's autosort: 0 by kind, 1 usable first, 2 by name, 3 by id, 4 none
    genMaxLevel = 191,       // maximum level
    genBattleMode = 192,     // 0 or 1
    genPW2Bits = 199,        // PW2 storage: a bit set based here, bit positions from word 200
    genPW2Positions = 200,
    genPW2End = 359,
};

constexpr int kGenLastWord = 360;   // gen holds words 0..360

// Option bits, bit set based at genBits.
constexpr int genbitCaterpillarParty = 1;   // the followers walk behind the leader, shown
constexpr int genbitKeepHPOnLevelUp = 2;   // a level-up does not refill HP
constexpr int genbitKeepMPOnLevelUp = 3;   // ... nor MP and the level MP
constexpr int genbitNoDebugKeys = 8;   // the debug keys are off while playing
constexpr int genbitDebugToggle = 9;  // toggled by a debug key
// The same bit: each level gained adds the equipped items' stat bonuses again.
constexpr int genbitLevelUpEquipBonus = 9;
constexpr int genbitAllowDoubleTriggers = 10;  // a script may re-trigger itself while it runs on top
constexpr int genbitSkipTitle = 11;
constexpr int genbitSkipLoadMenu = 12;
// Option bits, bit set based at genBits2.
constexpr int genbit2PushableNPCBug = 0;    // "Simulate pushable NPC bug"
constexpr int genbit2NoKeypadFolding = 8;    // scripts see keypad keys apart from their duplicates
constexpr int genbit2OldFailVsResist = 9;   // "Simulate old fail vs. element resist bit"
constexpr int genbit2RecreateMapSlices = 11;  // every map entry builds the map's slices anew
constexpr int genbit2Format5 = 12;          // set when data is brought to format 5
// The same bit: a harm tile under the lone shown leader hurts the whole active party.
constexpr int genbit2HarmHurtsParty = 12;
constexpr int genbit2ManyTags = 16;         // the game uses more than 1000 tags
// Bits of genSuspendBits: what scripts have suspended.
constexpr int suspendNPCs = 0;
constexpr int suspendPlayer = 1;
constexpr int suspendObstruction = 2;
constexpr int suspendHeroWalls = 3;
constexpr int suspendNPCWalls = 4;
constexpr int suspendCaterpillar = 5;
constexpr int suspendRandomEnemies = 6;
constexpr int suspendBoxAdvance = 7;
constexpr int suspendOverlay = 8;
constexpr int suspendAmbientMusic = 9;

// ---- The running game -----------------------------------------------------

extern bool running_as_slave;  // spawned by the editor, reading its channel

extern std::string lumpbase;    // working folder + "/" + archinym; lump paths add an extension
extern std::string workingdir;  // the folder the lumps are in
extern std::string gamefile;    // the game file or folder as given
extern std::string tmpdir;      // the run's temporary folder, ending in "/"
extern std::string exedir;      // the program's folder, no trailing "/"

extern int current_palette;  // number of the master palette in use

// ---- Controls -------------------------------------------------------------

// Scancodes of the controls: 0-3 up, down, left, right; 4-6 use; 7-8 cancel;
// 9-10 menu; 11 joystick calibration (with Ctrl); 12 extra key.
constexpr int kControlKeyCount = 13;
using ControlKeys = std::array<int, kControlKeyCount>;
extern const ControlKeys default_control_keys;
extern ControlKeys control_keys;  // starts as default_control_keys

extern std::array<bool, 2> joystick_present;  // joysticks 0 and 1
