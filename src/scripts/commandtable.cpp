// commandtable.cpp
#include "scripts/commandtable.h"

#include <array>
#include <cstddef>
#include <string>

#include "foundation/debuglog.h"
#include "scripts/scriptstate.h"

namespace {

// The ids of the field's commands and of the hero commands; every other id
// of 0..542 but the few that nothing handles belongs to
// script_command_dispatch. Games' compiled scripts hold these numbers.
constexpr int32_t kGameCommandIds[] = {
    11,  15,  16,  23,  24,  32,  33,  34,  35,  37,  55,  56,  61,  63,  73,  77,  78,  79,  80,  86,  97,  98,
    99,  100, 144, 151, 153, 155, 166, 167, 169, 170, 174, 210, 234, 245, 246, 247, 248, 253, 254, 255, 258, 259,
    267, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294,
    295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 320, 432, 438, 490, 491, 517, 518,
};
// An id must not stand in the game list as well: make_owners applies this list later, so the hero
// dispatcher would take it over.
constexpr int32_t kHeroCommandIds[] = {
    64,  66,  67,  68,  69,  83,  89,  110, 111, 112, 113, 150, 152, 154, 157,
    158, 183, 184, 185, 186, 269, 270, 271, 272, 445, 449, 450, 497, 498, 499,
};
// These lie inside the script range but have no owner, so registration refuses them and
// dispatching them runs nothing.
constexpr int32_t kUnhandledIds[] = {14, 36, 149, 156, 471, 484, 485, 486};

// The ranges are laid down first and the lists then overwrite them, so the order matters. Ids 0 to
// 542 start as script, 543 to 599 as none and 600 to 1023 as spare; id 14 starts as script and
// ends as none.
constexpr std::array<CommandDispatcher, kCommandTableSize> make_owners() {
    std::array<CommandDispatcher, kCommandTableSize> owners{};
    for (int id = 0; id < kCommandTableSize; ++id)
        owners[size_t(id)] = id <= kLastScriptCommand ? CommandDispatcher::script
                             : id >= kFirstSpareCommand ? CommandDispatcher::spare
                                                        : CommandDispatcher::none;
    for (int32_t id : kGameCommandIds) owners[size_t(id)] = CommandDispatcher::game;
    for (int32_t id : kHeroCommandIds) owners[size_t(id)] = CommandDispatcher::hero;
    for (int32_t id : kUnhandledIds) owners[size_t(id)] = CommandDispatcher::none;
    return owners;
}
// Built at compile time, so a listed id beyond the table does not compile, and ownership is
// settled before any family registers.
constexpr std::array<CommandDispatcher, kCommandTableSize> kOwners = make_owners();

// The id is the index into the table and is not stored. The name is kept as a pointer, so its text
// must outlive the table, as string literals do.
struct Slot {
    ScriptCommandHandler handler;
    int32_t argc;
    const char* name;
};
std::array<Slot, kCommandTableSize> table{};

bool in_table(int32_t id) { return id >= 0 && id < kCommandTableSize; }

void run_if_owned(int32_t id, CommandDispatcher dispatcher) {
    if (!in_table(id) || kOwners[size_t(id)] != dispatcher) return;
    // An owned id that no family has filled has a null handler and does nothing.
    if (ScriptCommandHandler handler = table[size_t(id)].handler) handler();
}

}  // namespace

CommandDispatcher command_dispatcher(int32_t id) { return in_table(id) ? kOwners[size_t(id)] : CommandDispatcher::none; }

void register_command_family(std::span<const ScriptCommandEntry> family) {
    for (const ScriptCommandEntry& e : family) {
        // Ids outside the table also answer none, so this one test guards the index below too.
        if (command_dispatcher(e.id) == CommandDispatcher::none) {
            debug("register_command_family: no dispatcher owns command " + std::to_string(e.id));
            continue;
        }
        // A second registration of the same id replaces the first.
        table[size_t(e.id)] = {e.handler, e.argc, e.name};
    }
}

ScriptCommandEntry script_command_entry(int32_t id) {
    if (!in_table(id)) return {id, nullptr, 0, nullptr};
    const Slot& s = table[size_t(id)];
    return {id, s.handler, s.argc, s.name};
}

ScriptCommandHandler register_script_command(int32_t id, ScriptCommandHandler handler) {
    if (!in_table(id)) return nullptr;
    ScriptCommandHandler old = table[size_t(id)].handler;
    // Only the handler changes; argc and name stay. Ownership is not checked, so a handler set on
    // an id without an owner is stored but never dispatched.
    table[size_t(id)].handler = handler;
    return old;
}

ScriptCommandHandler script_command_handler(int32_t id) { return in_table(id) ? table[size_t(id)].handler : nullptr; }

void game_command_dispatch(int32_t id) {
    // Cleared before the handler runs, so a command that returns early yields 0 and not the
    // previous command's result.
    script_command_result = 0;
    const CommandDispatcher owner = command_dispatcher(id);
    if (owner == CommandDispatcher::game || owner == CommandDispatcher::spare) {
        run_if_owned(id, owner);
        return;
    }
    // Each call checks the owner itself, so at most one of the two runs a handler.
    script_command_dispatch(id);
    hero_command_dispatch(id);
}

void script_command_dispatch(int32_t id) { run_if_owned(id, CommandDispatcher::script); }

void hero_command_dispatch(int32_t id) { run_if_owned(id, CommandDispatcher::hero); }
