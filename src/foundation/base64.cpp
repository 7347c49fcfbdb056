// base64.cpp
#include "foundation/base64.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value 0..63 of an alphabet character; callers check is_base64_char first.
unsigned sextet(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    return u == '+' ? 62 : 63;
}

// 4 * ceil(count / 3), or false when it does not fit (with room for the zero).
bool encoded_length(size_t count, size_t* length) {
    size_t groups = count / 3 + (count % 3 ? 1 : 0);
    if (groups > (SIZE_MAX - 1) / 4) return false;
    *length = groups * 4;
    return true;
}

}  // namespace

bool is_base64_char(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

size_t base64_encode_block(const void* bytes, size_t count, char* buffer, size_t size) {
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    size_t written = 0;
    auto put = [&](char c) {
        if (written < size) buffer[written++] = c;
    };
    for (size_t i = 0; i < count && written < size; i += 3) {
        size_t left = count - i;
        uint32_t group = uint32_t(in[i]) << 16;
        if (left > 1) group |= uint32_t(in[i + 1]) << 8;
        if (left > 2) group |= in[i + 2];
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        put(left > 2 ? kAlphabet[group & 63] : '=');
    }
    if (written < size) buffer[written] = '\0';
    return written;
}

size_t base64_encode(const void* bytes, size_t count, std::unique_ptr<char[]>& out) {
    out.reset();
    size_t length = 0;
    if (!encoded_length(count, &length)) return 0;
    out.reset(new (std::nothrow) char[length + 1]);
    if (!out) return 0;
    return base64_encode_block(bytes, count, out.get(), length + 1);
}

std::string base64_encode(std::string_view bytes) {
    size_t length = 0;
    if (!encoded_length(bytes.size(), &length)) return std::string();
    std::string out(length + 1, '\0');
    out.resize(base64_encode_block(bytes.data(), bytes.size(), out.data(), out.size()));
    return out;
}

bool base64_decode_block(const char* text, size_t length, void* buffer, size_t* size) {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    const size_t room = size ? *size : 0;
    size_t written = 0;
    auto put = [&](unsigned v) {
        if (written < room) out[written++] = static_cast<unsigned char>(v);
    };
    bool valid = text || length == 0;
    for (size_t pos = 0; valid && pos < length; pos += 4) {
        const char* g = text + pos;
        const size_t n = std::min<size_t>(4, length - pos);
        const bool last = pos + n == length;
        if (n == 1 || !is_base64_char(g[0]) || !is_base64_char(g[1])) {
            valid = false;
            break;
        }
        const unsigned v0 = sextet(g[0]), v1 = sextet(g[1]);
        put((v0 << 2) | (v1 >> 4));
        if (n == 2) {  // a short last group is decoded but the text is not consumed
            valid = false;
            break;
        }
        if (g[2] == '=') {
            valid = n == 4 && last && g[3] == '=';
            break;
        }
        if (!is_base64_char(g[2])) {
            valid = false;
            break;
        }
        const unsigned v2 = sextet(g[2]);
        put(((v1 & 15) << 4) | (v2 >> 2));
        if (n == 3) {
            valid = false;
            break;
        }
        if (g[3] == '=') {
            valid = last;
            break;
        }
        if (!is_base64_char(g[3])) {
            valid = false;
            break;
        }
        put(((v2 & 3) << 6) | sextet(g[3]));
    }
    if (size) *size = written;
    return valid;
}

bool base64_decode(const char* text, size_t length, std::unique_ptr<unsigned char[]>& out,
                   size_t* out_length) {
    size_t room = 3 * (length / 4) + 2;
    out.reset(new (std::nothrow) unsigned char[room]);
    bool ok = out && base64_decode_block(text, length, out.get(), &room);
    if (!ok) {
        out.reset();
        room = 0;
    }
    if (out_length) *out_length = room;
    return ok;
}

bool base64_decode(std::string_view text, std::string& out) {
    out.assign(3 * (text.size() / 4) + 2, '\0');
    size_t size = out.size();
    bool ok = base64_decode_block(text.data(), text.size(), out.data(), &size);
    out.resize(ok ? size : 0);
    return ok;
}
