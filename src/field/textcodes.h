// textcodes.h - the codes game texts embed, "${" + a letter + a number +
// "}", which stand for a hero's name, a party member's, a global
// variable's value or a script string
#pragma once
#include <string>

// The text with every well-formed code replaced, then cut to width
// characters when width is 1 or more (text boxes pass 38, menu captions and
// scripts 0). A replacement is not searched again, so a name holding "${"
// stays as it is; a malformed code, an unknown letter or a number out of
// the letter's range (where the letter leaves it) stays in the text.
//   H n  the name of hero definition n: its party slot's name when in the
//        party, else the definition's
//   P n  the name in party slot n (0..39), empty for an empty slot
//   C n  the name of the n-th hero of the party when in an active slot
//   V n  global variable n (0..16383) in decimal
//   S n  script string n; a bad n is a script error (level 4) and gives ""
// The letter may be of either case.
std::string field_expand_text_codes(const std::string& text, int width);
