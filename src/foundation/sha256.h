// sha256.h - SHA-256 digests, for checking files fetched from elsewhere
#pragma once
#include <string>

// The digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(const std::string& bytes);
// The digest of the file's contents, read in blocks; the empty text when it
// cannot be opened or read (logged).
std::string sha256_file_hex(const std::string& path);
