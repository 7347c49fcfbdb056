// tagcommands.cpp
#include "scripts/tagcommands.h"

#include <cstdint>

#include "field/menustack.h"
#include "field/tags.h"
#include "foundation/debuglog.h"
#include "gamedata/curves.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

// Reads and writes two bit stores, tags and onetime, for scripts. Reads come back as exactly 0 or
// 1, and a write that passes its checks ends with update_tag_dependents(true), so whatever depends
// on tags follows the new state.
constexpr int32_t kLastOnetimeTag = 15999;

int32_t truth(int32_t value) { return value != 0 ? 1 : 0; }

void check_tag() { script_command_result = truth(istag(script_args[0], 0)); }

void set_tag_command() {
    const int32_t tag = script_args[0];
    if (tag <= 1) return;  // the fixed tags: not even a refresh
    if (tag <= max_tag()) {
        set_tag_bit(tags, tag, script_args[1]);
    } else {
        debug("Setting onetime tags with the settag command is deprecated");
        // Numbers past max_tag() carry on into the onetime bits: max_tag() + 1 is bit 0, max_tag()
        // + 2 is bit 1.
        set_tag_bit(onetime, int32_t(int64_t(tag) - max_tag() - 1), script_args[1]);
    }
    update_tag_dependents(true);
}

// A number outside 1..15999 is reported, and the command then leaves both the bits and the result
// alone.
bool valid_onetime_tag(int32_t tag) { return check_range_arg(tag, 1, kLastOnetimeTag, "onetime use tag", "", true, 4); }

void read_onetime_tag() {
    if (!valid_onetime_tag(script_args[0])) return;
    script_command_result = truth(read_tag_bit(onetime, script_args[0], 0));
}

void write_onetime_tag() {
    if (!valid_onetime_tag(script_args[0])) return;
    set_tag_bit(onetime, script_args[0], script_args[1]);
    update_tag_dependents(true);
}

const ScriptCommandEntry kTagCommands[] = {
    {12, check_tag, 1, "checktag"},
    {13, set_tag_command, 2, "settag"},
    {540, read_onetime_tag, 1, "readonetimetag"},
    {541, write_onetime_tag, 2, "writeonetimetag"},
};

}  // namespace

void register_tag_commands() { register_command_family(kTagCommands); }
