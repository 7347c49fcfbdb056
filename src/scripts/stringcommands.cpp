// stringcommands.cpp
#include "scripts/stringcommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "field/plotstrings.h"
#include "foundation/debuglog.h"
#include "foundation/numbers.h"
#include "foundation/textutil.h"
#include "gamedata/recordstrings.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"

namespace {

// Implements the script commands that work on the shared plotstrings table. A handler takes its
// arguments from script_args, checks them, then changes a string or stores an answer in
// script_command_result; a bad string id ends it before either is touched. Commands that append
// ask room_to_grow first, and those that use literals fetch them from the active script's code
// through read_string_literal. kCommands ties the handlers to their command numbers, and
// register_string_commands hands that table over.
constexpr int32_t kLastStringBit = 15;

int32_t arg(size_t i) { return script_args[i]; }
// How many arguments the command node was given.
int32_t given_args() { return current_command ? current_command[2] : 0; }

// The id is not checked here, so callers must validate it first.
PlotString& str(int32_t id) { return plotstrings[size_t(id)]; }
// Capped at INT32_MAX so that a huge size cannot turn into a negative length.
int32_t length_of(int32_t id) { return int32_t(std::min<size_t>(str(id).text.size(), INT32_MAX)); }

// The string argument i, when it is a valid id.
bool valid_string_arg(size_t i) { return valid_plotstring_id(arg(i), 4); }

// Position p of the text of s (1-based), when it lies inside the text.
bool valid_position(int32_t s, int32_t p) { return p >= 1 && p <= length_of(s); }

// One byte per character, so 0 is allowed as well. A code outside the range makes the command do
// nothing, without a message.
bool valid_char_code(int32_t code) { return code >= 0 && code <= 255; }

// Whether s may grow by more characters: a script that keeps doubling a
// string would otherwise ask for gigabytes. Past the bound the command
// reports and leaves the string as it is.
bool room_to_grow(int32_t s, size_t more) {
    // The bound itself is allowed: with 1048570 characters, 6 more fit and 7 are refused.
    if (str(s).text.size() + more <= size_t(kMaxScriptStringLength)) return true;
    const int id = current_command_id();
    // Without a current command the id is negative, and the message starts at "string" with no
    // name before it.
    scripterr((id >= 0 ? command_name(id) + ": " : std::string()) + "string " + std::to_string(s) +
                  " would grow past " + std::to_string(kMaxScriptStringLength) + " characters",
              4);
    return false;
}

// Empties the text alone; position, colours and bits stay as they were.
void clear_string() {
    if (valid_string_arg(0)) str(arg(0)).text.clear();
}

// The result is the length after the attempt, so a refused append returns the old length. An
// invalid code returns earlier and leaves the result alone.
void append_ascii() {
    if (!valid_string_arg(0) || !valid_char_code(arg(1))) return;
    if (room_to_grow(arg(0), 1)) str(arg(0)).text += char(arg(1));
    script_command_result = length_of(arg(0));
}

// A minus sign counts as a character: appending -25 to "x" gives "x-25" and the result 4.
void append_number() {
    if (!valid_string_arg(0)) return;
    const std::string digits = std::to_string(arg(1));
    if (room_to_grow(arg(0), digits.size())) str(arg(0)).text += digits;
    script_command_result = length_of(arg(0));
}

// Copies the text alone; the target keeps its own position, colours and bits.
void copy_string() {
    if (!valid_string_arg(0) || !valid_string_arg(1)) return;
    str(arg(0)).text = str(arg(1)).text;
}

// Naming the same string twice doubles it: "ab" becomes "abab" and the result is 4.
void concatenate_strings() {
    if (!valid_string_arg(0) || !valid_string_arg(1)) return;
    const std::string tail = str(arg(1)).text;  // a may be b
    if (room_to_grow(arg(0), tail.size())) str(arg(0)).text += tail;
    script_command_result = length_of(arg(0));
}

void string_length() {
    if (valid_string_arg(0)) script_command_result = length_of(arg(0));
}

// Positions count from 1, hence the subtraction: deleting position 3 of "abcd" removes index 2 and
// leaves "abd". A position outside the text changes nothing.
void delete_char() {
    if (!valid_string_arg(0) || !valid_position(arg(0), arg(1))) return;
    str(arg(0)).text.erase(size_t(arg(1)) - 1, 1);
}

void replace_char() {
    if (!valid_string_arg(0) || !valid_char_code(arg(2)) || !valid_position(arg(0), arg(1))) return;
    str(arg(0)).text[size_t(arg(1)) - 1] = char(arg(2));
}

void ascii_from_string() {
    if (!valid_string_arg(0) || !valid_position(arg(0), arg(1))) return;
    // Goes through unsigned char so that byte 200 reads as 200, not as -56 where char is signed.
    script_command_result = static_cast<unsigned char>(str(arg(0)).text[size_t(arg(1)) - 1]);
}

void position_string() {
    if (!valid_string_arg(0)) return;
    str(arg(0)).x = arg(1);
    str(arg(0)).y = arg(2);
}

// Besides limiting scripts to 16 bits, this keeps the shifts below defined: a negative or
// oversized shift count is undefined in C++.
bool valid_bit(int32_t bit) { return bit >= 0 && bit <= kLastStringBit; }

void set_string_bit() {
    if (!valid_string_arg(0) || !valid_bit(arg(1))) return;
    // Bit 3 gives mask 8: setting it turns bits 5 into 13, and clearing it turns 13 back into 5.
    // The other bits are kept.
    const int32_t mask = int32_t(1) << arg(1);
    if (arg(2) != 0)
        str(arg(0)).bits |= mask;
    else
        str(arg(0)).bits &= ~mask;
}

void get_string_bit() {
    if (!valid_string_arg(0) || !valid_bit(arg(1))) return;
    script_command_result = (str(arg(0)).bits >> arg(1)) & 1;
}

void string_color() {
    if (!valid_string_arg(0)) return;
    // A call with two arguments gets background 0, whatever the third slot of script_args holds.
    // Both colours are then limited to 0..255, so 300 becomes 255.
    const int32_t background = given_args() >= 3 ? arg(2) : 0;
    str(arg(0)).col = limit_int(arg(1), 0, 255);
    str(arg(0)).bgcol = limit_int(background, 0, 255);
}

void string_x() {
    if (valid_string_arg(0)) script_command_result = str(arg(0)).x;
}

void string_y() {
    if (valid_string_arg(0)) script_command_result = str(arg(0)).y;
}

void string_compare() {
    if (!valid_string_arg(0) || !valid_string_arg(1)) return;
    script_command_result = str(arg(0)).text == str(arg(1)).text ? 1 : 0;
}

void search_string() {
    if (!valid_string_arg(0) || !valid_string_arg(1)) return;
    const std::string& a = str(arg(0)).text;
    // Must come before the clamp, whose upper bound would be 0 and so below its lower bound, which
    // is undefined. The result is left as it was.
    if (a.empty()) return;
    // A start outside the text moves to its nearest end: in a text of 5 characters, 0 becomes 1
    // and 99 becomes 5.
    const int32_t start = std::clamp(arg(2), 1, length_of(arg(0)));
    script_command_result = nth_instr_from(start, a, str(arg(1)).text, 1);
}

// A start of -1 trims blanks and ignores the count. Otherwise it keeps a piece: start 2 and count
// 3 turn "abcdef" into "bcd". Other starts below 1 count as 1, a count running past the end is cut
// there, and a start past the end or a count below 1 empties the string.
void trim_string() {
    if (!valid_string_arg(0)) return;
    std::string& text = str(arg(0)).text;
    const int32_t start = arg(1);
    const int32_t count = arg(2);
    if (start == -1)
        text = trim_blanks(text);
    else if (start <= length_of(arg(0)) && count >= 1)
        text = text.substr(size_t(std::max(start, 1)) - 1, size_t(count));
    else
        text.clear();
}

void number_from_string() {
    if (!valid_string_arg(0)) return;
    const int32_t fallback = given_args() >= 2 ? arg(1) : 0;
    script_command_result = text_to_int(str(arg(0)).text, fallback);
}

void trace() {
    if (valid_string_arg(0)) debug("TRACE: " + str(arg(0)).text);
}

// The source forms the compiler writes for the two commands, which their
// messages name.
bool valid_literal_target(const char* form) {
    return check_range_arg(arg(0), 0, kLastPlotString, "string ID", form, true, 4);
}

void set_string_from_table() {
    if (!valid_literal_target("$# = \"...\"")) return;
    std::string literal;
    // Reads into a local first, so a corrupt offset leaves the target string unchanged.
    if (read_string_literal(arg(1), literal)) str(arg(0)).text = literal;
}

void append_string_from_table() {
    if (!valid_literal_target("$# + \"...\"")) return;
    std::string literal;
    // The growth check needs the literal's size, so it must follow a successful read. Unlike the
    // other appending commands, this one sets no result.
    if (read_string_literal(arg(1), literal) && room_to_grow(arg(0), literal.size())) str(arg(0)).text += literal;
}

// Pairs of a literal's offset and a value: "TRACE: name = 1, other = 2".
void trace_value() {
    // The count comes from the script's code, so it is limited to kMaxScriptArgs before it drives
    // reads of script_args.
    const int32_t count = std::clamp(given_args(), 0, kMaxScriptArgs);
    std::string line;
    for (int32_t i = 0; i < count; ++i) {
        if (i % 2 == 1) {
            line += std::to_string(arg(size_t(i)));
            continue;
        }
        if (i > 0) line += ", ";
        std::string name;
        // A name that cannot be read is left out, but the loop goes on and its value is still
        // written.
        if (read_string_literal(arg(size_t(i)), name)) line += name + " = ";
    }
    debug("TRACE: " + line);
}

const ScriptCommandEntry kCommands[] = {
    {211, clear_string, 1, "clearstring"},
    {212, append_ascii, 2, "appendascii"},
    {213, append_number, 2, "appendnumber"},
    {214, copy_string, 2, "copystring"},
    {215, concatenate_strings, 2, "concatenatestrings"},
    {216, string_length, 1, "stringlength"},
    {217, delete_char, 2, "deletechar"},
    {218, replace_char, 3, "replacechar"},
    {219, ascii_from_string, 2, "asciifromstring"},
    {220, position_string, 3, "positionstring"},
    {221, set_string_bit, 3, "setstringbit"},
    {222, get_string_bit, 2, "getstringbit"},
    {223, string_color, 3, "stringcolor"},
    {224, string_x, 1, "stringx"},
    {225, string_y, 1, "stringy"},
    {229, string_compare, 2, "stringcompare"},
    {232, trace, 1, "trace"},
    {238, search_string, 3, "searchstring"},
    {239, trim_string, 3, "trimstring"},
    {251, set_string_from_table, 2, "setstringfromtable"},
    {252, append_string_from_table, 2, "appendstringfromtable"},
    {358, number_from_string, 2, "numberfromstring"},
    {466, trace_value, kMaxScriptArgs, "tracevalue"},
};

}  // namespace

// On failure text is left untouched, so callers must test the return value before using it.
bool read_string_literal(int32_t offset, std::string& text) {
    const LoadedScript* script =
        active_script >= 0 ? running_scripts[size_t(active_script)].loaded : nullptr;
    // The length word and every character word must lie inside the code:
    // a negative offset or length would otherwise reach before it.
    const int64_t at = script ? int64_t(script->strtable) + offset : -1;
    const int64_t size = script ? script->size : 0;
    // The length word is read only once its position is known to be inside the code. With no
    // active script, position and size are -1 and 0, so the read is skipped and the check below
    // fails.
    const int64_t length = at >= 0 && at < size ? script->code[at] : -1;
    // Characters are rounded up to whole words: length 5 takes (5 + 3) / 4 = 2, so a literal at
    // word 10 needs a size of at least 13. The 64-bit sum cannot overflow even for the largest
    // length.
    if (length < 0 || at + 1 + (length + 3) / 4 > size) {
        scripterr("script corrupt: illegal string offset", 6);
        return false;
    }
    text = string_from_intlen_words(std::span<const int32_t>(script->code + at, size_t(size - at)));
    return true;
}

void register_string_commands() { register_command_family(kCommands); }
