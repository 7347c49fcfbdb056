// typedvectors.h - typed vectors: growable arrays of any element type behind one pointer
//
// A vector is a variable pointing at its first element; null is an
// uninitialised vector. An ArrayHeader sits in front of the first element.
// The block holds exactly the elements, so every change of length moves it:
// operations that change the length take the address of the variable.
// Problems are reported through debug_printf, after which the operation
// returns without touching the null or mismatched block.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

using ArrayCompare = int (*)(const void* a, const void* b);

// The routines of one element type: a static table that is never freed.
// Other modules define tables for their own records.
struct ArrayElementType {
    uint32_t size;                             // bytes per element
    void (*construct)(void* elem);             // null: zero-filled
    void (*copy)(void* dest, const void* src);  // copy-constructs into raw memory; null: bytes
    void (*destroy)(void* elem);               // null: nothing to release
    ArrayCompare compare;                      // negative, 0 or positive; may be null
    int (*inequality)(const void* a, const void* b);  // non-zero when they differ; may be null
    std::string (*to_text)(const void* elem);  // may be null
    const char* name;
    // Moves an element into raw memory, leaving the source raw. Null: by
    // bytes when there is no copy routine, else a copy and a destroy, since
    // an element that needs a copy routine may point into itself (a
    // std::string does).
    void (*move)(void* dest, void* src);
};

struct ArrayHeader {
    const ArrayElementType* type;
    uint32_t len;      // bits 0-30 the length, bit 31 the temporary mark
    uint32_t padding;  // keeps the elements 16-byte aligned
};
static_assert(sizeof(ArrayHeader) == 16);

// The built-in element types "integer", "double", "string" (std::string),
// "any ptr" (void*) and "integer ptr" (an int32_t* vector).
extern ArrayElementType vector_type_integer;
extern ArrayElementType vector_type_double;
extern ArrayElementType vector_type_string;
extern ArrayElementType vector_type_anyptr;
extern ArrayElementType vector_type_intvec;
// Fills the five built-in tables (they are usable before it runs, too).
void init_vector_types();

int compare_doubles(const void* a, const void* b);  // NaN sorts first
int doubles_differ(const void* a, const void* b);   // -1 beyond a relative 1e-15, else 0

// ---- Operations on the untyped variable -----------------------------------
// A negative count is reported as "out of memory", like one too large.

const ArrayElementType* array_type(const void* vec);  // null for null
int32_t array_length(const void* vec);                // 0 for null
void* array_end(const void* vec);                     // null for null
void* array_index(const void* vec, int32_t i);        // null outside 0..length-1
void array_new(void** vecp, int32_t n, const ArrayElementType* type);
void array_free(void** vecp);
// The value may be an element of the same vector.
void array_append(void** vecp, const void* value);
void array_insert(void** vecp, int32_t pos, const void* value);  // pos 0..length
void array_delete_slice(void** vecp, int32_t from, int32_t to);  // [from, to)
int32_t array_remove(void** vecp, const void* value);  // former index, or -1
int32_t array_find(const void* vec, const void* value);  // first equal element, or -1
void array_resize(void** vecp, int32_t n);
void* array_expand(void** vecp, int32_t k);  // the first new element
// Appends copies; a temporary source is consumed as by array_extend_d.
void array_extend(void** destp, void** srcp);
// Moves the source's elements over and sets the source to null.
void array_extend_d(void** destp, void** srcp);
// Copies the source, or takes a temporary one over (the source becomes null).
void array_assign(void** destp, void** srcp);
void array_assign_d(void** destp, void** srcp);  // always takes the source over
void* array_temp(void* vec);  // marks a vector whose block may be taken over
int array_is_temp(const void* vec);  // 1 or 0
void* array_sort(void* vec, ArrayCompare compare = nullptr);  // null: the type's
int array_equal(const void* a, const void* b);                // -1 or 0
int array_inequal(void* const* avecp, void* const* bvecp);    // -1 or 0
void array_reverse(void** vecp);
// "[" + the elements' texts joined by ", " + "]"; "" for a null vector.
std::string vector_to_string(void* const* vecp);

// ---- The same on typed variables ------------------------------------------

namespace array_detail {
// Runs op on a void* copy of the caller's variable and stores it back, so
// the variable keeps its own pointer type.
template <typename T, typename Op>
auto with_var(T** vecp, Op op) {
    void* v = *vecp;
    struct StoreBack {
        T** var;
        void*& v;
        ~StoreBack() { *var = static_cast<T*>(v); }
    } store{vecp, v};
    return op(&v);
}
template <typename T, typename U, typename Op>
void with_pair(T** destp, U** srcp, Op op) {
    void* d = *destp;
    if (static_cast<void*>(destp) == static_cast<void*>(srcp)) {  // one variable passed twice
        op(&d, &d);
        *destp = static_cast<T*>(d);
        return;
    }
    void* s = *srcp;
    op(&d, &s);
    *destp = static_cast<T*>(d);
    *srcp = static_cast<U*>(s);
}
}  // namespace array_detail

template <typename T>
T* array_end(T* vec) { return static_cast<T*>(array_end(static_cast<const void*>(vec))); }
template <typename T>
T* array_index(T* vec, int32_t i) { return static_cast<T*>(array_index(static_cast<const void*>(vec), i)); }
template <typename T>
void array_new(T** vecp, int32_t n, const ArrayElementType* type) {
    array_detail::with_var(vecp, [&](void** v) { array_new(v, n, type); });
}
template <typename T>
void array_free(T** vecp) { array_detail::with_var(vecp, [](void** v) { array_free(v); }); }
template <typename T>
void array_append(T** vecp, const T* value) {
    array_detail::with_var(vecp, [&](void** v) { array_append(v, static_cast<const void*>(value)); });
}
template <typename T>
void array_insert(T** vecp, int32_t pos, const T* value) {
    array_detail::with_var(vecp, [&](void** v) { array_insert(v, pos, static_cast<const void*>(value)); });
}
template <typename T>
void array_delete_slice(T** vecp, int32_t from, int32_t to) {
    array_detail::with_var(vecp, [&](void** v) { array_delete_slice(v, from, to); });
}
template <typename T>
int32_t array_remove(T** vecp, const T* value) {
    return array_detail::with_var(vecp, [&](void** v) { return array_remove(v, static_cast<const void*>(value)); });
}
template <typename T>
void array_resize(T** vecp, int32_t n) {
    array_detail::with_var(vecp, [&](void** v) { array_resize(v, n); });
}
template <typename T>
T* array_expand(T** vecp, int32_t k) {
    return static_cast<T*>(array_detail::with_var(vecp, [&](void** v) { return array_expand(v, k); }));
}
template <typename T, typename U>
void array_extend(T** destp, U** srcp) {
    array_detail::with_pair(destp, srcp, [](void** d, void** s) { array_extend(d, s); });
}
template <typename T, typename U>
void array_extend_d(T** destp, U** srcp) {
    array_detail::with_pair(destp, srcp, [](void** d, void** s) { array_extend_d(d, s); });
}
template <typename T, typename U>
void array_assign(T** destp, U** srcp) {
    array_detail::with_pair(destp, srcp, [](void** d, void** s) { array_assign(d, s); });
}
template <typename T, typename U>
void array_assign_d(T** destp, U** srcp) {
    array_detail::with_pair(destp, srcp, [](void** d, void** s) { array_assign_d(d, s); });
}
template <typename T>
T* array_temp(T* vec) { return static_cast<T*>(array_temp(static_cast<void*>(vec))); }
template <typename T>
T* array_sort(T* vec, ArrayCompare compare = nullptr) {
    return static_cast<T*>(array_sort(static_cast<void*>(vec), compare));
}
template <typename T>
void array_reverse(T** vecp) { array_detail::with_var(vecp, [](void** v) { array_reverse(v); }); }
template <typename T>
std::string vector_to_string(T* const* vecp) {
    void* v = *vecp;
    return vector_to_string(&v);
}

// ---- Vectors of the built-in types ----------------------------------------

void new_int_vector(int32_t** vecp, int32_t n);
void new_double_vector(double** vecp, int32_t n);
void new_string_vector(std::string** vecp, int32_t n);
void new_anyptr_vector(void*** vecp, int32_t n);
void new_intvec_vector(int32_t*** vecp, int32_t n);

int32_t int_vector_sum(const int32_t* vec);  // wraps at 32 bits; 0 for null

// To bounds 0..length-1, or -1..-1 when empty (and, reported, when null).
void vector_to_array(IntArray& out, const int32_t* vec);
void vector_to_array(StrArray& out, const std::string* vec);
// From index 0 up of an array whose lower bound is -1 or 0; any other lower
// bound shows the error screen and gives an empty vector.
void array_to_vector(int32_t** vecp, const IntArray& arr);
void array_to_vector(std::string** vecp, const StrArray& arr);
