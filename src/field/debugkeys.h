// debugkeys.h - the game author's testing keys, read once a tick while the
// map runs (unless the game turns them off), and the overlays they show
#pragma once
#include <cstdint>
#include <string>

#include "ui/menustate.h"

extern bool tag_debug_on;     // the tag list is drawn over the map
extern bool npc_id_debug_on;  // NPC ids are drawn over the map
// The script trigger log is being written. It follows the log, which stays
// open across games, so a new game leaves it as it is.
extern bool script_logging;
// The tag list's cursor and scroll (last = max_tag, 7 rows); kept for the run.
extern MenuState tag_debug_state;

constexpr int32_t kDebugNotifyTicks = 20;  // ticks a debug key's caption shows
// The tick length the debug keys keep to, in ms.
constexpr int32_t kMinTickMs = 10;
constexpr int32_t kMaxTickMs = 160;

// One tick of the debug keys; nothing while the game turns them off.
void handle_debug_keys();
// The overlays, drawn on dpage each frame while on. The tag list also reads
// its own keys: with Ctrl, "-" and "=" (or keypad - and +) turn the tag
// under the cursor off and on; without, they scroll.
void draw_tag_debug();
void draw_npc_id_overlay();
// What the NPC id overlay shows of id (definition + 1, negative while hidden):
// the definition number, "-" in front when hidden, at most three characters.
std::string npc_id_overlay_text(int32_t id);
struct NPCInst;
// Where the NPC instance shows on the drawn page (its map position seen from
// the camera, the map's foot offset added); false when that is off the page.
bool npc_screen_position(const NPCInst& inst, int32_t& screen_x, int32_t& screen_y);
// The game's general data turns the debug keys off.
bool debug_keys_disabled();
