// recordnames.h - the name of one game record read straight from its lump,
// without loading the record set, and the one-line list of a formation's
// enemies
//
// A lump that is missing gives the empty text, logged by the record layer.
#pragma once
#include <string>

struct Formation;

// The word string at word offset of record (size bytes) of file, read with
// maximum and gap; the empty text for a negative record or one that cannot
// be read.
std::string read_record_string(int record, const std::string& file, int size, int offset, int maximum, int gap = 0);

std::string read_attack_name(int n);
// The description, packed in the attack's second half ("attack.bin").
std::string read_attack_caption(int n);
std::string read_enemy_name(int n);
std::string read_item_name(int n);
std::string read_item_description(int n);
std::string read_shop_name(int n);
// From ".mn": a length byte (at most 39), then the characters.
std::string get_map_name(int n);
// "-none-" for -1; with the prefix flag the number and a blank come first.
std::string get_song_name(int n, bool prefix = false);
std::string get_sfx_name(int n);
// The hero definition's name; the empty text for a negative number.
std::string get_hero_name(int n);

// Each enemy once, in the order of its first slot, with its blanks removed
// and "*" + the count after it when it appears more than once; joined by blanks.
std::string formation_enemy_list(const Formation& formation);
