// startsequence_test.cpp - the start sequence fills every hook of the layers
// below and every entry of the script engine, except the few a layer or
// module still to be built will fill
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/start.h"
#include "field/fieldhooks.h"
#include "foundation/messagescreens.h"
#include "foundation/services.h"
#include "presentation/presentationhooks.h"
#include "scripts/scriptentries.h"
#include "support/tempdir.h"
#include "ui/uihooks.h"

namespace {

using Slot = void (*)();

// Whether each slot of a hooks table (a struct of routine pointers only) is
// filled. The names must list every slot: a slot added to a table and not
// here fails the count.
template <typename Table>
std::vector<std::pair<std::string, bool>> slots_of(const std::string& table_name, const Table& table,
                                                   const std::vector<std::string>& names) {
    static_assert(sizeof(Table) % sizeof(Slot) == 0, "a hooks table holds routine pointers only");
    EXPECT_EQ(names.size(), sizeof(Table) / sizeof(Slot)) << table_name << ": the names do not list every slot";
    std::vector<std::pair<std::string, bool>> out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&table);
    for (size_t i = 0; i < sizeof(Table) / sizeof(Slot) && i < names.size(); ++i) {
        Slot s;
        std::memcpy(&s, bytes + i * sizeof(Slot), sizeof s);
        out.emplace_back(table_name + "." + names[i], s != nullptr);
    }
    return out;
}

// Slots left empty on purpose, each until the layer that owns the routine
// has it; that layer's start routine then fills the slot and leaves this list.
const std::set<std::string> kDeliberateBlanks = {
    // The menus' screens the main menu and the party open.
    "FieldMenuHooks.items_menu", "FieldMenuHooks.pick_hero", "FieldMenuHooks.spells_menu",
    "FieldMenuHooks.status_screen", "FieldMenuHooks.equip_menu", "FieldMenuHooks.party_swap_menu",
    "FieldMenuHooks.minimap", "FieldMenuHooks.save_slot_menu", "FieldMenuHooks.save_game_to_slot",
    "FieldMenuHooks.rename_hero",
    // The saves are not built yet.
    "FieldMenuHooks.loadgame", "FieldMenuHooks.count_used_save_slots", "FieldMenuHooks.save_slot_used",
    // The menus are not built yet: joystick calibration and its settings file.
    "MenuHooks.calibrate_joystick", "MenuHooks.load_joyset",
};

class StartSequence : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const char* appdata = std::getenv("APPDATA");
        saved_appdata = appdata ? std::optional<std::string>(appdata) : std::nullopt;
        ::setenv("APPDATA", tmp.path().c_str(), 1);  // the settings folder is made here
    }
    void TearDown() override {
        if (saved_appdata) ::setenv("APPDATA", saved_appdata->c_str(), 1);
        else ::unsetenv("APPDATA");
        reset_presentation_hooks();
        reset_ui_hooks();
        TempDirTest::TearDown();
    }
    std::optional<std::string> saved_appdata;
};

TEST_F(StartSequence, FillsEveryHookButTheDeliberateBlanks) {
    char program[] = "torvanel-game";
    char* argv[] = {program, nullptr};
    start_every_layer(1, argv);

    std::vector<std::pair<std::string, bool>> all;
    auto add = [&](std::vector<std::pair<std::string, bool>> slots) { all.insert(all.end(), slots.begin(), slots.end()); };
    add(slots_of("FieldHooks", field_hooks,
                 {"exit_program", "game_setoption", "game_file_write_filter", "reload_changed_global_lumps",
                  "fatal_editor_version_mismatch", "expand_text_codes", "edit_line_string",
                  "copy_battle_lumps_to_temp"}));
    add(slots_of("ScriptHooks", script_hooks, {"report_script_or_debug", "scriptname"}));
    add(slots_of("MenuHooks", menu_hooks, {"calibrate_joystick", "load_joyset"}));
    add(slots_of("FieldScriptHooks", field_script_hooks,
                 {"trigger_script", "trigger_script_arg", "in_script_command", "read_global", "scripterr",
                  "run_script_tick", "debugger_step_check", "script_debugger", "active_script_waits_for_key",
                  "kill_all_scripts", "reset_scripts", "reload_scripts", "clear_globals",
                  "clear_script_wants", "start_script_trigger_log"}));
    add(slots_of("FieldMenuHooks", field_menu_hooks,
                 {"items_menu", "pick_hero", "spells_menu", "status_screen", "equip_menu", "party_swap_menu",
                  "minimap", "save_slot_menu", "save_game_to_slot", "rename_hero", "add_inventory_items",
                  "delete_item", "clear_inventory", "loadgame", "count_used_save_slots",
                  "refresh_inventory_captions", "save_slot_used"}));
    add(slots_of("MessageScreenHooks", message_screen_hooks,
                 {"draw_centered_message", "show_message_wait", "error_screen", "restore_game_look",
                  "startup_error_screen"}));
    add(slots_of("PresentationHooks", presentation_hooks, {"ui_colour", "use_default_ui_colours"}));
    add(slots_of("UiHooks", ui_hooks, {"stored_record_size", "global_string", "browse_info", "game_display_name"}));
    add(slots_of("ScriptEngineEntries", script_entries,
                 {"error_dialog", "interrupt_dialog", "debugger_step_check", "log_pending_trigger",
                  "log_script_started", "log_script_finished", "trigger_log_on", "log_script_triggered",
                  "log_script_tick", "forget_last_logged_script", "clear_trigger_queues",
                  "decode_trigger_id"}));

    for (const auto& [name, filled] : all) {
        if (kDeliberateBlanks.count(name))
            EXPECT_FALSE(filled) << name << " is filled now: take it off the list of deliberate blanks";
        else
            EXPECT_TRUE(filled) << name << " is left empty by the start sequence";
    }
    EXPECT_EQ(read_log(), "") << "the start sequence logged a problem";
}

}  // namespace
