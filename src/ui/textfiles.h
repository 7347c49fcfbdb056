// textfiles.h - a full-screen editor for a block of text, with the text
// written to and read from ".txt" files, and the screen that asks for the
// name of a file to write
#pragma once
#include <string>

// The text edited in a box sliding up from below: F2 exports it to a file,
// F3 imports one, F1 shows the help of help_key. Esc closes, asking first
// whether to keep changes; the result is the text as edited, or text itself
// when the changes are not kept.
std::string edit_text_block(const std::string& text, const std::string& help_key);

// Asks for a file name in the current folder and writes the text there,
// every line end as CR LF. An existing file is replaced only after a Yes.
void export_string_to_file(const std::string& text);
// Lets the user choose a ".txt" file; its lines replace the text, or follow
// it on a new line (asked when the text is not empty). A cancelled choice
// leaves the text as it was.
void import_string_from_file(std::string& text);

// Edits a file name (at most 40 characters of filename_safe_chars,
// foundation/textutil.h) under
// the folder, which an empty folder makes the current one. Enter with a
// name gives folder + "/" + name (without the extension): at once when no
// such file exists, else after the overwrite question with
// ask_before_overwrite (without it the name is refused). Esc gives "".
std::string prompt_output_file(const std::string& prompt, const std::string& extension, std::string& folder,
                               const std::string& help_key, const std::string& default_name,
                               bool ask_before_overwrite);
