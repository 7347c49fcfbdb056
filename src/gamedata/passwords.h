// passwords.h - the edit password a game may carry for the editor, in its
// four storage forms in the general data
//
// The player never asks for it; the upgrade turns every older form into the
// hashed one. The hash is 9 bits with a marker above them, so a non-empty
// password's hash lies in 512..1023 and the empty one's is 0. Games store
// hashes made with this program's multipliers, so they may never change.
#pragma once
#include <cstdint>
#include <string>

// Storage forms, by gen word genPassVersion.
constexpr int32_t kPasswordHashed = 257;
constexpr int32_t kPasswordPW3 = 256;

int32_t password_hash(const std::string& text);
// The hashed form: the hash, and 17 filler bytes over the older PW3 text.
void store_password_hash(const std::string& text);
std::string decode_password_oldest();
std::string decode_password_pw2();
std::string decode_password_pw3();
// -1 when typed matches the stored password in whatever form, else 0.
int check_password(const std::string& typed);
// The stored password as text; for the hashed form "Random password: " and a
// password with the same hash.
std::string describe_password();
// A four-letter a..y password with hash h, "" for 0, "<invalid password
// hash h>" for anything outside 512..1023.
std::string password_from_hash(int32_t h);
