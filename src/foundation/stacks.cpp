// stacks.cpp
#include "foundation/stacks.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/messagescreens.h"

namespace {

constexpr int32_t kInitialBlockBytes = 2048;
constexpr int32_t kInitialWords = 508;  // 4 words short of the block
constexpr int32_t kSmallStep = 512;     // words
constexpr int32_t kLargeStep = 1024;    // words, once the stack passes kLargeFrom
constexpr int32_t kLargeFrom = 2048;    // words

constexpr int32_t kValueStep = 32768;   // bytes

struct ValueStack {
    char* base = nullptr;
    int32_t top = 0;        // depth in bytes
    int32_t capacity = -1;  // bytes; -1 before creation and after release
};
ValueStack values;

}  // namespace

void init_word_stack(WordStack& stack) {
    std::free(stack.base);
    stack.base = static_cast<int32_t*>(std::malloc(kInitialBlockBytes));
    if (!stack.base) fatal_error("out of memory");
    stack.top = 0;
    stack.capacity = kInitialWords;
}

void free_word_stack(WordStack& stack) {
    std::free(stack.base);
    stack.base = nullptr;
    stack.top = 0;
    stack.capacity = -1;
}

void grow_word_stack(WordStack& stack, int32_t n) {
    // A released stack starts over like a zeroed one.
    int64_t capacity = stack.base ? stack.capacity : 0;
    if (!stack.base) stack.top = 0;
    const int64_t needed = int64_t(stack.top) + n;
    while (needed >= capacity || capacity == 0)
        capacity += capacity + kSmallStep > kLargeFrom ? kLargeStep : kSmallStep;
    if (capacity > std::numeric_limits<int32_t>::max()) {
        fatal_error("out of memory");
        return;
    }
    void* block = std::realloc(stack.base, static_cast<size_t>(capacity) * sizeof(int32_t));
    if (!block) {
        fatal_error("out of memory");
        return;
    }
    stack.base = static_cast<int32_t*>(block);
    stack.capacity = static_cast<int32_t>(capacity);
}

void setstackposition_invalid(int32_t n) { fatal_error("setstackposition invalid, " + std::to_string(n)); }

void create_value_stack() {
    std::free(values.base);
    values = ValueStack{};
    values.base = static_cast<char*>(std::calloc(1, kValueStep));
    if (!values.base) {
        debug("Not enough memory for stack");
        return;
    }
    values.capacity = kValueStep;
}

void free_value_stack() {
    if (values.capacity <= 0) return;
    std::free(values.base);
    values = ValueStack{};
}

namespace {

void push_bytes(const void* value, int32_t size) {
    int32_t capacity = values.base ? values.capacity : 0;
    if (capacity - values.top < size) {
        void* block = capacity <= std::numeric_limits<int32_t>::max() - kValueStep
                          ? std::realloc(values.base, static_cast<size_t>(capacity) + kValueStep)
                          : nullptr;
        if (!block) {
            debug("stack: out of memory");
            return;
        }
        values.base = static_cast<char*>(block);
        values.capacity = capacity + kValueStep;
    }
    std::memcpy(values.base + values.top, value, static_cast<size_t>(size));
    values.top += size;
}

bool pop_bytes(void* value, int32_t size) {
    if (values.top < size) {
        debug("underflow");
        return false;
    }
    values.top -= size;
    std::memcpy(value, values.base + values.top, static_cast<size_t>(size));
    return true;
}

}  // namespace

void push_value16(int32_t value) {
    const uint16_t word = static_cast<uint16_t>(static_cast<uint32_t>(value));
    push_bytes(&word, sizeof word);
}

void push_value32(int32_t value) { push_bytes(&value, sizeof value); }

int32_t pop_value16() {
    int16_t word = 0;
    return pop_bytes(&word, sizeof word) ? word : 0;
}

int32_t pop_value32() {
    int32_t value = 0;
    return pop_bytes(&value, sizeof value) ? value : 0;
}

int32_t peek_value32(int32_t index) {
    const int64_t at = int64_t(values.top) + 4 * int64_t(index);
    if (at < 0 || at + 4 > values.top) return 0;
    int32_t value;
    std::memcpy(&value, values.base + at, sizeof value);
    return value;
}

int32_t value_stack_depth() { return values.top; }
