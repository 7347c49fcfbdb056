// base64.h - base64 text of binary data: the standard alphabet (A-Z, a-z,
// 0-9, "+", "/"), "=" padding, no line breaks; the decoder is strict
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Encodes count bytes into buffer, writing at most size characters, then a
// terminating zero when room is left. Returns the characters written.
size_t base64_encode_block(const void* bytes, size_t count, char* buffer, size_t size);
// Allocates 4 * ceil(count / 3) + 1 bytes into out and encodes into them,
// zero-terminated; returns the encoded length. When that size cannot be
// computed or allocated, out is null and the result 0.
size_t base64_encode(const void* bytes, size_t count, std::unique_ptr<char[]>& out);
std::string base64_encode(std::string_view bytes);

// True for the 64 characters of the alphabet ("=" is not one).
bool is_base64_char(int c);

// Decodes length characters of text into buffer. *size is the buffer size on
// entry and the number of bytes written on return; output stops silently
// when the buffer is full. True only when the whole text was valid: groups
// of four, "=" only in the last group as its fourth or third and fourth
// characters. An invalid character stops decoding, keeping what came before.
bool base64_decode_block(const char* text, size_t length, void* buffer, size_t* size);
// Allocates 3 * (length / 4) + 2 bytes into out and decodes into them. On
// invalid input out is null and the result false; otherwise true, with the
// decoded length in *out_length when that is not null.
bool base64_decode(const char* text, size_t length, std::unique_ptr<unsigned char[]>& out,
                   size_t* out_length);
// The same into a byte string; out is emptied on invalid input.
bool base64_decode(std::string_view text, std::string& out);
