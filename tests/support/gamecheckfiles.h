// gamecheckfiles.h - files for tests of the game's small files: the
// compiled-script package with its "vl" header in either form, and the
// general data holding an edit password in each of the older forms
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The header text of the newer form: the language's name on a line, then
// the values separated by commas.
std::string vl_header_new(const std::string& compiler, int32_t package_format, const std::string& plotscr,
                          int32_t script_format, int32_t max_function);
// The older form: the name, a byte holding the version, one separator, text.
std::string vl_header_old(uint8_t version, const std::string& text);
// A lumped ".vlp" file holding "vl" and the given other lumps.
std::string write_test_vlp(const std::string& path, const std::string& vl,
                           const std::vector<std::pair<std::string, std::string>>& lumps = {});

// The password into gen in an older form (gen's other words are left).
void store_password_oldest(const std::string& text, int32_t shift);
void store_password_pw3(const std::string& text, int32_t shift);
// Bit i of the password's bytes at the bit position positions[i] of the set
// based at word 199.
void store_password_pw2(const std::string& text, int32_t shift, const std::vector<int32_t>& positions);
