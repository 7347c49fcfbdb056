// commandtable.cpp
#include "scripts/commandtable.h"

#include <array>
#include <cstddef>

#include "scripts/scriptstate.h"

namespace {

std::array<ScriptCommandHandler, kCommandTableSize> handlers{};

bool in_table(int32_t id) { return id >= 0 && id < kCommandTableSize; }

}  // namespace

ScriptCommandHandler register_script_command(int32_t id, ScriptCommandHandler handler) {
    if (!in_table(id)) return nullptr;
    ScriptCommandHandler old = handlers[static_cast<size_t>(id)];
    handlers[static_cast<size_t>(id)] = handler;
    return old;
}

ScriptCommandHandler script_command_handler(int32_t id) {
    return in_table(id) ? handlers[static_cast<size_t>(id)] : nullptr;
}

void game_command_dispatch(int32_t id) {
    script_command_result = 0;
    if (ScriptCommandHandler handler = script_command_handler(id)) handler();
}
