// tileanims.cpp
#include "gamedata/tileanims.h"

#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"
#include "presentation/recordbuffer.h"

namespace {

// Copies a tileset's two animation patterns between TileAnimPattern and a flat array of 40 words,
// which loadset and storeset exchange with the tileset's record. Both directions go through the
// buffer given to setpicbuffer, so it must be set before the lump call and cleared after it. The
// two functions use the same word layout and must change together.
constexpr int kTileAnimSteps = 9;
constexpr int kPatternWords = 20;  // first tile, disabling tag, 9 operations, 9 arguments
constexpr int kRecordBytes = 80;   // both patterns

std::string tap_lump() { return lump_path_anycase(lumpbase + ".tap"); }

}  // namespace

void load_tile_animations(int tileset, TileAnimPattern (&patterns)[2]) {
    IntArray buf(0, 2 * kPatternWords - 1);
    // A negative tileset skips the read but still unpacks the zeroed buffer, so the caller's old
    // patterns are overwritten.
    if (tileset < 0) {
        debug("load_tile_animations: invalid tileset " + std::to_string(tileset));
    } else {
        setpicbuffer(buf, kRecordBytes);
        loadset(tap_lump(), tileset);
        setpicbuffer(nullptr, 0, 0);  // the buffer does not outlive this call
    }
    for (int p = 0; p < 2; ++p) {
        const int at = p * kPatternWords;
        TileAnimPattern& pattern = patterns[p];
        pattern.starttile = buf[at];
        pattern.disabletag = buf[at + 1];
        for (int s = 0; s < kTileAnimSteps; ++s) {
            pattern.op[s] = buf[at + 2 + s];
            // Arguments follow all nine operations: step 0 of pattern 1 has its operation in word
            // 22 and its argument in word 31.
            pattern.arg[s] = buf[at + 2 + kTileAnimSteps + s];
        }
    }
}

void save_tile_animations(int tileset, const TileAnimPattern (&patterns)[2]) {
    if (tileset < 0) {
        debug("save_tile_animations: invalid tileset " + std::to_string(tileset));
        return;
    }
    IntArray buf(0, 2 * kPatternWords - 1);
    for (int p = 0; p < 2; ++p) {
        const int at = p * kPatternWords;
        const TileAnimPattern& pattern = patterns[p];
        buf[at] = pattern.starttile;
        buf[at + 1] = pattern.disabletag;
        for (int s = 0; s < kTileAnimSteps; ++s) {
            buf[at + 2 + s] = pattern.op[s];
            buf[at + 2 + kTileAnimSteps + s] = pattern.arg[s];
        }
    }
    setpicbuffer(buf, kRecordBytes);
    storeset(tap_lump(), tileset);
    setpicbuffer(nullptr, 0, 0);
}
