// teleporttool.cpp
#include "field/teleporttool.h"

#include <algorithm>
#include <string>
#include <vector>

#include "field/currentmap.h"
#include "field/maploading.h"
#include "field/playstate.h"
#include "field/tilesetcache.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordnames.h"
#include "gamedata/tilemaps.h"
#include "presentation/controls.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/tilemapdraw.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/listmenus.h"
#include "ui/menusounds.h"
#include "ui/menustate.h"
#include "ui/modalscreens.h"
#include "ui/valueedit.h"

namespace {

// Runs a modal screen with two modes: a two-line menu that picks the map, and a position mode in
// which the arrows move a target tile over a scaled picture. TeleportScreen holds what both share.
// load_preview replaces the picture and then refits layout, target and scroll to it, while
// move_target changes only the last two. curmap and the leader's position are written only when
// the player confirms in position mode, so cancelling changes neither.
constexpr int32_t kScreenW = 320;
constexpr int32_t kScreenH = 200;
constexpr int32_t kMinZoom = 5;
constexpr int32_t kMaxZoom = 20;
constexpr int32_t kMenuY = 182;
constexpr int32_t kViewBorder = 2;
constexpr int32_t kMarginX = 40;  // pixels kept between the target and the view's edge
constexpr int32_t kMarginY = 30;
// A new map number shows its name at once, but its picture waits until the number has rested this
// long.
constexpr int32_t kReloadDelayTicks = 12;  // after the last change of the map number
constexpr int kArrowRepeatMs = 45;
constexpr int32_t kShiftStepX = 8;
constexpr int32_t kShiftStepY = 5;
constexpr int kUiTargetBlink = 3;
constexpr int32_t kControlsCleared = 8;  // controls 0..7

enum TeleportLine : int32_t { lineMap = 0, linePosition = 1 };

struct TeleportScreen {
    TeleportPreview preview;
    int32_t map = 0;
    XYPair target{0, 0};
    XYPair offset{0, 0};  // of the view on the screen
    XYPair view{kScreenW, kScreenH};
    XYPair scroll{0, 0};  // the preview's pixel at the view's top left
    StrArray captions{0, 1};
    MenuState state;
    bool position_mode = false;
    bool blink = false;
};

// Both sides must be at least 1, as they divide. A 20 x 15 map gives min(16, 13) = 13; a 100 x 100
// map gives 2, raised to 5, and has to scroll.
int32_t preview_zoom(int32_t wide, int32_t high) {
    return std::clamp(std::min(kScreenW / wide, kScreenH / high), kMinZoom, kMaxZoom);
}

// The lower zoom limit can push a big map past the maximum: 1000 tiles at 5 pixels are 5000. The
// product is taken in 64 bits so that it cannot wrap.
bool fits(int32_t wide, int32_t high, int32_t zoom) {
    return int64_t(wide) * zoom <= kTeleportPreviewMaxSide && int64_t(high) * zoom <= kTeleportPreviewMaxSide;
}

// The map slices draw these layers with the cache's tilesets, one entry a layer.
Frame* current_map_picture(int32_t zoom) {
    if (maptiles.size() > size_t(kTilesetLayers)) {
        const std::vector<TileMap> layers(maptiles.begin(), maptiles.begin() + kTilesetLayers);
        return minimap_frame(layers, tilesets.data(), zoom);
    }
    return minimap_frame(maptiles, tilesets.data(), zoom);
}

// Draws a map that is not loaded from its own layers and tilesets. Both are temporary and are
// released once the picture exists; only the frame goes to the caller, who must unload it.
Frame* other_map_picture(int32_t map, int32_t zoom) {
    std::vector<TileMap> layers;
    LoadTilemaps(layers, maplumpname(map, "t"));
    // The cache has no tileset entry for layers beyond kTilesetLayers.
    if (layers.size() > size_t(kTilesetLayers)) layers.resize(size_t(kTilesetLayers));
    IntArray record;
    read_gmap_record(map, record);
    TilesetCache sets{};
    load_layer_tilesets(sets, record, true);
    Frame* picture = minimap_frame(layers, sets.data(), zoom);
    free_tileset_cache(sets);
    UnloadTilemaps(layers);
    return picture;
}

// A picture of 101 pixels on a side of 320 starts at 160 - 51 = 109. One larger than the screen
// starts at 0 and is scrolled instead.
int32_t centred(int32_t frame_side, int32_t screen_side) {
    return std::max(screen_side / 2 - (frame_side + 1) / 2, 0);
}

void lay_out(TeleportScreen& t) {
    const Frame* f = t.preview.frame;
    const int32_t fw = f ? f->w : 0, fh = f ? f->h : 0;
    t.offset = {centred(fw, kScreenW), centred(fh, kScreenH)};
    // The same gap is left on both sides. A 300-pixel picture gets offset 10 and view 300, a
    // 500-pixel one offset 0 and view 320. Without a picture the view is empty.
    t.view = {kScreenW - 2 * t.offset.x, kScreenH - 2 * t.offset.y};
}

void clamp_target(TeleportScreen& t) {
    t.target.x = std::clamp(t.target.x, 0, std::max(t.preview.tiles.x - 1, 0));
    t.target.y = std::clamp(t.target.y, 0, std::max(t.preview.tiles.y - 1, 0));
}

// A picture no larger than the view has only scroll position 0.
void clamp_scroll(TeleportScreen& t) {
    const Frame* f = t.preview.frame;
    t.scroll.x = std::clamp(t.scroll.x, 0, std::max((f ? f->w : 0) - t.view.x, 0));
    t.scroll.y = std::clamp(t.scroll.y, 0, std::max((f ? f->h : 0) - t.view.y, 0));
}

void centre_scroll(TeleportScreen& t) {
    const int32_t z = t.preview.zoom;
    // Half a tile is added to aim at the tile's middle: tile 20 at zoom 10 in a 320-pixel view
    // gives 200 + 5 - 160 = 45.
    t.scroll = {t.target.x * z + z / 2 - t.view.x / 2, t.target.y * z + z / 2 - t.view.y / 2};
    clamp_scroll(t);
}

// Keeps the target tile at least a margin inside the view.
void follow_target(TeleportScreen& t) {
    const int32_t z = t.preview.zoom;
    const int32_t px = t.target.x * z, py = t.target.y * z;
    if (px - kMarginX < t.scroll.x) t.scroll.x = px - kMarginX;
    if (px + z + kMarginX > t.scroll.x + t.view.x) t.scroll.x = px + z + kMarginX - t.view.x;
    if (py - kMarginY < t.scroll.y) t.scroll.y = py - kMarginY;
    if (py + z + kMarginY > t.scroll.y + t.view.y) t.scroll.y = py + z + kMarginY - t.view.y;
    // At the map's edge this limit wins over the margin: a target at pixel 30 asks for scroll -10
    // and gets 0.
    clamp_scroll(t);
}

// The order matters: the view's size comes from the picture, the target's range from its tile
// counts, and the scroll from both. The current map goes in as -1 so that its loaded layers and
// tilesets are used.
void load_preview(TeleportScreen& t) {
    teleport_map_preview(t.preview, t.map == curmap.id ? -1 : t.map);
    lay_out(t);
    clamp_target(t);
    centre_scroll(t);
}

std::string map_text(int32_t map) { return std::to_string(map) + " " + get_map_name(map); }
std::string position_text(const XYPair& p) {
    return "X = " + std::to_string(p.x) + " Y = " + std::to_string(p.y);
}

void move_target(TeleportScreen& t) {
    const bool shift = keyval(kScLeftShift) > 0 || keyval(kScRightShift) > 0;
    const int32_t step_x = shift ? kShiftStepX : 1, step_y = shift ? kShiftStepY : 1;
    // Each arrow is tested by itself, so two together move diagonally and opposite ones cancel
    // out.
    auto arrow = [](int scancode) { return keyval(scancode, kArrowRepeatMs, kArrowRepeatMs) > 1; };
    if (arrow(kScUp)) t.target.y -= step_y;
    if (arrow(kScDown)) t.target.y += step_y;
    if (arrow(kScLeft)) t.target.x -= step_x;
    if (arrow(kScRight)) t.target.x += step_x;
    // The target is brought back onto the map before the view follows it, or the scroll would
    // chase a tile that does not exist.
    clamp_target(t);
    follow_target(t);
}

// Draws from back to front: background, border, picture, target and menu. The picture and target
// are clipped to the view, and the clip is restored before the menu, which may lie outside it.
void draw_tool(TeleportScreen& t, const ModalScreen& screen) {
    const int32_t page = vpage;
    draw_modal_background(screen, page);
    edgeboxstyle(t.offset.x - kViewBorder, t.offset.y - kViewBorder, t.view.x + 2 * kViewBorder,
                 t.view.y + 2 * kViewBorder, 0, page);
    const ClipState saved = saveclip();
    // The clip's right and bottom edges are inclusive, hence the -1.
    setclip_page(t.offset.x, t.offset.y, t.offset.x + t.view.x - 1, t.offset.y + t.view.y - 1, page);
    if (t.preview.frame)
        frame_draw(t.preview.frame, nullptr, t.offset.x - t.scroll.x, t.offset.y - t.scroll.y, 1, false, page);
    const int32_t z = t.preview.zoom;
    // The square covers one tile at the current zoom and alternates between a UI colour and 0,
    // since blink flips with each frame drawn.
    rectangle_page(t.offset.x + t.target.x * z - t.scroll.x, t.offset.y + t.target.y * z - t.scroll.y, z, z,
                   t.blink ? ui_colour(kUiTargetBlink) : 0, page);
    restoreclip(saved);
    t.blink = !t.blink;
    standardmenu(t.captions, t.state, 0, kMenuY, page, true, !t.position_mode);
    present_page(page);
}

}  // namespace

// Settles size and zoom from the map's header data first, so an unreadable or oversized map is
// refused before its layers are loaded or drawn.
bool teleport_map_preview(TeleportPreview& preview, int32_t map) {
    int32_t wide = 0, high = 0;
    if (map < 0) {
        wide = mapsize.x;
        high = mapsize.y;
        if (maptiles.empty() || wide < 1 || high < 1) {
            debug("teleport_map_preview: the current map has no tile layers");
            return false;
        }
    } else {
        TilemapInfo info;
        if (!GetTilemapInfo(maplumpname(map, "t"), info)) {
            debug("teleport_map_preview: map " + std::to_string(map) + " has no readable tile layers (size " +
                  std::to_string(info.wide) + " x " + std::to_string(info.high) + ")");
            return false;
        }
        wide = info.wide;
        high = info.high;
    }
    const int32_t zoom = preview_zoom(wide, high);
    if (!fits(wide, high, zoom)) {
        debug("teleport_map_preview: map " + std::to_string(map) + " (" + std::to_string(wide) + " x " +
              std::to_string(high) + " tiles) is too big to preview");
        return false;
    }
    Frame* picture = map < 0 ? current_map_picture(zoom) : other_map_picture(map, zoom);
    if (!picture) return false;
    // The old picture is freed only now that the new one exists, so no failure above costs the
    // caller what is on show.
    free_teleport_preview(preview);
    preview.frame = picture;
    preview.zoom = zoom;
    preview.tiles = {wide, high};
    return true;
}

// Resets every field as well, so the preview can be filled or freed again.
void free_teleport_preview(TeleportPreview& preview) {
    frame_unload(&preview.frame);
    preview = TeleportPreview{};
}

bool teleport_tool() {
    TeleportScreen t;
    t.map = curmap.id;
    // The leader's position is in pixels; the division gives the tile.
    t.target = {trail.catx[0] / kMapTileSize, trail.caty[0] / kMapTileSize};
    // Until a picture loads, the target keeps to the map being played.
    t.preview.tiles = {std::max(mapsize.x, 1), std::max(mapsize.y, 1)};
    t.preview.zoom = preview_zoom(t.preview.tiles.x, t.preview.tiles.y);
    load_preview(t);
    t.captions[lineMap] = "Teleport to map... " + map_text(t.map);
    t.captions[linePosition] = "Teleport to position... " + position_text(t.target);
    // The cursor starts on the position line, so Enter at once leads to moving the target on the
    // current map.
    t.state.active = -1;
    t.state.first = 0;
    t.state.last = 1;
    t.state.size = 1;
    t.state.pt = linePosition;
    ModalScreen screen = open_modal_screen();
    play_menu_sound(gen[genAcceptSFX]);

    bool moved_map = false;
    int32_t reload_countdown = 0;
    for (;;) {
        setwait(tickms);
        refresh_keys(false);
        readcontrols();
        // Each change of the number restarts the count, so running through many maps loads just
        // the one stopped at.
        if (reload_countdown > 0 && --reload_countdown == 0) load_preview(t);
        if (!t.position_mode) {
            if (controls[ccCancel] > 1) break;
            menu_navigate(t.state);
            // Left and right change the number only while the cursor is on the map line, within 0
            // to the game's last map.
            if (t.state.pt == lineMap && grab_int(t.map, 0, gen[genMaxMap], kScLeft, kScRight)) {
                t.captions[lineMap] = "Map " + map_text(t.map);
                reload_countdown = kReloadDelayTicks;
            }
            if (enter_or_space()) {
                // The target must keep to the map chosen, not the one shown.
                if (reload_countdown > 0) {
                    reload_countdown = 0;
                    load_preview(t);
                }
                t.position_mode = true;
            }
        } else if (controls[ccUse] > 1) {
            // Compared before curmap.id is overwritten, or the two would always be equal.
            moved_map = t.map != curmap.id;
            curmap.id = t.map;
            trail.catx[0] = t.target.x * kMapTileSize;
            trail.caty[0] = t.target.y * kMapTileSize;
            break;
        } else if (controls[ccCancel] > 1) {
            // Cancel here goes back to the menu and keeps the target; a second cancel leaves the
            // tool.
            t.position_mode = false;
        } else {
            move_target(t);
            t.captions[linePosition] = "Position " + position_text(t.target);
        }
        draw_tool(t, screen);
        dowait();
    }

    // Both ways out of the loop come through here, so the picture and the modal screen are
    // released on a teleport as on a cancel.
    free_teleport_preview(t.preview);
    close_modal_screen(screen);
    // The key that closed the tool must not also act on the field.
    for (int32_t c = 0; c < kControlsCleared; ++c) controls[size_t(c)] = 0;
    play_menu_sound(gen[genCancelSFX]);
    return moved_map;
}
