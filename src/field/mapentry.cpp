// mapentry.cpp
#include "field/mapentry.h"

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/heromovement.h"
#include "field/maploading.h"
#include "field/mapview.h"
#include "field/mapstate.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/songs.h"
#include "field/tempcopies.h"
#include "field/textboxes.h"
#include "field/vehicles.h"
#include "field/zones.h"
#include "foundation/gamestate.h"
#include "gamedata/recordnames.h"

namespace {

// Moves play onto curmap.id. Parts of the map being left are written to state files under the
// "map" prefix, then the new map's parts are read from such files or from the game's lumps, and
// music, doors, walkers, scripts and zones follow. The general data has to come in right after the
// save, because the state modes, music, name display and scripts of the later steps are all read
// from gmap. curmap.lastmap names the map to save until that save is over.
constexpr const char* kMapPrefix = "map";
constexpr int kKeepStateMode = 1;   // a state mode that saves the part on leaving
constexpr int kFreshStateMode = 2;  // from this mode on the part always comes from the lumps

bool gen_bit(int word, int bit) { return (gen[word] >> bit) & 1; }

// Runs while gmap still holds the data of the map being left, so that map's own modes decide what
// is saved. A lastmap of -1, as init_current_map sets it, means no map has been left yet.
void save_state_of_map_left() {
    if (curmap.lastmap <= -1) return;
    if (gmap[gmapNPCStateMode] == kKeepStateMode) {
        savemapstate_npcd(curmap.lastmap, kMapPrefix);
        savemapstate_npcl(curmap.lastmap, kMapPrefix);
    }
    if (gmap[gmapTileStateMode] == kKeepStateMode) {
        savemapstate_tilemap(curmap.lastmap, kMapPrefix);
        savemapstate_passmap(curmap.lastmap, kMapPrefix);
        savemapstate_zonemap(curmap.lastmap, kMapPrefix);
    }
}

// The music word is a song number plus one: 3 plays song 2, and 0 means silence. With -1 the
// current song simply goes on, except after a battle, where the song noted in song_before_battle
// is taken up again, or silence if there was none.
void map_music(bool afterbattle) {
    if (gen_bit(genSuspendBits, suspendAmbientMusic)) return;
    const int32_t music = gmap[gmapMusic];
    if (music > 0) playsong(music - 1);
    else if (music == 0) stopsong();
    else if (music == -1 && afterbattle) {
        if (song_before_battle > -1) playsong(song_before_battle);
        else stopsong();
    }
}

// Each trigger_script_arg follows its trigger_script directly, since it names no script of its
// own. Entering by a loaded game counts as a normal arrival here, so the autorun script runs then
// too.
void map_scripts(bool afterbattle) {
    const std::string reason = "map " + std::to_string(curmap.id);
    if (!afterbattle) {
        if (gmap[gmapAutorunScript] > 0) {
            trigger_script(gmap[gmapAutorunScript], true, "map autorun", reason);
            trigger_script_arg(0, gmap[gmapAutorunArg], "arg");
        }
    } else if (gmap[gmapAfterBattleScript] > 0) {
        trigger_script(gmap[gmapAfterBattleScript], false, "afterbattle", "");
        trigger_script_arg(0, last_battle_won, "wonbattle");
    }
}

}  // namespace

void prepare_map(bool afterbattle, bool afterload) {
    // Has to precede the change of lastmap and the load of gmap, which overwrite the old map's
    // number and modes.
    save_state_of_map_left();
    if (running_as_slave) backup_map_lumps(curmap.id);
    curmap.lastmap = curmap.id;
    loadmapstate_gmap(curmap.id, kMapPrefix, false);
    map_music(afterbattle);
    curmap.name = get_map_name(curmap.id);

    // Mode 0 also looks for a state file first, though leaving the map writes none in that mode.
    // Tiles go before zones because the zone loaders check against the mapsize the tiles set.
    if (gmap[gmapTileStateMode] < kFreshStateMode) {
        loadmapstate_tilemap(curmap.id, kMapPrefix, false);
        loadmapstate_passmap(curmap.id, kMapPrefix, false);
        loadmapstate_zonemap(curmap.id, kMapPrefix, false);
    } else {
        loadmap_tilemap(curmap.id);
        loadmap_passmap(curmap.id);
        loadmap_zonemap(curmap.id);
    }
    // The foe map has no state file, so it is read from its lump on each entry.
    loadmap_foemap(curmap.id);

    if (!afterbattle) {
        recreate_map_slices();
        notify_text = curmap.name;
        notify_ticks = gmap[gmapNameDisplay];
        if (gmap[gmapNPCStateMode] < kFreshStateMode) {
            loadmapstate_npcd(curmap.id, kMapPrefix, false);
            loadmapstate_npcl(curmap.id, kMapPrefix, false);
        } else {
            loadmap_npcd(curmap.id);
            loadmap_npcl(curmap.id);
        }
    }
    load_map_doors(curmap.id);

    if (!afterbattle && !curmap.same) forced_dismount(true);  // the new map's NPCs are in place
    if (!afterbattle && !afterload) stack_caravan_on_leader();
    if (afterload) {
        respace_caterpillar_trail();
        herowalk[0].xgo = 0;
        herowalk[0].ygo = 0;
        herowalk[0].speed = kDefaultWalkSpeed;
    }
    // Comes after the load branch so that a vehicle's speed replaces the default walking speed set
    // there. Each walker's own trail entry, kTrailRankSpacing apart, is lifted to the vehicle's
    // elevation.
    if (vstate.active && curmap.same) {
        for (int r = 0; r < kHeroWalkers; ++r) trail.catz[size_t(r * kTrailRankSpacing)] = vstate.dat.elevation;
        herowalk[0].speed = vehicle_walk_speed(vstate.dat.speed);
    }
    textbox_state.sayer = -1;  // no NPC is left facing the party
    map_scripts(afterbattle);
    // Cleared only now, as the dismount and vehicle steps above still read it.
    curmap.same = 0;

    // Only where everybody stands: arriving fires no zone scripts.
    for (int w = 0; w < caterpillar_length(); ++w) update_hero_zones(w);
    for (int i = 0; i < kNPCInstances; ++i)
        if (npc[size_t(i)].id > 0) update_npc_zones(i);
}
