// stringcommands.h - the script commands that build, edit, compare, search
// and show the script strings (field/plotstrings.h), take string literals
// out of the running script, and trace texts to the debug log
#pragma once
#include <cstdint>
#include <string>

// The longest text the commands that append to a script string let it
// reach (1 MiB).
constexpr int32_t kMaxScriptStringLength = 1 << 20;

// The literal at word offset of the running script's string table: a
// 32-bit length, then the characters four to a word, lowest byte first.
// One that does not lie wholly inside the script's code is reported
// ("script corrupt: illegal string offset", level 6) and gives false.
bool read_string_literal(int32_t offset, std::string& text);

// Puts the family's commands into the command table.
void register_string_commands();
