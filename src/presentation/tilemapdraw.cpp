// tilemapdraw.cpp
#include "presentation/tilemapdraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/randomgen.h"
#include "presentation/blit8.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/videopages.h"

namespace {

// Reads and writes map tiles, decides which tile shows at a position, and draws layers onto frames
// or into a scaled overview picture. drawmap stores its tileset's animation offsets in shared
// state, then hands a view of the page's rows to drawmap_frame, which uses whatever offsets were
// set last. The outside tile is shared too and applies to whichever map is drawn or looked up
// next. drawmap_frame repeats the rule of maptile_at inline for speed, so a change to one has to
// be made in the other. The overview picture works out its own offsets and leaves the shared ones
// alone.
constexpr int32_t kFirstAnimated = 160;
constexpr int32_t kSecondPattern = 208;
constexpr int32_t kMaxMinimapZoom = 20;
constexpr uint8_t kOverheadBit = 0x80;

int32_t outside = -1;
int32_t anim_offset[2] = {0, 0};

// Offsets may be negative (a pattern moving up), and % keeps the sign.
int64_t floor_mod(int64_t a, int64_t n) {
    // n must be positive. For example, -5 % 160 is -5, which becomes 155.
    const int64_t r = a % n;
    return r < 0 ? r + n : r;
}

bool inside(const TileMap& map, int64_t x, int64_t y) {
    // The data must hold the whole map, so a layer that is not loaded has no inside at all. The
    // product is taken in 64 bits so that large sizes cannot overflow.
    return x >= 0 && y >= 0 && x < map.wide && y < map.high &&
           int64_t(map.data.size()) >= int64_t(map.wide) * map.high;
}

// Does no checks of its own: callers must have passed inside() or an equal test first.
uint8_t tile_byte(const TileMap& map, int64_t x, int64_t y) { return map.data[size_t(y * map.wide + x)]; }

int32_t animated(int32_t tile, const int32_t offsets[2]) {
    // The higher range is tested first because its tiles also pass the second test. The result
    // wraps within the strip: tile 165 with offset 32 gives 37, and tile 210 with offset -16 gives
    // 2 - 16 = -14, which wraps to 146.
    if (tile >= kSecondPattern) return int32_t(floor_mod(int64_t(tile) - kSecondPattern + offsets[1], kTilesetTiles));
    if (tile >= kFirstAnimated) return int32_t(floor_mod(int64_t(tile) - kFirstAnimated + offsets[0], kTilesetTiles));
    return tile;
}

void offsets_of(const TilesetCacheEntry* tileset, int32_t out[2]) {
    for (int p = 0; p < 2; ++p)
        out[p] = tileset ? int32_t(int64_t(tileset->anim[p].cycle) + tileset->tastuf[p].starttile) : 0;
}

bool strip_has_tile(const Frame* strip, int32_t tile) {
    // Tiles are stacked downwards, so tile 3 needs a strip at least 80 rows high.
    return tile >= 0 && int64_t(tile + 1) * kTileSize <= strip->h && strip->w >= kTileSize;
}

}  // namespace

int32_t readblock(const TileMap& map, int32_t x, int32_t y) {
    if (!inside(map, x, y)) {
        debug("illegal readblock call " + std::to_string(x) + " " + std::to_string(y));
        return 0;
    }
    return tile_byte(map, x, y);
}

void writeblock(TileMap& map, int32_t x, int32_t y, int32_t value) {
    if (!inside(map, x, y)) {
        debug("illegal writeblock call " + std::to_string(x) + " " + std::to_string(y));
        return;
    }
    // Only the low 8 bits are kept, so 300 is stored as 44.
    map.data[size_t(int64_t(y) * map.wide + x)] = uint8_t(value);
}

void set_outside_tile(int32_t tile) { outside = tile; }

int32_t outside_tile() { return outside; }

void set_anim_offsets(int32_t offset0, int32_t offset1) {
    anim_offset[0] = offset0;
    anim_offset[1] = offset1;
}

int32_t animate_tile(int32_t tile) { return animated(tile, anim_offset); }

int32_t maptile_at(const TileMap& map, int32_t x, int32_t y, int32_t mode, const TileMap* wall) {
    int64_t mx = x, my = y;
    // Must come before the wrapping, which divides by the map's sizes.
    if (map.wide <= 0 || map.high <= 0 || int64_t(map.data.size()) < int64_t(map.wide) * map.high) return -1;
    if (outside == -1) {
        // On a map 30 tiles wide, x -1 becomes 29 and x 30 becomes 0.
        mx = floor_mod(mx, map.wide);
        my = floor_mod(my, map.high);
    } else if (!inside(map, mx, my)) {
        // The edge tile belongs to the first layer only, and not to the overhead pass, so it is
        // not drawn again over other layers.
        return map.layer != 0 || mode == 2 ? -1 : outside;
    }
    const int32_t t = tile_byte(map, mx, my);
    if (t == 0 && map.layer > 0) return -1;  // tile 0 is empty on every layer but the first
    if (mode > 0) {
        if (wall && inside(*wall, mx, my)) {
            // The tile is dropped when the pass and the overhead bit disagree: a wall byte of 0x80
            // hides it in mode 1 and shows it in mode 2. Where the wall map does not reach, the
            // tile counts as not overhead.
            if ((mode == 2) != ((tile_byte(*wall, mx, my) & kOverheadBit) != 0)) return -1;
        } else if (mode == 2) {
            return -1;
        }
    }
    return t;
}

void drawmap(const TileMap& map, int32_t x, int32_t y, const TilesetCacheEntry* tileset, int32_t page,
             bool transparent, int32_t mode, const TileMap* wall, int32_t firstrow, int32_t rowcount) {
    if (!tileset) {
        debug("drawmap null ptr");
        return;
    }
    // These offsets stay in force after the call, for animate_tile and for direct calls of
    // drawmap_frame.
    offsets_of(tileset, anim_offset);
    Frame* dest = page_frame(page, "drawmap");
    if (!dest) return;
    const int32_t rows = rowcount == -1 ? dest->h : rowcount;
    Frame* view = frame_new_view(dest, 0, firstrow, dest->w, rows);
    if (!view) return;
    // The view's row 0 is firstrow of the page, so map row y lands there and not at the top of the
    // page.
    drawmap_frame(map, x, y, tileset->spr, view, transparent, mode, wall, false);
    frame_unload(&view);
}

void drawmap_frame(const TileMap& map, int32_t x, int32_t y, const Frame* strip, Frame* dest, bool transparent,
                   int32_t mode, const TileMap* wall, bool noanim) {
    if (!strip || !strip->image || !dest || !dest->image) {
        debug("drawmap_frame null ptr");
        return;
    }
    if (cliprect.frame != dest) setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, dest);
    ensure_clip(dest);
    // What maptile_at and the strip checks decide for every tile, worked
    // out once for the whole layer: this runs for every layer each frame.
    if (map.wide <= 0 || map.high <= 0 || int64_t(map.data.size()) < int64_t(map.wide) * map.high) return;
    const bool wrap = outside == -1;
    const bool upper = map.layer != 0;
    // Fixed for the whole layer, since positions outside the map are not checked against the wall
    // map.
    const int32_t outside_shown = upper || mode == 2 ? -1 : outside;
    const bool wall_ok = wall && wall->wide > 0 && wall->high > 0 &&
                         int64_t(wall->data.size()) >= int64_t(wall->wide) * wall->high;
    // A strip narrower than a tile counts as having no tiles, so nothing is drawn from it.
    const int64_t strip_tiles = strip->w >= kTileSize ? strip->h / kTileSize : 0;
    const int64_t tile_bytes = int64_t(kTileSize) * strip->pitch;
    // Without a mask the image serves as its own mask in the direct blit.
    const uint8_t* strip_mask = strip->mask ? strip->mask : strip->image;
    // One tile of the strip, described in place rather than made as a view,
    // for the tiles cut by the clip.
    Frame tile = *strip;
    // The copy borrows the strip's pixels. The fields below drop its ties to the strip's cache
    // entry and reference count, so it must not be unloaded.
    tile.h = kTileSize;
    tile.w = kTileSize;
    tile.flags = FRAME_VIEW;
    tile.refcount = NOREFC;
    tile.arraylen = 1;
    tile.cacheentry = nullptr;
    tile.sprset = nullptr;

    // Division rounds toward zero, so negative positions are rounded down by hand: x -1 and x -20
    // both give column -1, and x -21 gives -2.
    const int64_t first_col = x >= 0 ? x / kTileSize : -((int64_t(kTileSize) - 1 - x) / kTileSize);
    const int64_t first_row = y >= 0 ? y / kTileSize : -((int64_t(kTileSize) - 1 - y) / kTileSize);
    // Zero or negative, so that a partly hidden tile covers the left edge: x 25 starts at -5 with
    // column 1, and x -5 starts at -15 with column -1.
    const int32_t start_x = -int32_t(floor_mod(x, kTileSize));
    const int32_t start_y = -int32_t(floor_mod(y, kTileSize));
    const int64_t first_mx = wrap ? floor_mod(first_col, map.wide) : first_col;
    int64_t row = first_row;
    for (int32_t sy = start_y; sy < dest->h; sy += kTileSize, ++row) {
        const int64_t my = wrap ? floor_mod(row, map.high) : row;
        const bool row_inside = my >= 0 && my < map.high;
        // True when part of this row of tiles falls above or below the clip; those tiles take the
        // slower clipped path.
        const bool row_clipped = sy < cliprect.top || int64_t(sy) + kTileSize - 1 > cliprect.bottom;
        const uint8_t* map_row = row_inside ? map.data.data() + my * map.wide : nullptr;
        const bool wall_row = wall_ok && row_inside && my < wall->high;
        int64_t mx = first_mx;
        for (int32_t sx = start_x; sx < dest->w; sx += kTileSize) {
            int32_t t;
            if (map_row && mx >= 0 && mx < map.wide) {
                t = map_row[mx];
                if (t == 0 && map.layer > 0) t = -1;  // tile 0 is empty on every layer but the first
                if (t >= 0 && mode > 0) {
                    if (wall_row && mx < wall->wide) {
                        if ((mode == 2) != ((wall->data[size_t(my * wall->wide + mx)] & kOverheadBit) != 0)) t = -1;
                    } else if (mode == 2) {
                        t = -1;
                    }
                }
            } else {
                t = outside_shown;
            }
            // Advanced before the skips below, so that an empty tile still moves on to the next
            // map column.
            if (wrap && ++mx == map.wide) mx = 0;
            if (!wrap) ++mx;
            if (t < 0) continue;
            if (!noanim) t = animated(t, anim_offset);
            // With noanim, tiles 160 and up keep their numbers, so a strip of 160 tiles skips them
            // here.
            if (t < 0 || t >= strip_tiles) continue;
            const uint8_t* image = strip->image + t * tile_bytes;
            // A tile wholly within the clip is copied straight to the frame, without a clipping
            // test for its pixels.
            if (!row_clipped && sx >= cliprect.left && int64_t(sx) + kTileSize - 1 <= cliprect.right) {
                blit_tile20_8bit(image, strip_mask + t * tile_bytes, strip->pitch,
                                 dest->image + int64_t(sy) * dest->pitch + sx, dest->pitch, transparent);
                continue;
            }
            tile.image = const_cast<uint8_t*>(image);
            // Moved by the same distance as the image, so that both describe the same tile.
            tile.mask = strip->mask ? strip->mask + t * tile_bytes : nullptr;
            drawclipped(&tile, dest, nullptr, sx, sy, transparent);
        }
    }
}

Frame* minimap_frame(const std::vector<TileMap>& layers, const TilesetCacheEntry* const* tilesets, int32_t& zoom) {
    if (layers.empty() || layers[0].wide <= 0 || layers[0].high <= 0) {
        debug("minimap_frame: no map");
        return nullptr;
    }
    const TileMap& base = layers[0];
    if (zoom == -1) {
        const Frame* page = vpage >= 0 && size_t(vpage) < vpages.size() ? vpages[size_t(vpage)] : nullptr;
        const int32_t pw = page ? page->w : 320, ph = page ? page->h : 200;
        // A 64 by 64 map on a 320 by 200 page gives min(5, 3) = 3. A map wider or higher than the
        // page in tiles gives 0, which is raised to 1.
        zoom = std::clamp(std::min(pw / base.wide, ph / base.high), 1, kMaxMinimapZoom);
    }
    if (zoom < 1) {
        debug("minimap_frame: invalid zoom " + std::to_string(zoom));
        return nullptr;
    }
    Frame* out = frame_new(int32_t(std::min<int64_t>(int64_t(base.wide) * zoom, INT32_MAX)),
                           int32_t(std::min<int64_t>(int64_t(base.high) * zoom, INT32_MAX)), 1, true, false);
    if (!out) return nullptr;
    // Tile pixels covered by one picture pixel along each axis: 4 at zoom 5.
    const float step = float(kTileSize) / float(zoom);
    std::vector<std::array<int32_t, 2>> offsets(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) offsets_of(tilesets ? tilesets[i] : nullptr, offsets[i].data());
    for (int32_t py = 0; py < out->h; ++py)
        for (int32_t px = 0; px < out->w; ++px) {
            const int32_t tx = px / zoom, ty = py / zoom;
            const float r1 = float(rand_fraction()), r2 = float(rand_fraction());
            // Rounding in single precision can land on 20: keep inside the tile.
            const int32_t sx = std::clamp(int32_t(std::floor((r1 + float(px % zoom)) * step)), 0, kTileSize - 1);
            const int32_t sy = std::clamp(int32_t(std::floor((r2 + float(py % zoom)) * step)), 0, kTileSize - 1);
            uint8_t colour = 0;
            // Runs from the highest layer down and stops at the first nonzero pixel. If none is
            // found the pixel stays 0.
            for (size_t i = layers.size(); i-- > 0 && colour == 0;) {
                const TileMap& layer = layers[i];
                const TilesetCacheEntry* ts = tilesets ? tilesets[i] : nullptr;
                // A layer without a tileset, or smaller than the first one at this position, lets
                // the layers below show through.
                if (!ts || !ts->spr || !ts->spr->image || !inside(layer, tx, ty)) continue;
                int32_t t = tile_byte(layer, tx, ty);
                if (t == 0 && layer.layer >= 1) continue;
                t = animated(t, offsets[i].data());
                if (!strip_has_tile(ts->spr, t)) continue;
                colour = ts->spr->image[(int64_t(t) * kTileSize + sy) * ts->spr->pitch + sx];
            }
            out->image[int64_t(py) * out->pitch + px] = colour;
        }
    return out;
}

Frame* minimap_frame_one(const TileMap& map, const TilesetCacheEntry* tileset, int32_t& zoom) {
    // A copy of the one layer, so the lookup runs as for a whole map.
    const std::vector<TileMap> layers(1, map);
    // The address of the single pointer serves as a tileset array of length one, matching the one
    // layer. The copied layer number still decides whether tile 0 is empty.
    return minimap_frame(layers, &tileset, zoom);
}
