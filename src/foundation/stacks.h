// stacks.h - the script interpreter's word stack and the battle animation's value stack
#pragma once
#include <cstdint>

// A stack of 32-bit words in a record its user owns. The interpreter pushes
// and pops inline (base[top++] = w); it reserves room before each run of
// pushes. The top is a depth in words, so growth never has to move it.
// An all-zero record is a valid empty stack.
struct WordStack {
    int32_t* base = nullptr;  // null before the first allocation and after release
    int32_t top = 0;          // depth in words: base[top] is where the next word goes
    int32_t capacity = 0;     // room in words; -1 after release
};

// A 2048-byte block with room for 508 words.
void init_word_stack(WordStack& stack);
void free_word_stack(WordStack& stack);

// The slow paths of the two inline routines below.
void grow_word_stack(WordStack& stack, int32_t n);
void setstackposition_invalid(int32_t n);

// Makes sure n more words fit above the top, growing the block by 512 words
// at a time (1024 past 2048 words); a failed allocation is fatal.
inline void reserve_word_stack(WordStack& stack, int32_t n) {
    if (int64_t(stack.top) + n < stack.capacity) return;
    grow_word_stack(stack, n);
}

// Sets the top back to word n; n outside 0 .. depth is fatal.
inline void setstackposition(WordStack& stack, int32_t n) {
    if (n < 0 || n > stack.top) {
        setstackposition_invalid(n);
        return;
    }
    stack.top = n;
}

// The one process-wide stack of unaligned 16- and 32-bit values. Values are
// popped in the reverse order and with the widths they were pushed with.
void create_value_stack();
void free_value_stack();  // a second release does nothing
void push_value16(int32_t value);  // the low 16 bits
void push_value32(int32_t value);
int32_t pop_value16();  // sign-extended
int32_t pop_value32();
// The 32-bit value at depth + 4 * index bytes (-1 is the top one); 0 unless
// those 4 bytes lie within the stack's data.
int32_t peek_value32(int32_t index);
int32_t value_stack_depth();  // bytes
