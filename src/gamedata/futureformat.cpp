// futureformat.cpp
#include "gamedata/futureformat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "gamedata/herodefs.h"
#include "gamedata/lumpnames.h"
#include "gamedata/scriptpackage.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "ui/dialogs.h"

namespace {

// The game last warned about, kept for the whole run: a game loaded again
// (a new game, a loaded save) is not warned about twice.
bool warned = false;
std::string warned_game;

constexpr int64_t kNewerBinsizeLength = 27;  // 13 sizes take 26 bytes; a newer kit keeps more
constexpr int32_t kNewestPackageFormat = 1;
constexpr int32_t kNewestScriptFormat = 2;
constexpr int64_t kFixBitsChunk = 65536;  // bytes of fixbits.bin read at a time

// A missing file, one that cannot be opened and a failed length query all give 0. In
// check_future_format that falls below kNewerBinsizeLength, so the record sizes themselves are
// compared instead.
int64_t plain_lump_length(const std::string& path) {
    File* f = file_exists(path) ? open_file(path, ACCESS_READ) : nullptr;
    if (!f) return 0;
    const int64_t length = file_length(f);
    close_file(f);
    return length < 0 ? 0 : length;
}

// The offset in bytes of the first non-zero byte at or after from, or n.
// Eight bytes are tested at a time: a file of newer fixes is nearly all zero.
size_t next_nonzero(const unsigned char* bytes, size_t from, size_t n) {
    size_t at = from;
    // The bound keeps every eight-byte read inside the n bytes held, so up to seven bytes at the
    // end are left to the byte loop below.
    for (; at + 8 <= n; at += 8) {
        uint64_t word;
        // Copied instead of read through a cast pointer, because from can be any offset and need
        // not be aligned for a 64-bit value.
        std::memcpy(&word, bytes + at, 8);
        // The non-zero byte is somewhere in this group; at stays on the group's start and the byte
        // loop finds the exact place.
        if (word) break;
    }
    while (at < n && !bytes[at]) ++at;
    return at;
}

// Every set bit of fixbits.bin from the first this program does not know,
// the file read once from start to end.
void check_unknown_fixbits() {
    const std::string path = game_lump_path("fixbits.bin");
    File* f = file_exists(path) ? open_file(path, ACCESS_READ) : nullptr;
    if (!f) return;
    std::vector<unsigned char> chunk(static_cast<size_t>(kFixBitsChunk));
    int64_t base = 0;  // file offset of chunk[0]
    for (;;) {
        const int64_t got = file_read(f, chunk.data(), kFixBitsChunk);
        // Ends the scan at the end of the file and on a read error alike.
        if (got <= 0) break;
        const size_t n = size_t(got);
        const int64_t first_unknown_byte = kFixBitsKnown / 8;
        // Only the chunk holding the first unknown byte starts part way in. If that byte were 10,
        // the first chunk would start at 10 and later ones at 0. A chunk lying wholly before it
        // starts at its own end, so nothing in it is tested.
        size_t at = base >= first_unknown_byte ? 0 : size_t(std::min<int64_t>(first_unknown_byte - base, got));
        while ((at = next_nonzero(chunk.data(), at, n)) < n) {
            for (int b = 0; b < 8; ++b)
                if (chunk[at] & (1u << b)) {
                    // Bits count from the lowest of each byte: value 4 in byte 9 of the file is
                    // bit 9 * 8 + 2 = 74. The base makes the number one of the file, not of the
                    // chunk.
                    debug("Unknown fixbit " + std::to_string((base + int64_t(at)) * 8 + b) + " set");
                    // Called for each bit found, yet the player sees one screen, since the warning
                    // remembers the game. The log still lists all the bits.
                    warn_unsupported_rpg();
                }
            // Steps past the byte just reported; without this the search would return the same
            // byte for ever.
            ++at;
        }
        base += got;
    }
    close_file(f);
}

void check_script_package() {
    const std::string vlp = lump_path_anycase(lumpbase + ".vlp");
    if (!file_exists(vlp)) return;
    // A header left by another game must not stand in for a package without one.
    const std::string header_path = join_path(tmpdir, "vl");
    if (file_exists(header_path)) remove_file(header_path);
    unlumpfile(vlp, "vl", tmpdir, true);
    ScriptPackageHeader header;
    load_vlp_header(header_path, header);
    // The version fields are compared only for a valid header, so this test has to come before
    // them.
    if (!header.valid) {
        show_notification("The scripts in this game appear to be corrupt.");
        return;
    }
    // Either number alone is enough: package format 1 with script format 2 passes, while package
    // format 2 or script format 3 does not.
    if (header.package_format > kNewestPackageFormat || header.script_format > kNewestScriptFormat) {
        debug("Future VL format: vltalk ver='" + header.compiler_version + "' plotscr ver='" +
              header.plotscr_version + "' vlp ver=" + std::to_string(header.package_format) +
              " vlz ver=" + std::to_string(header.script_format) +
              " max func=" + std::to_string(header.max_function_id));
        show_notification(
            "This game has scripts that are not supported in this version of the TORVANEL. Download the latest "
            "version at " +
            download_site());
    }
}

}  // namespace

void check_record_sizes(const int (&current)[kRecordSizeCount]) {
    for (int i = 0; i < kRecordSizeCount; ++i) {
        // Records are handled as 16-bit words, so an odd byte count could not be a whole number of
        // them.
        if (current[i] % 2 != 0) {
            fatal_error("Oh noes! curbinsize(" + std::to_string(i) + ")=" + std::to_string(current[i]) +
                        " Please complain to the devs, who may have just done something stupid!");
            return;
        }
        const int stored = getbinsize(i);
        // A stored size that is smaller or equal passes without a word; only a larger one means
        // fields this program does not know. The loop goes on after a warning, so each such size
        // is logged.
        if (stored > current[i]) {
            debug("getbinsize(" + std::to_string(i) + ") = " + std::to_string(stored) +
                  ", but curbinsize = " + std::to_string(current[i]));
            warn_unsupported_rpg();
        }
    }
}

void check_future_format() {
    // The length is tested before the sizes because entries past the thirteenth have no
    // counterpart in the table to compare with. A file of 28 bytes, for instance, holds fourteen
    // sizes and warns at once.
    const int64_t binsize_length = plain_lump_length(game_lump_path("binsize.bin"));
    if (binsize_length >= kNewerBinsizeLength) {
        debug("binsize.bin length " + std::to_string(binsize_length));
        warn_unsupported_rpg();
    } else {
        int current[kRecordSizeCount];
        for (int i = 0; i < kRecordSizeCount; ++i) current[i] = curbinsize(i);
        check_record_sizes(current);
    }
    check_unknown_fixbits();
    if (gen[genNumElements] > kMaxElements) {
        warn_unsupported_rpg();
        // Per-element arrays such as those of EnemyDef have kMaxElements entries, and a larger
        // count would lead loops past their end. A game with 70 elements is played with the first
        // 64.
        gen[genNumElements] = kMaxElements;
    }
    check_script_package();
}

void warn_unsupported_rpg() {
    if (running_as_slave) {
        fatal_editor_version_mismatch();
        return;
    }
    // Only the latest game is remembered: loading game A, then B, then A again warns three times,
    // while loading A twice in a row warns once.
    if (warned && gamefile == warned_game) return;
    warned = true;
    warned_game = gamefile;
    debug("Unsupported RPG file!");
    const std::string message = "${K" + std::to_string(ui_colour(13)) + "}Unsupported RPG File ${K-1}" +
                                "\n\nThis game has features that are not supported in this version of the "
                                "TORVANEL. Download the latest version at " +
                                download_site() + "\nPress any key to continue, but " +
                                "be aware that some things might not work right...";
    // The page is cleared and drawn in full before it is presented and faded in, and the wait for
    // a key comes last, when the text can be read.
    clearpage(0, -1);
    draw_centered_message(message, ui_colour(1), 0);
    present_page(0);
    fade_in_and_mark();
    waitforanykey();
}

// The next sign found warns again, even for the same game.
void forget_unsupported_warning() {
    warned = false;
    warned_game.clear();
}
