// scriptnames.cpp
#include "scripts/scriptnames.h"

#include <algorithm>
#include <cstddef>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/intstrcache.h"
#include "foundation/paths.h"
#include "gamedata/lumpnames.h"
#include "scripts/scripttriggers.h"
#include "scripts/scriptstate.h"

namespace {

// Ids 0..437; null entries have no name of their own.
const char* const kBuiltinNames[] = {
    "noop", "wait", "waitforall", "waitforhero", "waitfornpc", "suspendnpcs", "suspendplayer", "resumenpcs",
    "resumeplayer", "waitforkey", "walkhero", "showtextbox", "checktag", "settag", nullptr, "usedoor",
    "fightformation", "getitem", "deleteitem", "leader", "getmoney", "losemoney", "paymoney", "unequip", "forceequip",
    "setheroframe", "setnpcframe", "suspendoverlay", "playsong", "stopsong", "keyval", "rankincaterpillar",
    "showbackdrop", "showmap", "dismountvehicle", "usenpc", nullptr, "useshop", "camerafollowshero",
    "camerafollowsnpc", "pancamera", "focuscamera", "waitforcamera", "herox", "heroy", "npcx", "npcy",
    "suspendobstruction", "resumeobstruction", "suspendherowalls", "suspendnpcwalls", "resumeherowalls", "walknpc",
    "setherodirection", "setnpcdirection", "getdefaultweapon", "setdefaultweapon", "suspendcatapillar",
    "resumecatapillar", "waitfortextbox", "equipwhere", "teleporttomap", "suspendrandomenemys", "resumerandomenemys",
    "getherostat", "resumeoverlay", "addhero", "deletehero", "swapouthero", "swapinhero", "roominactiveparty",
    "lockhero", "unlockhero", "gameover", "setdeathscript", "fadescreenout", "fadescreenin", "showvalue", "alternpc",
    "shownovalue", "currentmap", "setherospeed", "inventory", "setherostat", "suspendboxadvance", "resumeboxadvance",
    "advancetextbox", "setheroposition", "setnpcposition", "swapbyposition", "findhero", "checkequipment", nullptr,
    nullptr, nullptr, "resumenpcwalls", "setheroz", "readmapblock", "writemapblock", "readpassblock",
    "writepassblock", "npcdirection", "herodirection", "resetpalette", "tweakpalette", "readcolor", "writecolor",
    "updatepalette", "seedrandom", "greyscalepalette", "setheropicture", "setheropalette", "getheropicture",
    "getheropalette", "readglobal", "writeglobal", "heroiswalking", nullptr, "suspendcaterpillar",
    "resumecaterpillar", "npcreference", "npcatspot", "getnpcid", "npccopycount", "changenpcid", "createnpc",
    "destroynpc", "teachspell", "forgetspell", "readspell", "writespell", "knowsspell", "canlearnspell", "herobyslot",
    "herobyrank", "puthero", "putnpc", "putcamera", "heropixelx", "heropixely", "npcpixelx", "npcpixely",
    "camerapixelx", "camerapixely", "loadtileset", "pickhero", "renameherobyslot", "readgeneral", "writegeneral",
    nullptr, "statusscreen", "showminimap", "spellsmenu", "itemsmenu", "equipmenu", nullptr, nullptr, "ordermenu",
    "teammenu", "initmouse", "mousepixelx", "mousepixely", "mousebutton", "putmouse", "mouseregion", "npcatpixel",
    "saveinslot", "lastsaveslot", "suspendrandomenemies", "resumerandomenemies", "savemenu", "saveslotused",
    "importglobals", "exportglobals", "loadfromslot", "deletesave", "runscriptbyid", "npciswalking", "readgmap",
    "writegmap", "mapwidth", "mapheight", "readnpc", "setherolevel", "giveexperience", "herolevelled", "spellslearnt",
    "getmusicvolume", "setmusicvolume", nullptr, "setformationsong", "heroframe", "npcframe", "npcextra",
    "setnpcextra", nullptr, nullptr, "playsound", "pausesound", "stopsound", "systemhour", "systemminute",
    "systemsecond", "currentsong", "getheroname", "setheroname", "getitemname", "getmapname", "getattackname",
    "getglobalstring", "showstring", "clearstring", "appendascii", "appendnumber", "copystring", "concatenatestrings",
    "stringlength", "deletechar", "replacechar", "asciifromstring", "positionstring", "setstringbit", "getstringbit",
    "stringcolor", "stringx", "stringy", "systemday", "systemmonth", "systemyear", "stringcompare", "readenemydata",
    "writeenemydata", "trace", "getsongname", "loadmenu", "keyispressed", "soundisplaying", nullptr, "searchstring",
    "trimstring", "stringfromtextbox", "expandstring", "joystickbutton", "joystickaxis", "waitforscancode",
    "savemapstate", "loadmapstate", "resetmapstate", "deletemapstate", "partymoney", "setmoney", "setstringfromtable",
    "appendstringfromtable", "settileanimationoffset", "gettileanimationoffset", "animationstarttile",
    "suspendmapmusic", "resumemapmusic", "checkherowall", "checknpcwall", "settimer", "stoptimer", "readtimer",
    "getcolor", "setcolor", "rgb", "extractcolor", "mainmenu", "loadpalette", "totalexperience", "experiencetolevel",
    "experiencetonextlevel", "setexperience", "milliseconds", "openmenu", "readmenuint", "writemenuint",
    "readmenuitemint", "writemenuitemint", "createmenu", "closemenu", "topmenu", "bringmenuforward", "addmenuitem",
    "deletemenuitem", "getmenuitemcaption", "setmenuitemcaption", "getlevelmp", "setlevelmp", "bottommenu",
    "previousmenu", "nextmenu", "menuitembyslot", "previousmenuitem", "nextmenuitem", "selectedmenuitem",
    "selectmenuitem", "parentmenu", "getmenuid", "swapmenuitems", "findmenuitemcaption", "findmenuid", "menuisopen",
    "menuitemslot", "outsidebattlecure", "changetileset", "layertileset", "getformationsong", "addenemytoformation",
    "findenemyinformation", "deleteenemyfromformation", "formationslotenemy", "formationslotx", "formationsloty",
    "setformationbackground", "getformationbackground", "lastformation", "randomformation", "formationsetfrequency",
    "formationprobability", "currenttextbox", "getherospeed", "loadherosprite", "freesprite", "placesprite",
    "setspritevisible", "setspritepalette", "replaceherosprite", "setspriteframe", "loadwalkaboutsprite",
    "replacewalkaboutsprite", "loadweaponsprite", "replaceweaponsprite", "loadsmallenemysprite",
    "replacesmallenemysprite", "loadmediumenemysprite", "replacemediumenemysprite", "loadlargeenemysprite",
    "replacelargeenemysprite", "loadattacksprite", "replaceattacksprite", "loadbordersprite", "replacebordersprite",
    "loadportraitsprite", "replaceportraitsprite", "clonesprite", "getspriteframe", "spriteframecount", "slicex",
    "slicey", "setslicex", "setslicey", "slicewidth", "sliceheight", "sethorizalign", "setvertalign",
    "sethorizanchor", "setvertanchor", "numberfromstring", "sliceissprite", "spritelayer", "freeslice", "firstchild",
    "nextsibling", "createcontainer", "setparent", "checkparentage", "slicescreenx", "slicescreeny",
    "sliceiscontainer", "createrect", "sliceisrect", "setslicewidth", "setsliceheight", "getrectstyle",
    "setrectstyle", "getrectfgcol", "setrectfgcol", "getrectbgcol", "setrectbgcol", "getrectborder", "setrectborder",
    "getrecttrans", "setrecttrans", "slicecollidepoint", "slicecollide", "slicecontains", "clampslice",
    "horizflipsprite", "vertflipsprite", "spriteishorizflipped", "spriteisvertflipped", "settoppadding",
    "gettoppadding", "setleftpadding", "getleftpadding", "setbottompadding", "getbottompadding", "setrightpadding",
    "getrightpadding", "fillparent", "isfillingparent", "slicetofront", "slicetoback", "lastchild", "ysortchildren",
    "setsortorder", "sortchildren", "previoussibling", "getsortorder", "getsliceextra", "setsliceextra",
    "getspritetype", "getspritesetnumber", "getspritepalette", "suspendtimers", "resumetimers", "setslicevisible",
    "getslicevisible", "sliceedgex", "sliceedgey", "createtext", "setslicetext", "gettextcolor", "settextcolor",
    "getwrap", "setwrap", "sliceistext", "gettextbg", "settextbg", "getoutline", "setoutline", "usemenuitem",
    "sliceatpixel", "findcollidingslice", "parentslice", "childcount", "lookupslice",
};
constexpr int32_t kBuiltinNameCount = int32_t(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]));
// A name's position is its command id, so a missing or extra entry would shift all later names.
// The check catches a changed count, but not two entries that swapped places.
static_assert(kBuiltinNameCount == 438);

constexpr int kCommandCacheSlots = 32;
constexpr int kScriptCacheSlots = 24;
constexpr int32_t kCommandNameMax = 50;
constexpr size_t kPlotscrRecordBytes = 40;  // 20 words: id, name length, the name a byte each from byte 4
constexpr int32_t kPlotscrNameMax = 36;
constexpr size_t kCallChainCut = 150;

// Commands and scripts are numbered separately, so the same id can stand for one of each and needs
// two caches.
IntStrCache command_cache;
IntStrCache script_cache;

// Sets the cache up on its first use, so callers need no separate start-up step.
IntStrCache& ready(IntStrCache& cache, int slots) {
    if (cache.ubound() < 1) intstr_cache_init(cache, slots);
    return cache;
}

// The bytes of the file at offset, fewer (or none) where the file ends.
std::string read_bytes_at(File* f, int64_t offset, int64_t count) {
    std::string out;
    if (offset < 0 || count <= 0 || !file_seek(f, offset)) return out;
    // The string must have its full size before the read writes into it; afterwards it shrinks to
    // the bytes that arrived, and a negative count becomes an empty string.
    out.resize(size_t(count));
    const int64_t got = file_read(f, out.data(), count);
    out.resize(size_t(std::max<int64_t>(got, 0)));
    return out;
}

// Reads a signed word, low byte first: bytes 34 12 (hex) give 4660, and FE FF give -2. The caller
// must make sure that at + 1 lies inside the string.
int32_t le16(const std::string& bytes, size_t at) {
    return int16_t(uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
}

// The name "commands.bin" gives id, or "" when it gives none. The offsets
// come from the package: one past the file's end is no entry.
std::string package_command_name(int32_t id) {
    const std::string path = tmpdir + "commands.bin";
    if (!file_exists(path)) return "";
    File* f = open_file(path, ACCESS_READ);
    if (!f) return "";
    std::string name;
    const std::string header = read_bytes_at(f, 0, 6);
    // The header holds three words: the offset of the index, a word that must not be above 0, and
    // the bound that id must stay below. A file shorter than six bytes gives no name.
    if (header.size() == 6 && le16(header, 2) <= 0 && id < le16(header, 4)) {
        // Offsets are unsigned, while le16 returns a signed word; the cast turns -2 back into
        // 65534, so the upper half of the range stays reachable.
        const int64_t index = uint16_t(le16(header, 0));
        // Each index entry is one word: with the index at 6, the entry of id 10 is read at 26.
        const std::string at = read_bytes_at(f, index + 2 * int64_t(id), 2);
        // An entry cut off by the end of the file becomes 0, which the next test treats as no
        // name.
        const int64_t record = at.size() == 2 ? uint16_t(le16(at, 0)) : 0;
        if (record != 0) {
            const std::string length = read_bytes_at(f, record + 2, 2);
            // The length word sits at record + 2 and the text at record + 4. Clamping limits a
            // damaged length to 0..50, and a length of 0 reads nothing, so the caller keeps its
            // fallback name.
            if (length.size() == 2) name = read_bytes_at(f, record + 4, std::clamp(le16(length, 0), 0, kCommandNameMax));
        }
    }
    // Each path after the open comes through here, found or not, so the file is closed once.
    close_file(f);
    return name;
}

// The name "plotscr.lst" gives script id, else "". The list is scanned a
// block of records at a time, so a damaged, huge file costs no memory.
std::string listed_script_name(int32_t id) {
    // A block is 10240 bytes, a whole number of records, so no record is split between two blocks.
    constexpr int64_t kBlock = 256 * int64_t(kPlotscrRecordBytes);
    const std::string path = game_lump_path("plotscr.lst");
    if (!file_exists(path)) return "";
    File* f = open_file(path, ACCESS_READ);
    if (!f) return "";
    std::string name;
    bool found = false;
    for (int64_t offset = 0; !found; offset += kBlock) {
        const std::string bytes = read_bytes_at(f, offset, kBlock);
        // The bound skips an incomplete record at the end of the file, which keeps le16 and substr
        // inside the bytes read.
        for (size_t at = 0; at + kPlotscrRecordBytes <= bytes.size(); at += kPlotscrRecordBytes) {
            // The stored id is a signed word, so an id above 32767 matches no record. The first
            // matching record wins.
            if (le16(bytes, at) != id) continue;
            // The name starts 4 bytes into the 40-byte record, so the limit of 36 keeps it from
            // running into the next one.
            name = bytes.substr(at + 4, size_t(std::clamp(le16(bytes, at + 2), 0, kPlotscrNameMax)));
            found = true;
            break;
        }
        // A short block means the end of the file, or a failed read. When the size is an exact
        // multiple of the block, one more, empty read ends the loop.
        if (int64_t(bytes.size()) < kBlock) break;
    }
    close_file(f);
    return name;
}

std::string lookup_script_name(int32_t id) {
    // A trigger number without an entry in the table falls through to the list and, failing that,
    // to the "[id n]" form.
    if (id >= kFirstTriggerNumber) {
        if (const ScriptLookupEntry* e = imported_script_entry(id))
            return e->id == 0 ? "[" + e->name + "]" : e->name;
    }
    if (id == 0) return "[none]";
    // An id with an empty name in the list is treated like one that is not listed.
    std::string name = listed_script_name(id);
    return name.empty() ? "[id " + std::to_string(id) + "]" : name;
}

}  // namespace

std::string builtin_command_name(int32_t id) {
    // The null test matters as much as the range: building a std::string from a null pointer is
    // undefined.
    if (id < 0 || id >= kBuiltinNameCount || !kBuiltinNames[id]) return "";
    return kBuiltinNames[id];
}

// Tries the cache first, then settles on a name from the weakest source to the strongest: "cmd" +
// id stands in for a missing built-in name, and a name from the package replaces either. The files
// are opened only on a cache miss.
std::string command_name(int32_t id) {
    IntStrCache& cache = ready(command_cache, kCommandCacheSlots);
    std::string name = intstr_cache_find(cache, id, lumpbase);
    // An empty string means a miss. The "cmd" fallback below makes sure that no empty name is
    // stored, which would be looked up again at each call.
    if (!name.empty()) return name;
    name = builtin_command_name(id);
    if (name.empty()) name = "cmd" + std::to_string(id);
    // A negative id would pass the package's upper bound check and read in front of its index, so
    // it is kept out here.
    if (id >= 0) {
        std::string given = package_command_name(id);
        if (!given.empty()) name = given;
    }
    // An id equal to the cache's empty marker still gets its name, but it is worked out anew at
    // each call.
    if (id != kIntStrCacheEmpty) intstr_cache_add(cache, id, name);
    return name;
}

// Works like command_name, with lookup_script_name as the source on a miss. Passing lumpbase ties
// the cached names to the current game, since the same script id can have another name in the next
// one.
std::string script_display_name(int32_t id) {
    IntStrCache& cache = ready(script_cache, kScriptCacheSlots);
    std::string name = intstr_cache_find(cache, id, lumpbase);
    if (!name.empty()) return name;
    name = lookup_script_name(id);
    if (id != kIntStrCacheEmpty) intstr_cache_add(cache, id, name);
    return name;
}

// Starts with the active script and walks down the stack, putting each caller in front, so the
// oldest ends up first.
std::string script_call_chain(bool cut) {
    if (active_script < 0) return "Funny... no scripts running!";
    std::string chain = script_display_name(running_scripts[size_t(active_script)].id);
    for (int32_t i = active_script - 1; i >= 0; --i) {
        const RunningScript& sc = running_scripts[size_t(i)];
        // A suspended instance did not call the script above it, which was triggered on top. With
        // states -4, 4, 4 the chain names only instances 1 and 2.
        if (sc.state < 0) break;
        chain = script_display_name(sc.id) + " -> " + chain;
    }
    // The front is cut because the active script stands at the end: a chain of 200 characters
    // loses its first 50 and comes out as 154 with the " ..." mark.
    if (cut && chain.size() > kCallChainCut) chain = " ..." + chain.substr(chain.size() - kCallChainCut);
    return "  Call chain (current script last):\n" + chain;
}
