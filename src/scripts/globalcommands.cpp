// globalcommands.cpp
#include "scripts/globalcommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"

namespace {

// Gives scripts access by index to two shared arrays, globals and gen, and to the play-time words
// of gen. The indexed handlers take the index from script_args[0], test it, then either put the
// word in script_command_result or store script_args[1]. A bad global index is reported, while a
// bad gen index is passed over silently.
bool global_in_range(int32_t n, const char* what) {
    if (n >= 0 && n <= kMaxGlobal) return true;
    scripterr(std::string(what) + std::to_string(n) + ". Out of range", 5);
    return false;
}

void read_global() {
    if (!global_in_range(script_args[0], "readglobal: Cannot read global ")) return;
    script_command_result = globals[size_t(script_args[0])];
}

void write_global() {
    if (!global_in_range(script_args[0], "writeglobal: Cannot write global ")) return;
    // The range test must come first: a negative index would turn into a huge size_t.
    globals[size_t(script_args[0])] = script_args[1];
}

// Both ends come from gen itself; negative indexes are refused even if its lower bound lies below
// 0.
bool gen_in_range(int32_t i) { return i >= 0 && i >= gen.lbound() && i <= gen.ubound(); }

void read_general() {
    if (gen_in_range(script_args[0])) script_command_result = gen[script_args[0]];
}

void write_general() {
    if (gen_in_range(script_args[0])) gen[script_args[0]] = script_args[1];
}

void days_of_play() { script_command_result = gen[genDays]; }
void hours_of_play() { script_command_result = gen[genHours]; }
void minutes_of_play() { script_command_result = gen[genMinutes]; }

const ScriptCommandEntry kCommands[] = {
    {92, days_of_play, 0, "daysofplay"},
    {93, hours_of_play, 0, "hoursofplay"},
    {94, minutes_of_play, 0, "minutesofplay"},
    {114, read_global, 1, "readglobal"},
    {115, write_global, 2, "writeglobal"},
    {147, read_general, 1, "readgeneral"},
    {148, write_general, 2, "writegeneral"},
};

}  // namespace

void register_global_commands() { register_command_family(kCommands); }
