// upgradelumps.cpp
#include "gamedata/upgradelumps.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "foundation/arrayfiles.h"
#include "foundation/boundedarray.h"
#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/tempfolder.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "gamedata/passwords.h"
#include "gamedata/recordstrings.h"
#include "gamedata/supportdata.h"
#include "gamedata/uicolors.h"
#include "gamedata/upgrade.h"
#include "gamedata/upgraderecords.h"
#include "presentation/bmpfiles.h"
#include "presentation/fonts.h"
#include "presentation/masterpalettes.h"
#include "ui/menudeffiles.h"
#include "ui/menudefs.h"

namespace {

constexpr int kFontBytes = 2048;
constexpr int kBattleDisplayDefault = 20;
// Bytes that stand before the first definition in a map's lump. They are copied unchanged when the
// records behind them are widened.
constexpr int kNPCDefinitionsHeader = 7;

// ---- Widening records -------------------------------------------------------

constexpr int64_t kResizeChunkRecords = 256;  // records moved per read while widening

void fail_upgrade(const std::string& what) { fatal_error("Impossible to upgrade game: " + what); }

// Writes the widened copy of file to temp; false when anything failed (the
// copy is then removed). The old file is only read.
bool write_widened_copy(const std::string& file, const std::string& temp, int old_size, int new_size,
                        int64_t header) {
    File* in = open_file(file, ACCESS_READ);
    if (!in) return false;
    // A negative length means the size could not be read. No output file is opened then, and the
    // function ends with false.
    const int64_t length = file_length(in);
    // What is left under the temporary name is a stopped resize: it goes
    // (a link is removed, not followed) and the copy is made afresh.
    if (entry_exists(temp)) remove_file(temp);
    // Exclusive creation fails if the name is taken again after the removal, so the copy is
    // written to a file made by this call.
    File* out = length >= 0 ? open_file(temp, ACCESS_WRITE, FILE_CREATE | FILE_EXCLUSIVE) : nullptr;
    bool ok = out != nullptr;
    // A file shorter than its header keeps the bytes it has, and the record count below then comes
    // out as 0.
    const int64_t kept_header = std::clamp<int64_t>(header, 0, std::max<int64_t>(length, 0));
    // Only whole records are counted. With header 7, old size 30 and length 70, the 63 bytes after
    // the header give 2 records, and the last 3 bytes are not copied. The caller makes sure that
    // old_size is at least 1, which this division needs.
    const int64_t records = length > header ? (length - header) / old_size : 0;
    std::vector<char> old_bytes;
    std::vector<char> new_bytes;
    if (ok && kept_header > 0) {
        old_bytes.resize(size_t(kept_header));
        ok = file_read(in, old_bytes.data(), kept_header) == kept_header &&
             file_write(out, old_bytes.data(), kept_header) == kept_header;
    }
    for (int64_t done = 0; ok && done < records;) {
        const int64_t count = std::min(kResizeChunkRecords, records - done);
        old_bytes.assign(size_t(count * old_size), '\0');
        // The zero fill is what gives the added part of each record its value. Going from 4 to 6
        // bytes, record 1 moves from offset 4 to offset 6, and bytes 4, 5, 10 and 11 stay zero.
        new_bytes.assign(size_t(count * new_size), '\0');
        ok = file_read(in, old_bytes.data(), count * old_size) == count * old_size;
        for (int64_t r = 0; ok && r < count; ++r)
            std::copy_n(old_bytes.begin() + r * old_size, old_size, new_bytes.begin() + r * new_size);
        ok = ok && file_write(out, new_bytes.data(), count * new_size) == count * new_size;
        done += count;
    }
    ok = ok && file_sync(out);  // on disk before the name points at it
    // The result of closing counts too, because a failed write may show up only then.
    if (out && close_file(out) != 0) ok = false;
    close_file(in);
    // Removed only if this call opened it. When the creation failed, whatever has the name is not
    // this copy.
    if (!ok && out) remove_file(temp);
    return ok;
}

// The old lump keeps its name and contents until the finished copy is renamed over it, so an
// upgrade stopped midway leaves the old records whole and the stored record size still fits them.
void widen_records(const std::string& file, int old_size, int new_size, int header) {
    const std::string temp = file + ".resize.tmp";
    if (!write_widened_copy(file, temp, old_size, new_size, header)) {
        fail_upgrade("Could not write " + temp + " (" + errno_text() + ")");
        return;
    }
    if (rename_file(temp, file) != 0) {
        remove_file(temp);
        fail_upgrade("Could not move " + file);
    }
}

// ---- The steps ----------------------------------------------------------------

void generate_archinym() {
    const std::string path = game_lump_path("archinym.lmp");
    if (file_exists(path)) return;
    upgrade_message("generate default archinym.lmp");
    const std::string text = path_file_part(lumpbase) + "\n" + "TORVANEL " + build_release_label() + " " +
                             build_date() + "(previous)" + "\n";
    if (!write_text_file_crlf(text, path)) debug("upgrade: could not write " + path);
}

// Writes the built-in font when the game has none, so that later code finds the lump it expects.
void supply_font() {
    const std::string path = upgrade_lump(".fnt");
    if (file_exists(path)) return;
    debug(lumpbase + ".fnt missing (which should never happen)");
    IntArray font;
    get_default_font(font);
    save_bsave_array(path, font, kFontBytes);
}

// The vehicles come out of the support file by way of the temporary folder, and the extracted lump
// is removed again whether or not the copy succeeds. A game that already has the lump is left
// alone, even if that lump is empty.
void add_vehicle_data() {
    const std::string veh = upgrade_lump(".veh");
    if (file_exists(veh)) return;
    upgrade_message("add vehicle data");
    const std::string support = locate_file(kSupportDataFile);
    if (support.empty()) return;  // the game goes without vehicles
    unlumpfile(support, kSupportVehiclesLump, tmpdir, true);
    const std::string extracted = lump_path_anycase(join_path(tmpdir, kSupportVehiclesLump));
    if (!file_exists(extracted)) return;  // unlumpfile has shown why
    copy_file_notify(extracted, veh);
    // Comparing the lengths catches a copy that was cut short, which a test for the file alone
    // would miss.
    const bool copied = file_exists(veh) && file_length(veh) == file_length(extracted);
    remove_file(extracted);
    if (!copied) {
        debug("upgrade: could not copy " + extracted + " to " + veh);
        if (file_exists(veh)) remove_file(veh);  // a part would pass for the vehicles next time
        return;
    }
    // Reached only after a complete copy, so the general data does not name vehicles the game
    // lacks. The value is the highest number, one less than the count.
    gen[genMaxVehicle] = kSupportVehicles - 1;
}

void complete_binsize() {
    for (int i = 0; i < kRecordSizeCount; ++i) set_binsize(i, getbinsize(i));
}

void init_extended_attack_data() {
    const std::string path = game_lump_path("attack.bin");
    if (file_exists(path)) return;
    upgrade_message("Init extended attack data...");
    // The stored size is set to the current one along with the new lump, so the later resize step
    // finds nothing to widen.
    set_binsize(binATTACK, curbinsize(binATTACK));
    // The general data holds the highest number, so 49 gives 50 zeroed records. A negative value
    // gives an empty lump.
    const int64_t attacks = std::max<int64_t>(int64_t(gen[genMaxAttack]) + 1, 0);
    write_or_fail(path, std::string(size_t(attacks * curbinsize(binATTACK)), '\0'));

    upgrade_message("Re-init recycled enemy data...");
    // The missing attack.bin is the sign that these enemy words still hold older data, so they are
    // cleared in the same step. The enemy records have not been widened yet at this point, and
    // getbinsize still answers the size they are stored in.
    rewrite_record_words(upgrade_lump(".dt1"), getbinsize(binDT1), gen[genMaxEnemy], [](IntArray& words) {
        for (int w = 17; w <= 52 && w <= words.ubound(); ++w) words[w] = 0;
    });
}

// ---- Song names ---------------------------------------------------------------

constexpr int kOldSongNames = 100;
constexpr int kSongNameChars = 30;
constexpr int64_t kSongListBytes = 65536;  // far more than 100 names need

// The first bytes of a file, at most limit of them.
std::string file_start(const std::string& path, int64_t limit) {
    // A file that cannot be opened gives an empty string, and a short read gives just the bytes
    // that arrived.
    std::string bytes;
    File* f = open_file(path, ACCESS_READ);
    if (!f) return bytes;
    const int64_t length = std::min(std::max<int64_t>(file_length(f), 0), limit);
    bytes.resize(size_t(length));
    const int64_t got = length > 0 ? file_read(f, bytes.data(), length) : 0;
    bytes.resize(size_t(std::max<int64_t>(got, 0)));
    close_file(f);
    return bytes;
}

// The items of a list an older editor wrote as text: separated by commas
// or line ends (CR, LF or CR LF), each maybe in double quotes, which may
// enclose commas; blanks around an item do not belong to it.
void read_text_items(const std::string& bytes, std::vector<std::string>& items) {
    const auto ends_item = [&](size_t at) { return bytes[at] == ',' || bytes[at] == '\r' || bytes[at] == '\n'; };
    size_t at = 0;
    // Each pass reads one item into the next name. Names left over when the text runs out keep
    // what they had, and items beyond the last name are ignored.
    for (std::string& item : items) {
        if (at >= bytes.size()) break;
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
        std::string text;
        if (at < bytes.size() && bytes[at] == '"') {
            // A line end also closes a quoted item, so a missing closing quote spoils one line and
            // not the rest of the list. For "Town, night",Cave the first item is Town, night with
            // its comma, and the second is Cave.
            for (++at; at < bytes.size() && bytes[at] != '"' && bytes[at] != '\r' && bytes[at] != '\n'; ++at)
                text += bytes[at];
            while (at < bytes.size() && !ends_item(at)) ++at;  // the closing quote and anything after it
        } else {
            for (; at < bytes.size() && !ends_item(at); ++at) text += bytes[at];
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        }
        item = text.substr(0, kSongNameChars);
        // Steps over exactly one separator, with CR LF taken as one. Two commas in a row therefore
        // give an empty item, which keeps the later names on their own song numbers.
        if (at < bytes.size()) at += bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
    }
}

void convert_song_names() {
    const std::string path = game_lump_path("songdata.bin");
    if (file_exists(path)) return;
    upgrade_message("Upgrading Song Name format...");
    std::vector<std::string> names(kOldSongNames);
    const std::string sng = upgrade_lump(".sng");
    if (file_exists(sng)) read_text_items(file_start(sng, kSongListBytes), names);
    // Looks from 99 down for the highest song that has a name or a music file in either naming.
    // Song 12 as the highest gives 13 records below. Song 0 is not tested: when no higher song
    // turns up, the stored maximum stays as it was.
    for (int i = kOldSongNames - 1; i >= 1; --i) {
        const std::string n = std::to_string(i);
        if (!names[size_t(i)].empty() || file_exists(upgrade_lump("." + n)) ||
            file_exists(game_lump_path("song" + n + ".mid"))) {
            gen[genMaxSong] = i;
            break;
        }
    }
    const int size = curbinsize(binSONGDATA);
    // Stored before the lump is written in this size, so the later resize step leaves the new
    // records alone.
    set_binsize(binSONGDATA, size);
    // Written even with no songs, so that the next load finds the lump.
    const int64_t songs = std::max<int64_t>(int64_t(gen[genMaxSong]) + 1, 0);
    std::string bytes(size_t(songs * size), '\0');
    // The game may count more songs than the old list could name. Those from 100 up get an empty
    // name, since the list holds no entry for them.
    for (int64_t i = 0; i < songs; ++i) {
        IntArray record(0, size / 2 - 1);
        write_packed_string(i < kOldSongNames ? names[size_t(i)] : "", record, 0, kSongNameChars);
        std::string rec(size_t(size), '\0');
        store_words(record, rec);
        bytes.replace(size_t(i * size), size_t(size), rec);
    }
    write_or_fail(path, bytes);
}

// ---- Master palettes, shop stock, menus, UI colours -------------------------

void convert_master_palette() {
    if (file_exists(lump_path_anycase(palettes_bin_path()))) return;
    upgrade_message("Upgrading Master Palette format...");
    MasterPalette pal;
    // The built-in palette is loaded first, so a game without the old lump still gets usable
    // colours in its new file.
    load_default_master_palette(pal);
    if (file_exists(upgrade_lump(".mas")))
        loadpalette(pal, 0);  // from the old lump while there is no palettes.bin
    else
        debug("Warning: " + lumpbase + ".mas does not exist (which should never happen)");
    savepalette(pal, 0);
}

void create_default_menus() {
    const MenuDefFiles files = game_menu_def_files();
    if (file_exists(files.items_file)) return;
    upgrade_message("Creating default menu file...");
    MenuDef menu;
    // The menu's items are created here and released again at the end, once the menu has been
    // saved as number 0.
    create_default_menu(menu);
    save_menu_def(files, menu, 0);
    delete_menu_items(menu);
}

void add_default_ui_colors() {
    const std::string path = game_lump_path("uicolors.bin");
    const int size = getbinsize(binUICOLORS);
    // Counts whole tables only, so a part table at the end of the file is written again in full. A
    // missing file counts as 0.
    const int64_t tables = size > 0 && file_exists(path) ? std::max<int64_t>(file_length(path), 0) / size : 0;
    // With highest palette 2 the game needs 3 tables. If the file holds 1, tables 1 and 2 are
    // added and table 0 keeps its colours.
    if (tables < int64_t(gen[genMaxMasterPal]) + 1) {
        upgrade_message("Adding default UI colors...");
        UIColorTable old;
        OldDefaultUIColors(old);
        for (int64_t p = tables; p <= gen[genMaxMasterPal]; ++p) SaveUIColors(old, int(p));
    }
    constexpr int kHighlightEntry = 17;
    // The second pass also covers the tables just added. A highlight entry of 0 is taken as not
    // set and gets a colour matched in that table's own palette; tables with any other value are
    // not written.
    for (int p = 0; p <= gen[genMaxMasterPal]; ++p) {
        UIColorTable colors;
        LoadUIColors(colors, p);
        if (colors[kHighlightEntry] != 0) continue;
        MasterPalette pal;
        load_default_master_palette(pal);
        loadpalette(pal, p);
        colors[kHighlightEntry] = nearest_palette_color(pal, 0, 1) & 0xFF;
        SaveUIColors(colors, p);
    }
}

void convert_password() {
    // At most one branch runs, and a version above PW3 matches neither. Both end in the same
    // stored hash, so later code has one format to deal with.
    if (gen[genPassVersion] == kPasswordPW3) {
        upgrade_message("Updating PW3 password storage format");
        store_password_hash(decode_password_pw3());
    } else if (gen[genPassVersion] < kPasswordPW3) {
        upgrade_message("Updating PW2 password storage format");
        store_password_hash(decode_password_pw2());
        for (int w = genPW2Bits; w <= genPW2End; ++w) gen[w] = 0;
    }
}

}  // namespace

void resize_lump_records(const std::string& file, int index, int header, bool keep_binsize) {
    const int old_size = getbinsize(index);
    const int new_size = curbinsize(index);
    // Records are not made smaller: data with an equal or larger stored size is left as it is.
    if (old_size >= new_size) return;
    upgrade_message(path_file_part(file) + " record size = " + std::to_string(new_size));
    // With no usable old size, or no file, there is nothing to convert and just the stored size is
    // brought up to date. That size changes after the file does, so it describes the old layout
    // for as long as the old file is in place.
    if (old_size >= 1 && file_exists(file)) widen_records(file, old_size, new_size, header);
    if (!keep_binsize) set_binsize(index, new_size);
}

void clamp_with_message(int32_t& value, int32_t low, int32_t high, const std::string& description) {
    const int32_t old = value;
    // std::clamp needs low not to exceed high. A high below low, as an empty list may give, is
    // raised to low: value 5 with range 0 to -1 becomes 0.
    value = std::clamp(value, low, std::max(low, high));
    if (value != old)
        debug("Clamped invalid " + description + " value " + std::to_string(old) + " to " + std::to_string(value));
}

// Runs the lump steps in the order they depend on each other. Missing lumps are supplied first,
// with their stored sizes already current, so the resize calls that follow pass over them. Each
// step tests for itself whether it is needed, so a game that is up to date goes through with
// little written.
void upgrade_lumps_and_sizes() {
    generate_archinym();
    supply_font();
    add_vehicle_data();
    complete_binsize();  // before any resize: a missing entry becomes its legacy size
    init_extended_attack_data();
    convert_song_names();
    gen[genMasterPal] = std::max(0, gen[genMasterPal]);
    convert_master_palette();
    convert_mas_palettes();
    // Zero counts as not set here, and each of the two words is tested separately, so a value the
    // game did set is kept.
    if (gen[genBattleDisplay1] == 0) gen[genBattleDisplay1] = kBattleDisplayDefault;
    if (gen[genBattleDisplay2] == 0) gen[genBattleDisplay2] = kBattleDisplayDefault;
    // An empty lump has no records but lets later steps open the file.
    if (!file_exists(upgrade_lump(".stf"))) touch_file(upgrade_lump(".stf"));

    const struct {
        const char* name;  // a plain lump, or a prefix lump when it starts with "."
        int index;
    } first_sizes[] = {{"attack.bin", binATTACK}, {".stf", binSTF},         {"songdata.bin", binSONGDATA},
                       {"sfxdata.bin", binSFXDATA}, {".map", binMAP},       {"menus.bin", binMENUS},
                       {"menuitem.bin", binMENUITEM}},
      later_sizes[] = {{".say", binSAY}, {".dt0", binDT0}, {".dt1", binDT1}, {".itm", binITM}};
    const auto path_of = [](const char* name) { return name[0] == '.' ? upgrade_lump(name) : game_lump_path(name); };
    for (const auto& s : first_sizes) resize_lump_records(path_of(s.name), s.index, 0, false);

    // Placed after the resizing of menus.bin and menuitem.bin, so the default menu is saved with
    // the record sizes already current.
    create_default_menus();

    for (const auto& s : later_sizes) resize_lump_records(path_of(s.name), s.index, 0, false);
    // Every map's definitions are widened from the same stored size, which
    // is recorded once after the last. A map without the lump is skipped.
    for (int map = 0; map <= upgrade_last_map(); ++map) {
        const std::string npcs = maplumpname(map, "n");
        if (file_exists(npcs)) resize_lump_records(npcs, binN, kNPCDefinitionsHeader, true);
    }
    // A larger stored size is newer data, read as it is stored.
    if (getbinsize(binN) < curbinsize(binN)) set_binsize(binN, curbinsize(binN));
    // The tables must have their full width before the next step counts them by the stored size
    // and reads them.
    resize_lump_records(game_lump_path("uicolors.bin"), binUICOLORS, 0, false);

    add_default_ui_colors();
    convert_password();
}
