// fieldstate.cpp
#include "support/fieldstate.h"

#include "field/autotags.h"
#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/inventorytable.h"
#include "field/mapview.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/plottimers.h"
#include "field/runstate.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/tilesetcache.h"
#include "field/vehicles.h"
#include "field/walkabouts.h"
#include "foundation/typedvectors.h"
#include "presentation/spritecache.h"
#include "ui/gameslices.h"

// Puts the field's global state back to blank around each test and records the script triggers
// queued meanwhile. A reset first clears party, tags, timers and text box, then the map, then
// swaps in recording hooks and builds a new slice tree with the hero walkabouts. One hook appends
// a trigger to this list and the other adds arguments to the newest entry, so a trigger has to
// come before its arguments. The fixture resets after the base set-up and again before the base
// tear-down.
std::vector<RecordedTrigger> recorded_triggers;

namespace {

void record_trigger(int32_t n, bool double_check, const std::string& kind, const std::string& reason) {
    recorded_triggers.push_back({n, double_check, kind, reason, {}});
}

// Arguments may come in any order, since the list grows to fit the index. If argument 2 comes
// first, the size becomes 3 and entries 0 and 1 hold an empty name and 0 until they are set. A
// negative index, or an argument before any trigger, is dropped.
void record_trigger_arg(int32_t i, int32_t value, const std::string& name) {
    if (recorded_triggers.empty() || i < 0) return;
    auto& args = recorded_triggers.back().args;
    if (args.size() <= size_t(i)) args.resize(size_t(i) + 1);
    args[size_t(i)] = {name, value};
}

// The current map: none loaded, no party on it.
void reset_map_state() {
    curmap = CurrentMap{};
    UnloadTilemaps(maptiles);
    maptiles.clear();
    UnloadTilemap(passmap);
    UnloadTilemap(foemap);
    passmap = TileMap{};
    foemap = TileMap{};
    DeleteZoneMap(zonemap);
    mapsize = {0, 0};
    ClearNPCInsts(npc);
    ClearNPCTypes(npcdefs);
    npcdefs.clear();
    ClearDoors(doors);
    // The zone arrays are freed while the walkers still hold them; the fill below overwrites those
    // handles.
    for (HeroWalker& w : herowalk) array_free(&w.zones);
    delete_all_walkabout_slices();
    free_tileset_cache(tilesets);
    herowalk.fill(HeroWalker{});
    trail = CaterpillarTrail{};
    camera = {0, 0};
    // Each reload state returns to its defaults except its mode, which is carried over.
    for (LumpReloadState& s : lump_reloading) s = LumpReloadState{.mode = s.mode};
    last_battle_won = 0;
    song_before_battle = -1;
    current_song = -1;
    random_battle_countdown = 0;
    mouse_enabled = 0;
    notify_text.clear();
    notify_ticks = 0;
    reset_vehicle_state();
    dismount_target = {0, 0};
}

}  // namespace

void reset_field_state() {
    clear_auto_tag_cache();
    clear_party();
    clear_tags();
    reset_plot_timers();
    for (PlotTimer& t : timers) t.finish_tick = 0;
    plotstrings.fill(PlotString{});
    party_died = quit_request = pending_load_slot = tick_count = lastsaveslot = 0;
    fadein_pending = harm_tile_flash = false;
    fadein_delay = 0;
    clear_textbox_state();  // while the box's slices are still in the tree
    reset_map_state();
    clear_standin_calls();
    for (InventorySlot& s : inventory) s = InventorySlot{};
    gold = 0;
    standin_inn_paid = false;
    standin_battle_won = 0;
    standin_battle_effect = nullptr;
    reset_field_hooks();
    // Emptied here too, so triggers queued during the clearing above do not show up in the test's
    // record.
    recorded_triggers.clear();
    field_script_hooks.trigger_script = record_trigger;
    field_script_hooks.trigger_script_arg = record_trigger_arg;
    // As a game starts: the game's slice tree and the heroes' walkabouts.
    SetupGameSlices();
    // Needs the tree made just above, because the walkabouts are created under its hero layer.
    for (HeroWalker& w : herowalk) w.sl = create_walkabout_slices(hero_layer());
}

void FieldTest::SetUp() {
    TestGameTest::SetUp();
    reset_field_state();
}

void FieldTest::TearDown() {
    // This reset also builds a new tree and installs the recording hooks, hence the walkabout
    // deletion and the second hook reset that follow.
    reset_field_state();
    delete_all_walkabout_slices();
    // Tilesets are cached by number: the next test's game has others.
    sprite_empty_cache();
    reset_field_hooks();
    TestGameTest::TearDown();
}
