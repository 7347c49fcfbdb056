// upgrade.cpp - the upgrade of an old game's data, on a whole game folder
// made from the input, with its progress console drawn on the test
// backend. Input: a flags word (bit 0 a full upgrade, bit 1 timed), gen's
// words (also written as the ".gen" lump, which the upgrade rewrites),
// binsize.bin, the layout part, "fixbits.bin", then the lumps of
// kContentLumps in order.
//
// The layout part says which files exist beyond the non-empty parts, and
// how long the files are that the upgrade only measures: a 32-bit mask of
// the parts from fixbits.bin on that are written even when empty, a 16-bit
// mask of kMarkerLumps written as empty files, then two bytes for each of
// kSizedLumps: 0 for no file, else 1 + the whole records (up to 3), and a
// signed count of bytes added to them.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/commandline.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "gamedata/supportdata.h"
#include "gamedata/upgrade.h"
#include "presentation/fonts.h"
#include "presentation/graphicscore.h"
#include "presentation/spritecache.h"
#include "support/fuzzharness.h"
#include "support/presetgames.h"
#include "support/testbackend.h"

namespace {

// A lump of the game: a plain lump's name, a prefix lump's extension (it
// starts with "."), or map `map`'s lump with extension letter `name`.
struct LumpName {
    const char* name;
    int map = -1;
};

std::string lump_file(const LumpName& lump) {
    if (lump.map >= 0) return maplumpname(lump.map, lump.name);
    return lump.name[0] == '.' ? lumpbase + lump.name : workingdir + "/" + lump.name;
}

// The lumps whose bytes the upgrade reads or rewrites, after fixbits.bin.
const LumpName kContentLumps[] = {
    {".say"},         {".dor"},         {".dox"},         {".fnt"},        {".tap"},          {".dt6"},
    {".pal"},         {".for"},         {".veh"},         {"attack.bin"},  {".dt1"},          {".dt0"},
    {".itm"},         {"songdata.bin"}, {".sng"},         {"palettes.bin"}, {".mas"},         {".stf"},
    {"sfxdata.bin"},  {".map"},         {"menus.bin"},    {"menuitem.bin"}, {"uicolors.bin"}, {".tmn"},
    {"t", 0},         {"n", 0},         {"d", 0},         {"t", 1},        {"n", 1},          {"d", 1},
};
constexpr size_t kContentParts = 1 + std::size(kContentLumps);  // fixbits.bin first

// The lumps whose being there is all the upgrade asks of them.
const LumpName kMarkerLumps[] = {
    {"archinym.lmp"}, {"p", 0}, {"e", 0}, {"l", 0}, {"p", 1}, {"e", 1}, {"l", 1},
};

// The lumps the upgrade only measures: the record size each is counted in.
struct SizedLump {
    LumpName lump;
    int sprite_type;  // the sprite set whose size a record is; -1: record_bytes
    int record_bytes;
};
const SizedLump kSizedLumps[] = {
    {{".til"}, -1, 64000}, {{".mxs"}, -1, 64000}, {{".pt0"}, 0, 0}, {{".pt1"}, 1, 0}, {{".pt2"}, 2, 0},
    {{".pt3"}, 3, 0},      {{".pt4"}, 4, 0},      {{".pt5"}, 5, 0}, {{".pt6"}, 6, 0}, {{".pt7"}, 7, 0},
    {{".pt8"}, 8, 0},
};
constexpr int kMostSizedRecords = 3;

int64_t record_bytes(const SizedLump& s) {
    if (s.sprite_type < 0) return s.record_bytes;
    const SpriteTypeInfo& info = sprite_types[s.sprite_type];
    return int64_t(info.width) * info.height * info.frames / 2;
}

std::string program_folder;  // holds the support data file; kept for the process

void release_drawing() {
    close_graphics();
    remove_fake_clock();
    std::error_code ec;
    if (!program_folder.empty()) std::filesystem::remove_all(program_folder, ec);
}

// The test backend's window, the fake clock and the default font, as the
// player has them when it upgrades; the support data file beside the
// "program". Made once, let go at the end.
void prepare_upgrade() {
    static bool done = false;
    if (done) return;
    done = true;
    install_fake_clock();
    use_test_backend();
    init_graphics();
    std::atexit(release_drawing);
    IntArray font;
    get_default_font(font);
    setfonts_from_legacy(font);
    init_sprite_types();
    std::string pattern = fuzz_tmp_folder() + "../program-XXXXXX";
    if (::mkdtemp(pattern.data())) program_folder = pattern;
    if (program_folder.empty() || !write_support_data_file(program_folder + "/" + kSupportDataFile)) {
        std::perror("upgrade target: cannot write the support data file");
        std::abort();
    }
}

void write_sized_lump(const SizedLump& s, FuzzReader& layout) {
    const int first = layout.take_byte();
    const int extra = static_cast<int8_t>(layout.take_byte());
    if (first == 0) return;
    const int64_t length = (first - 1) % (kMostSizedRecords + 1) * record_bytes(s) + extra;
    fuzz_write_file(lump_file(s.lump), std::string(size_t(std::max<int64_t>(length, 0)), '\0'));
}

}  // namespace

FUZZ_TARGET(data, size) {
    prepare_upgrade();
    exedir = program_folder;
    gamefile = "fuzzgame.rpg";
    const FuzzRecordInput in = fuzz_record_input(data, size, 1 + kContentParts);
    full_upgrade = (in.record & 1) != 0;
    time_upgrade = (in.record & 2) != 0;
    save_gen(lumpbase + ".gen");

    FuzzReader layout{in.lumps[0]};
    uint32_t written = 0;
    for (int i = 0; i < 4; ++i) written |= uint32_t(layout.take_byte()) << (8 * i);
    const int markers = layout.take_byte() | layout.take_byte() << 8;
    for (size_t i = 0; i < kContentParts; ++i) {
        const std::string_view bytes = in.lumps[1 + i];
        if (bytes.empty() && !(written >> i & 1)) continue;
        fuzz_write_file(i == 0 ? workingdir + "/fixbits.bin" : lump_file(kContentLumps[i - 1]), bytes);
    }
    for (size_t i = 0; i < std::size(kMarkerLumps); ++i)
        if (markers >> i & 1) fuzz_write_file(lump_file(kMarkerLumps[i]), "");
    for (const SizedLump& s : kSizedLumps) write_sized_lump(s, layout);

    upgrade_game_data();
    full_upgrade = false;
    time_upgrade = false;
    testgfx_state().presents.clear();
    testgfx_state().palettes.clear();
}

namespace {

// The length of the game's file of that name in any letter case, -1 when there is none.
int64_t length_of(const std::string& path) {
    std::error_code ec;
    const auto length = std::filesystem::file_size(lump_path_anycase(path), ec);
    return ec ? -1 : int64_t(length);
}

// The game in the game folder as an input of the target, with these flags.
std::string game_seed(int flags) {
    std::string layout(6, '\0');
    uint32_t written = 0;
    std::vector<std::string> parts = {layout};
    const std::string fixbits = workingdir + "/fixbits.bin";
    for (size_t i = 0; i < kContentParts; ++i) {
        const std::string path = i == 0 ? fixbits : lump_file(kContentLumps[i - 1]);
        if (length_of(path) >= 0) written |= 1u << i;
        parts.push_back(fuzz_read_file(lump_path_anycase(path)));
    }
    int markers = 0;
    for (size_t i = 0; i < std::size(kMarkerLumps); ++i)
        if (length_of(lump_file(kMarkerLumps[i])) >= 0) markers |= 1 << i;
    for (int i = 0; i < 4; ++i) parts[0][size_t(i)] = char(written >> (8 * i) & 0xFF);
    parts[0][4] = char(markers & 0xFF);
    parts[0][5] = char(markers >> 8 & 0xFF);
    for (const SizedLump& s : kSizedLumps) {
        const int64_t length = length_of(lump_file(s.lump));
        if (length < 0) {
            parts[0] += std::string(2, '\0');
            continue;
        }
        const int64_t unit = std::max<int64_t>(record_bytes(s), 1);
        const int64_t records = std::min<int64_t>(length / unit, kMostSizedRecords);
        const int64_t extra = std::clamp<int64_t>(length - records * unit, -128, 127);
        parts[0] += char(1 + records);
        parts[0] += char(int8_t(extra));
    }
    return fuzz_record_seed(flags, parts);
}

}  // namespace

FUZZ_SEEDS(seeds) {
    prepare_upgrade();
    exedir = program_folder;
    gamefile = "fuzzgame.rpg";
    const std::string folder = fuzz_game_folder();
    for (int version = 0; version <= 5; ++version) {
        make_old_game(folder, version, "fuzzgame");
        seeds.add("old_version_" + std::to_string(version), game_seed(0));
        fuzz_reset();
    }
    make_old_game(folder, 0, "fuzzgame");
    seeds.add("old_full_timed", game_seed(3));
    fuzz_reset();

    make_complete_game(folder, "fuzzgame");
    seeds.add("complete", game_seed(0));
    // Every fix bit clear: the fixes run over current data, the full
    // upgrade's ones too.
    std::filesystem::remove(lump_path_anycase(workingdir + "/fixbits.bin"));
    seeds.add("complete_no_fix_bits", game_seed(1));
    fuzz_reset();
}
