// gamestringcommands.cpp
#include "scripts/gamestringcommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "field/party.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/textcodes.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "foundation/textutil.h"
#include "gamedata/globalstrings.h"
#include "gamedata/recordnames.h"
#include "gamedata/textboxes.h"
#include "presentation/textinput.h"
#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"
#include "ui/textslices.h"

namespace {

// Handlers that carry text between the game's data and the script strings. Arguments arrive in
// script_args and are read through arg(); argument 0 names the script string, which text_of()
// exposes for writing once its id has been checked. Most of the work lies in deciding how bad
// arguments are treated: some commands refuse them, some clamp them. Typed text has its own
// switch, textinput_enabled, which a script must turn on before it can copy that text.
constexpr int32_t kLastGlobalString = 303;
constexpr int32_t kGlobalStringChars = 255;

int32_t arg(size_t i) { return script_args[i]; }
// Word 2 of the current node is its argument count. With no current node it counts as 0, so
// optional arguments are taken as left out.
int32_t given_args() { return current_command ? current_command[2] : 0; }
// Returns a reference, so assigning to it changes the script string itself. The index is not
// checked here: call valid_plotstring_id first.
std::string& text_of(int32_t s) { return plotstrings[size_t(s)].text; }

// When script string argument 0 is valid and argument 1 lies in lo..hi
// (tested without a message): the game's text copied, value 1; else 0.
void copy_when_in_range(int32_t lo, int32_t hi, std::string (*read)(int)) {
    if (!valid_plotstring_id(arg(0), 4)) return;
    if (arg(1) < lo || arg(1) > hi) return;
    text_of(arg(0)) = read(arg(1));
    script_command_result = 1;
}

// Both checks report on their own before the command decides.
bool string_and_party_slot() {
    const bool string_ok = valid_plotstring_id(arg(0), 4);
    const bool slot_ok = valid_hero_party_slot(arg(1), 0);
    return string_ok && slot_ok;
}

// Names are kept by party slot, so argument 1 is a slot and not a hero id.
void get_hero_name() {
    if (!string_and_party_slot()) return;
    text_of(arg(0)) = names[size_t(arg(1))];
    script_command_result = 1;
}

// The reverse direction: argument 0 is the source here, and the slot's name is overwritten.
void set_hero_name() {
    if (!string_and_party_slot()) return;
    names[size_t(arg(1))] = text_of(arg(0));
    script_command_result = 1;
}

void get_item_name() {
    // The || stops at the first failure, so a bad string id leaves the item id untested.
    if (!valid_plotstring_id(arg(0), 4) || !valid_item_id(arg(1))) return;
    text_of(arg(0)) = read_item_name(arg(1));
    script_command_result = 1;
}

// The upper bound is read from gen at each call, so a changed value there takes effect at once.
void get_map_name_command() { copy_when_in_range(0, gen[genMaxMap], get_map_name); }
// Attacks count from 0 here, but from 1 in attackname: getattackname with 0 and attackname with 1
// read the same record.
void get_attack_name() { copy_when_in_range(0, gen[genMaxAttack], read_attack_name); }

// Fits read_global_string to the one-argument reader that copy_when_in_range takes.
std::string global_string(int n) { return read_global_string(n, "", kGlobalStringChars); }
void get_global_string() { copy_when_in_range(0, kLastGlobalString, global_string); }

void get_song_name_command() {
    // Only negative song numbers are refused here; no upper bound is tested, and no result value
    // is set.
    if (!valid_plotstring_id(arg(0), 4) || arg(1) < 0) return;
    text_of(arg(0)) = get_song_name(arg(1), false);
}

// The line is used as an index unchecked, so callers must keep it within 0..kTextBoxLines - 1.
std::string textbox_line(int32_t box, int32_t line) {
    TextBox tb;
    LoadTextBox(tb, box);
    return tb.text[size_t(line)];
}

void string_from_textbox() {
    if (!valid_plotstring_id(arg(0), 4)) return;
    // Out-of-range numbers are clamped, not refused: box -3 reads box 0. textboxline reports them
    // instead.
    const int32_t box = limit_int(arg(1), 0, gen[genMaxTextbox]);
    const int32_t line = limit_int(arg(2), 0, kTextBoxLines - 1);
    text_of(arg(0)) = field_expand_text_codes(trim_blanks(textbox_line(box, line)), 0);
}

void expand_string() {
    if (valid_plotstring_id(arg(0), 4)) text_of(arg(0)) = field_expand_text_codes(text_of(arg(0)), 0);
}

// Attacks counted from 1; gen's highest attack held in 32 bits, as a
// script may have written any value there.
bool valid_attack_number(int32_t attack, int level) {
    // With a highest attack of 9 the numbers run 1..10. At INT32_MAX the + 1 would overflow, so
    // the bound stays there.
    const int32_t last = gen[genMaxAttack] == INT32_MAX ? INT32_MAX : gen[genMaxAttack] + 1;
    return check_range_arg(attack, 1, last, "attack ID", "", true, level);
}

// Both checks report before the command decides.
void copy_attack_text(int level, std::string (*read)(int)) {
    const bool string_ok = valid_plotstring_id(arg(0), level);
    const bool attack_ok = valid_attack_number(arg(1), level);
    if (!string_ok || !attack_ok) return;
    // Back from the script's count to the record index: number 1 reads attack 0.
    text_of(arg(0)) = read(arg(1) - 1);
    script_command_result = 1;
}

void attack_name() { copy_attack_text(4, read_attack_name); }
void attack_caption() { copy_attack_text(5, read_attack_caption); }

// textboxline (s, box, line, expand, strip): the last two may be left out.
void textbox_line_command() {
    if (!valid_plotstring_id(arg(0), 5)) return;
    if (!check_range_arg(arg(1), 0, gen[genMaxTextbox], "textbox", "", true, 5)) return;
    const int32_t line = arg(2);
    if (line < 0) {
        scripterr("textbox line: invalid line number " + std::to_string(line), 5);
        return;
    }
    std::string& text = text_of(arg(0));
    // A line past the last is no error, unlike a negative one: the string is emptied without a
    // report.
    if (line >= kTextBoxLines) {
        text.clear();
        return;
    }
    text = textbox_line(arg(1), line);
    // The interpreter fills only as many script_args as the call has, so an omitted argument may
    // still hold an earlier command's value; the count must be tested first. Blanks are trimmed
    // before codes are expanded, so blanks that an expansion brings in stay.
    if (given_args() >= 5 && arg(4) != 0) text = trim_blanks(text);
    if (given_args() >= 4 && arg(3) != 0) text = field_expand_text_codes(text, 0);
}

void get_slice_text() {
    if (!valid_plotstring_id(arg(0), 5) || !valid_plottextslice(arg(1))) return;
    text_of(arg(0)) = GetTextSliceData(plotslice(arg(1)))->s;
}

void copy_input_text() {
    if (!valid_plotstring_id(arg(0), 4)) return;
    if (textinput_enabled == 0) {
        scripterr("'get input text' needs to be enabled with 'enable input text'", 5);
        return;
    }
    text_of(arg(0)) = getinputtext();
}

// The number is stored as given: any nonzero value enables copying, and inputtextenabled hands
// back that same number.
void enable_input_text() { textinput_enabled = arg(0); }
void input_text_enabled() { script_command_result = textinput_enabled; }

// Each row holds the command's id, handler, argument count and script name. textboxline is listed
// with all 5 arguments, although it also runs with 3.
const ScriptCommandEntry kCommands[] = {
    {204, get_hero_name, 2, "getheroname"},
    {205, set_hero_name, 2, "setheroname"},
    {206, get_item_name, 2, "getitemname"},
    {207, get_map_name_command, 2, "getmapname"},
    {208, get_attack_name, 2, "getattackname"},
    {209, get_global_string, 2, "getglobalstring"},
    {233, get_song_name_command, 2, "getsongname"},
    {240, string_from_textbox, 3, "stringfromtextbox"},
    {241, expand_string, 1, "expandstring"},
    {468, attack_name, 2, "attackname"},
    {526, attack_caption, 2, "attackcaption"},
    {529, textbox_line_command, 5, "textboxline"},
    {530, get_slice_text, 2, "getslicetext"},
    {531, copy_input_text, 1, "copyinputtext"},
    {532, enable_input_text, 1, "enableinputtext"},
    {533, input_text_enabled, 0, "inputtextenabled"},
};

}  // namespace

void register_game_string_commands() { register_command_family(kCommands); }
