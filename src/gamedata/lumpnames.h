// lumpnames.h - the game's lump-name prefix ("archinym.lmp") and the names
// of the per-map lumps
#pragma once
#include <string>

// The archinym of the game unpacked in folder, in lower case: the first line
// of its archinym.lmp, else the game file's name without folder and
// extension. It prefixes every lump path, so it must be a plain lump name:
// 1 to 46 of a-z, 0-9, "_", "-", "." and space. One that is not is logged
// and replaced by the file-name form, or by "game" when that fails too.
std::string read_archinym(const std::string& folder, const std::string& gamefile);
bool valid_archinym(const std::string& archinym);

// The game's files are named without regard to letter case: the existing
// file that matches path in any case, else path itself.
std::string lump_path_anycase(const std::string& path);

// One of the game's plain lumps: name in the working folder, in the letter
// case the game has it.
std::string game_lump_path(const std::string& name);

// Map m's lump with extension letter(s) x: lumpbase + "." + x + two digits
// below map 100, else workingdir + "/" + m + "." + x. A file of that name in
// another letter case is answered by its own name.
std::string maplumpname(int map, const std::string& x);
