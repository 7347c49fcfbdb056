// helpviewer.h - the help texts behind every F1 and the viewer that shows
// them, scrolls them and lets the user edit and save them
//
// The help of key K is the text file K + ".txt" in a "tvnhelp" folder: the
// user's own copies in the documents folder come first, then the program's
// beside it. Lines end in CR LF, CR or LF when read and CR LF when written.
#pragma once
#include <string>

// The "tvnhelp" folder of the file: the first that holds it of the
// documents folder's, the program's and (when the data folder is set) the
// data folder's; otherwise the program's. An empty name asks for the first
// of them that exists: where edited help is saved.
std::string help_folder(const std::string& filename);
// The help text of the key, every line followed by a line feed; when there
// is no such file, No help found for "key".
std::string load_help_text(const std::string& key);
// Writes the text into the folder help_folder("") (made when missing),
// without its trailing blanks and line ends, then one CR LF. A folder that
// cannot be made, or a file that cannot be written, is told in a notice
// and the result is false.
bool save_help_text(const std::string& key, const std::string& text);
// The viewer: a box of wrapped text sliding up from below. Up, Down, PgUp,
// PgDn, Home and End scroll; E edits the text (where it can be saved), and
// Ctrl+S searches while editing; F1 shows the help of the viewer itself;
// Esc closes, asking first whether to save changes.
void show_help(const std::string& key);
