// hashing.h - the program's 32-bit hash of bytes, texts and whole files
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

uint32_t hash_bytes(const void* data, size_t length);
uint32_t hash_string(const std::string& text);
// A hash of the file's length and contents, read in 4096-byte blocks; 0 when
// the file cannot be opened or read (logged). The file is only read: a
// missing file stays missing.
uint32_t hash_file(const std::string& path);
// What hash_file gives for a file holding exactly these bytes.
uint32_t hash_file_contents(const std::string& bytes);
