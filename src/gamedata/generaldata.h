// generaldata.h - the words of the general game data `gen` (declared in
// foundation/services.h, elements 0..360) and its lump, lumpbase + ".gen":
// an array file of 500 words
#pragma once
#include <string>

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
    genBits2 = 177,          // second option-bit word (bit set based here)
    genMoreSFX2 = 179,       // 179..185: further sound effects
    genDamageDisplayTicks = 186,
    genDamageDisplayRise = 187,
    genBattleDisplay1 = 188,  // two further battle display settings
    genBattleDisplay2 = 189,
    genMaxLevel = 191,       // maximum level
    genBattleMode = 192,     // 0 or 1
    genPW2Bits = 199,        // PW2 storage: a bit set based here, bit positions from word 200
    genPW2Positions = 200,
    genPW2End = 359,
};

constexpr int kGenLastWord = 360;   // gen holds words 0..360
constexpr int kGenFileWords = 500;  // the lump holds 500 (1000 data bytes)

// Option bits, bit set based at genBits.
constexpr int genbitDebugToggle = 9;  // toggled by a debug key
constexpr int genbitSkipTitle = 11;
constexpr int genbitSkipLoadMenu = 12;
// Option bits, bit set based at genBits2.
constexpr int genbit2PushableNPCBug = 0;    // "Simulate pushable NPC bug"
constexpr int genbit2OldFailVsResist = 9;   // "Simulate old fail vs. element resist bit"
constexpr int genbit2Format5 = 12;          // set when data is brought to format 5
constexpr int genbit2ManyTags = 16;         // the game uses more than 1000 tags

// Loads gen from a ".gen" file: words 0..360 into gen (words the file lacks
// are 0), and words 361..499 kept aside for save_gen. A missing or bad file
// is a fatal error: "general game data missing from " + gamefile.
void load_gen(const std::string& path);
// Writes the 500 words back: gen's 0..360, then 361..499 as last loaded.
void save_gen(const std::string& path);
// Every word 0: gen and the words kept for save_gen.
void clear_gen();
// The path of the game's ".gen" lump (found in any letter case).
std::string gen_lump_path();
