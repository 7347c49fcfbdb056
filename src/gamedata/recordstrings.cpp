// recordstrings.cpp
#include "gamedata/recordstrings.h"

#include <algorithm>
#include <cstdint>

#include "foundation/debuglog.h"

namespace {

// Converts between text and the counted strings of record buffers, in layouts of one, two or four
// characters per element or one per byte. The readers cut the stored length to the caller's
// maximum or to the room left before they copy. The writers cut the text to its field and fill the
// rest with zeros. Those that write to word buffers send each element through BufferWriter, which
// notes a store outside the buffer so that one log line covers the whole field.
bool in_bounds(const IntArray& buf, int64_t i) { return i >= buf.lbound() && i <= buf.ubound(); }

// Stores into a record buffer, dropping what lies outside it; the caller
// logs once when anything was dropped.
struct BufferWriter {
    IntArray& buf;
    bool dropped = false;
    void put(int64_t i, int32_t value) {
        if (in_bounds(buf, i))
            buf[static_cast<int>(i)] = value;
        else
            dropped = true;
    }
    void report(const char* who, int index) const {
        if (dropped)
            debug(std::string(who) + ": field at " + std::to_string(index) + " runs past the buffer (0.." +
                  std::to_string(buf.ubound()) + ")");
    }
};

// Zero past the end of the text, which gives the packed writer its padding without a separate
// loop.
unsigned char byte_at(const std::string& text, size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// Two characters share an element, so 5 becomes 6; a negative length becomes 0.
int even_field(int field_length) {
    if (field_length < 0) return 0;
    return field_length + (field_length & 1);
}

}  // namespace

std::string read_word_string(const IntArray& buf, int index, int maximum, int gap) {
    if (!in_bounds(buf, index)) return "";
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow. A
    // negative stored length reads as empty.
    int n = std::clamp(buf[index], 0, std::max(maximum, 0));
    std::string out;
    for (int i = 1; i <= n; ++i) {
        // Summed in 64 bits, so a large index cannot overflow before the bounds check.
        int64_t e = int64_t(index) + i + gap;
        if (!in_bounds(buf, e)) break;
        int32_t v = buf[static_cast<int>(e)];
        // A skipped element still uses up one of the n positions, so the result can be shorter
        // than the stored length.
        if (v >= 0 && v <= 255) out += static_cast<char>(v);
    }
    return out;
}

std::string read_packed_string(const IntArray& buf, int index, int maximum) {
    if (!in_bounds(buf, index)) return "";
    size_t n = static_cast<size_t>(std::clamp(buf[index], 0, std::max(maximum, 0)));
    std::string out;
    for (int64_t e = int64_t(index) + 1; out.size() < n && in_bounds(buf, e); ++e) {
        int32_t v = buf[static_cast<int>(e)];
        out += static_cast<char>(v & 0xFF);
        // The second test drops the high byte of the last element when the length is odd: length 3
        // takes two characters from the first element and one from the next.
        if (out.size() < n) out += static_cast<char>((v >> 8) & 0xFF);
    }
    return out;
}

std::string read_shortlen_string(const std::string& bytes, int index, int maximum) {
    // The length itself needs two bytes: index 3 uses bytes 6 and 7, so at least 8 bytes must be
    // there.
    if (index < 0 || 2 * size_t(index) + 2 > bytes.size()) return "";
    size_t at = 2 * size_t(index);
    // The cast restores the sign, so 0xFFFF is -1 and is cut to 0 below instead of reading as
    // 65535.
    int length = static_cast<int16_t>(byte_at(bytes, at) | (byte_at(bytes, at + 1) << 8));
    size_t n = static_cast<size_t>(std::clamp(length, 0, std::max(maximum, 0)));
    return bytes.substr(at + 2, std::min(n, bytes.size() - at - 2));
}

std::string string_from_intlen_words(std::span<const int32_t> words) {
    if (words.empty() || words[0] <= 0) return "";
    // Three words leave two for characters, room for 8, so a stored length of 10 is cut to 8.
    const int64_t room = int64_t(words.size() - 1) * 4;
    const size_t n = static_cast<size_t>(std::min<int64_t>(words[0], room));
    std::string out;
    out.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        // Character 5 lies in words[2], the second of the character words, at a shift of 8 bits.
        uint32_t word = static_cast<uint32_t>(words[1 + k / 4]);
        out += static_cast<char>((word >> (8 * (k % 4))) & 0xFF);
    }
    return out;
}

std::string string_from_intlen_at(const IntArray& buf, int index) {
    if (!in_bounds(buf, index)) return "";
    // The span counts from the first stored element, so the buffer's lower bound is taken off the
    // index.
    return string_from_intlen_words(std::span<const int32_t>(buf.items).subspan(size_t(index - buf.lbound())));
}

std::string string_from_intlen_buffer(const IntArray& buf) { return string_from_intlen_at(buf, 0); }

void write_word_string(const std::string& text, IntArray& buf, int index, int field_length, int gap) {
    BufferWriter w{buf};
    int field = std::max(field_length, 0);
    int count = static_cast<int>(std::min<size_t>(text.size(), size_t(field)));
    w.put(index, count);
    for (int i = 1; i <= count; ++i) w.put(int64_t(index) + i + gap, byte_at(text, size_t(i) - 1));
    // Clears what a longer text may have left in the field.
    for (int i = count + 1; i <= field; ++i) w.put(int64_t(index) + i + gap, 0);
    w.report("write_word_string", index);
}

void write_packed_string(const std::string& text, IntArray& buf, int index, int field_length) {
    BufferWriter w{buf};
    int field = even_field(field_length);
    // The length is cut to the raised field: 7 characters into a field of 5 store length 6.
    w.put(index, static_cast<int32_t>(std::min<size_t>(text.size(), size_t(field))));
    // The first character goes into the low byte: "Hi!" in a field of 4 stores 3, then 26952
    // (0x6948), then 33.
    for (int k = 0; k < field / 2; ++k)
        w.put(int64_t(index) + 1 + k, byte_at(text, 2 * size_t(k)) | (byte_at(text, 2 * size_t(k) + 1) << 8));
    w.report("write_packed_string", index);
}

void write_shortlen_string(const std::string& text, std::string& bytes, int index, int field_length) {
    if (index < 0) {
        debug("write_shortlen_string: bad index " + std::to_string(index));
        return;
    }
    size_t field = static_cast<size_t>(even_field(field_length));
    size_t count = std::min(text.size(), field);
    size_t at = 2 * size_t(index);
    std::string stored;
    stored += static_cast<char>(count & 0xFF);
    stored += static_cast<char>((count >> 8) & 0xFF);
    stored += text.substr(0, count);
    stored.resize(field + 2, '\0');
    // Has to come before the replace, which throws when its position is past the end.
    if (at >= bytes.size()) {
        debug("write_shortlen_string: field at " + std::to_string(index) + " lies past the buffer");
        return;
    }
    if (at + stored.size() > bytes.size()) {
        debug("write_shortlen_string: field at " + std::to_string(index) + " runs past the buffer");
        // Shortened so that the replace overwrites bytes and never lengthens the buffer: with 10
        // bytes, index 3 and a field of 6, only 4 of the 8 bytes are stored.
        stored.resize(bytes.size() - at);
    }
    bytes.replace(at, stored.size(), stored);
}
