// typedvectors.cpp
#include "foundation/typedvectors.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/boundedarrayroutines.h"
#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/messagescreens.h"

// Implements growable vectors as one malloc block each: an ArrayHeader with type and length,
// followed directly by the elements, whose address is what callers hold. Each operation steps back
// from that address to the header and handles elements through the routines in the type table,
// falling back to plain bytes where a routine is null. Changes of length go through reshape, which
// may move the block, so the caller's variable is rewritten afterwards and older element pointers
// become stale. A mark in the length field flags a temporary vector, which array_assign and
// array_extend consume instead of copying. A null vector is mostly reported as uninitialised,
// though freeing one or asking its length is allowed.
static_assert(sizeof(ArrayHeader) % alignof(std::max_align_t) == 0, "elements must stay aligned");

// Errors of the vectors, with the reporting line and the module name.
#define ARRAY_ERROR(...) debug_printf(5, "array", __LINE__, __VA_ARGS__)

namespace {

// The top bit of the length field holds the temporary mark, so the length has to be read through
// length_of and changed through set_length.
constexpr uint32_t kTempMark = 0x80000000u;
// Serves as the mask for the 31 length bits and as the largest length, which therefore also fits
// an int32_t.
constexpr uint32_t kMaxLength = 0x7FFFFFFFu;

// The address must be the first element of a live vector and not null; for any other pointer this
// computes a header that does not exist.
ArrayHeader* header_of(const void* vec) {
    return reinterpret_cast<ArrayHeader*>(static_cast<char*>(const_cast<void*>(vec)) - sizeof(ArrayHeader));
}
char* data_of(ArrayHeader* h) { return reinterpret_cast<char*>(h) + sizeof(ArrayHeader); }
uint32_t length_of(const ArrayHeader* h) { return h->len & kMaxLength; }
// Keeps the temporary mark while the length changes. The new length must not exceed kMaxLength, or
// it would set the mark itself.
void set_length(ArrayHeader* h, uint32_t n) { h->len = (h->len & kTempMark) | n; }
// n is 64 bits wide, so the product cannot overflow at 32 bits for long vectors.
size_t span(const ArrayElementType* t, uint64_t n) { return static_cast<size_t>(n * t->size); }
// An index equal to the length is allowed and gives the address just past the last element, which
// reshape and array_end use.
char* element(ArrayHeader* h, uint64_t i) { return data_of(h) + span(h->type, i); }

// Bytes of a block of n elements; false (reported) when it cannot exist.
bool block_size(const ArrayElementType* t, int64_t n, size_t& bytes) {
    // A negative length from a caller is caught here too, before the cast below could turn it into
    // a huge count.
    if (n < 0 || n > kMaxLength) {
        ARRAY_ERROR("out of memory");
        return false;
    }
    bytes = sizeof(ArrayHeader) + span(t, static_cast<uint64_t>(n));
    return true;
}

// A block for n raw elements, unmarked; null (reported) when out of memory.
ArrayHeader* new_block(const ArrayElementType* t, int64_t n) {
    size_t bytes;
    if (!block_size(t, n, bytes)) return nullptr;
    // The block has to come from malloc, since reshape passes it to realloc and the other routines
    // to free.
    auto* h = static_cast<ArrayHeader*>(std::malloc(bytes));
    if (!h) {
        ARRAY_ERROR("out of memory");
        return nullptr;
    }
    h->type = t;
    // Writing the whole field also clears the temporary mark.
    h->len = static_cast<uint32_t>(n);
    h->padding = 0;
    return h;
}

// The slots must be raw. A type without a constructor starts as zero bytes, which gives 0 for
// numbers and null for pointers.
void construct_range(const ArrayElementType* t, char* at, uint64_t n) {
    if (!t->construct) {
        std::memset(at, 0, span(t, n));
        return;
    }
    for (uint64_t i = 0; i < n; ++i) t->construct(at + span(t, i));
}

// Last first, always.
void destroy_range(const ArrayElementType* t, char* at, uint64_t n) {
    if (!t->destroy) return;
    // Testing before decrementing lets the unsigned counter stop at 0 and makes n = 0 harmless.
    for (uint64_t i = n; i-- > 0;) t->destroy(at + span(t, i));
}

// The destination must be a raw slot: a copy routine builds a new element there and does not
// release an old one.
void copy_element(const ArrayElementType* t, void* dest, const void* src) {
    if (t->copy)
        t->copy(dest, src);
    else
        std::memcpy(dest, src, t->size);
}

// A type that has a copy routine but no move routine cannot be shifted as bytes; relocate copies
// and destroys its elements instead.
bool moves_by_bytes(const ArrayElementType* t) { return !t->move && !t->copy; }

// Moves n elements from src to dest, slot by slot in increasing order; the
// source slots are raw afterwards. dest may lie below src in the same block.
void relocate(const ArrayElementType* t, char* dest, char* src, uint64_t n) {
    if (moves_by_bytes(t)) {
        // memmove, because the two ranges overlap when a gap in the same block is closed.
        std::memmove(dest, src, span(t, n));
        return;
    }
    // Going upwards is what makes a lower destination safe: each slot written has already been
    // emptied. Shifting up within one block would overwrite elements not yet moved.
    for (uint64_t i = 0; i < n; ++i) {
        char* d = dest + span(t, i);
        char* s = src + span(t, i);
        if (t->move) {
            t->move(d, s);
        } else {
            t->copy(d, s);
            if (t->destroy) t->destroy(s);
        }
    }
}

// Reshapes the block: the elements [at, at + removed), already destroyed,
// are dropped, and inserted raw slots open at at. False (reported, nothing
// changed) when out of memory.
bool reshape(ArrayHeader*& h, uint32_t at, uint32_t removed, uint32_t inserted) {
    // Needs at + removed to be within the length. With length 5, at 1, removed 2 and inserted 0,
    // the new length is 3 and the tail of 2 elements slides from index 3 to index 1.
    const ArrayElementType* t = h->type;
    const uint32_t len = length_of(h);
    const int64_t newlen = int64_t(len) - removed + inserted;
    const uint32_t tail = len - at - removed;
    size_t bytes;
    if (!block_size(t, newlen, bytes)) return false;
    if (moves_by_bytes(t)) {
        // Growing comes before the shift, as the tail needs the new room. A failed realloc leaves
        // the old block valid, so nothing is lost.
        if (inserted > removed) {
            auto* grown = static_cast<ArrayHeader*>(std::realloc(h, bytes));
            if (!grown) {
                ARRAY_ERROR("out of memory");
                return false;
            }
            h = grown;
        }
        std::memmove(element(h, at + uint64_t(inserted)), element(h, at + uint64_t(removed)), span(t, tail));
        // Shrinking comes after the shift; done earlier, realloc would cut off the tail.
        if (inserted < removed) {
            auto* shrunk = static_cast<ArrayHeader*>(std::realloc(h, bytes));
            if (shrunk) h = shrunk;  // else the larger block serves as well
        }
    } else {
        // realloc would move these elements as bytes behind their routines' backs, and a
        // std::string may hold a pointer into itself. They are moved one by one into a second
        // block.
        auto* fresh = static_cast<ArrayHeader*>(std::malloc(bytes));
        if (fresh) {
            *fresh = *h;
            relocate(t, data_of(fresh), data_of(h), at);
            // The tail lands behind the gap, whose slots stay raw until the caller fills them.
            relocate(t, element(fresh, at + uint64_t(inserted)), element(h, at + uint64_t(removed)), tail);
            // All surviving elements have left the old block, so it is freed without destroying
            // anything.
            std::free(h);
            h = fresh;
        } else if (inserted <= removed) {
            // No second block was to be had, but the tail moves down or stays, which relocate can
            // do in place.
            relocate(t, element(h, at + uint64_t(inserted)), element(h, at + uint64_t(removed)), tail);
        } else {
            ARRAY_ERROR("out of memory");
            return false;
        }
    }
    // The mark survives a reshape because the header moved along with the block.
    set_length(h, static_cast<uint32_t>(newlen));
    return true;
}

// The index of value when it is an element of h, else -1.
int64_t index_within(ArrayHeader* h, const void* value) {
    // Compared as integers, since the value may lie outside the block and ordering unrelated
    // pointers is not defined.
    const auto p = reinterpret_cast<uintptr_t>(value);
    const auto first = reinterpret_cast<uintptr_t>(data_of(h));
    const auto end = reinterpret_cast<uintptr_t>(element(h, length_of(h)));
    if (p < first || p >= end || h->type->size == 0) return -1;
    // Any address inside an element gives that element's index: 8 bytes past the start of an
    // integer vector is index 2.
    return static_cast<int64_t>((p - first) / h->type->size);
}

// A fresh, unmarked copy of every element; null (reported) when out of memory.
ArrayHeader* copy_block(ArrayHeader* src) {
    const uint32_t len = length_of(src);
    ArrayHeader* h = new_block(src->type, len);
    if (!h) return nullptr;
    // Copies through the type's routine, so strings and inner vectors are duplicated and not
    // shared with the source.
    for (uint32_t i = 0; i < len; ++i) copy_element(src->type, element(h, i), element(src, i));
    return h;
}

// Whether a and b match by the type's inequality routine, else its compare
// routine; kNoTest when it has neither.
enum class Match { kEqual, kDiffer, kNoTest };
Match match(const ArrayElementType* t, const void* a, const void* b) {
    // Inequality comes first so that doubles match within their tolerance, where compare_doubles
    // would demand exact equality.
    if (t->inequality) return t->inequality(a, b) == 0 ? Match::kEqual : Match::kDiffer;
    if (t->compare) return t->compare(a, b) == 0 ? Match::kEqual : Match::kDiffer;
    return Match::kNoTest;
}

// ---- The built-in element types ---------------------------------------------

int compare_addresses(const void* a, const void* b) {
    const auto x = reinterpret_cast<intptr_t>(*static_cast<void* const*>(a));
    const auto y = reinterpret_cast<intptr_t>(*static_cast<void* const*>(b));
    // Comparing twice avoids a subtraction, which could overflow for addresses far apart.
    return (x > y) - (x < y);
}

std::string integer_text(const void* elem) { return std::to_string(*static_cast<const int32_t*>(elem)); }

std::string double_text(const void* elem) {
    char buf[64];
    const double value = *static_cast<const double*>(elem);
    // Sixteen significant digits hide the usual binary rounding, so 0.1 prints as "0.1".
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 16);
    std::string text(buf, result.ptr);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string address_text(const void* elem) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%" PRIXPTR, reinterpret_cast<uintptr_t>(*static_cast<void* const*>(elem)));
    return buf;
}

// Slots are raw memory, so the string is built in place; assigning to it would treat garbage as an
// existing string.
void string_construct(void* elem) { new (elem) std::string(); }
void string_copy(void* dest, const void* src) { new (dest) std::string(*static_cast<const std::string*>(src)); }
void string_destroy(void* elem) { static_cast<std::string*>(elem)->~basic_string(); }
// Ends the source string as well, because relocate promises raw source slots and its callers free
// them without destroying.
void string_move(void* dest, void* src) {
    auto* s = static_cast<std::string*>(src);
    new (dest) std::string(std::move(*s));
    s->~basic_string();
}
std::string string_text(const void* elem) { return "\"" + *static_cast<const std::string*>(elem) + "\""; }

void intvec_construct(void* elem) {
    // The slot is set to null first because array_new frees whatever vector the variable already
    // holds. The element then becomes an empty vector.
    auto* var = new (elem) int32_t*(nullptr);
    new_int_vector(var, 0);
}
// A deep copy: the inner vector is copied even when marked temporary, since
// the source element must stay intact.
void intvec_copy(void* dest, const void* src) {
    void* inner = *static_cast<int32_t* const*>(src);
    ArrayHeader* h = inner ? copy_block(header_of(inner)) : nullptr;
    // A null inner vector stays null in the copy, and so does one that could not be copied for
    // lack of memory.
    new (dest) int32_t*(h ? reinterpret_cast<int32_t*>(data_of(h)) : nullptr);
}
void intvec_destroy(void* elem) { array_free(static_cast<int32_t**>(elem)); }
// The pointer simply changes slots; the inner vector has a single owner throughout and must not be
// freed here.
void intvec_move(void* dest, void* src) { std::memcpy(dest, src, sizeof(int32_t*)); }
int intvec_inequal(const void* a, const void* b) {
    return array_inequal(static_cast<void* const*>(a), static_cast<void* const*>(b));
}
std::string intvec_text(const void* elem) { return vector_to_string(static_cast<int32_t* const*>(elem)); }

// Null construct, copy, destroy and move routines mark a type that is zeroed, copied and moved as
// plain bytes. The later entries are the order, the optional inequality, the text form, the name
// and the move.
constexpr ArrayElementType kIntegerType{4, nullptr, nullptr, nullptr, compare_ints, nullptr, integer_text,
                                        "integer", nullptr};
constexpr ArrayElementType kDoubleType{8, nullptr, nullptr, nullptr, compare_doubles, doubles_differ, double_text,
                                       "double", nullptr};
constexpr ArrayElementType kStringType{sizeof(std::string), string_construct, string_copy, string_destroy,
                                       compare_zstrings, nullptr, string_text, "string", string_move};
constexpr ArrayElementType kAnyPtrType{sizeof(void*), nullptr, nullptr, nullptr, compare_addresses, nullptr,
                                       address_text, "any ptr", nullptr};
// There is no order for inner vectors, so array_sort needs a routine from its caller, while
// array_find works through the inequality.
constexpr ArrayElementType kIntVecType{sizeof(int32_t*), intvec_construct, intvec_copy, intvec_destroy, nullptr,
                                       intvec_inequal, intvec_text, "integer ptr", intvec_move};

}  // namespace

// Each vector keeps the address of its table, and two vectors have the same type only when those
// addresses are equal. A copy of a table would count as another type.
ArrayElementType vector_type_integer = kIntegerType;
ArrayElementType vector_type_double = kDoubleType;
ArrayElementType vector_type_string = kStringType;
ArrayElementType vector_type_anyptr = kAnyPtrType;
ArrayElementType vector_type_intvec = kIntVecType;

// Restores the tables in place, so their addresses, and with them the types of existing vectors,
// stay the same.
void init_vector_types() {
    vector_type_integer = kIntegerType;
    vector_type_double = kDoubleType;
    vector_type_string = kStringType;
    vector_type_anyptr = kAnyPtrType;
    vector_type_intvec = kIntVecType;
}

int compare_doubles(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
    // A NaN on either side gives -1 whichever way round the two are passed, so it is never equal,
    // and the order is not consistent when NaN is present.
    if (x < y || std::isnan(x) || std::isnan(y)) return -1;
    return x > y ? 1 : 0;
}

int doubles_differ(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
    // Infinities and NaN have no useful tolerance: they match only exactly.
    if (!std::isfinite(x) || !std::isfinite(y)) return x == y ? 0 : -1;
    // The tolerance grows with the larger value but does not drop below 1e-15. 0.1 + 0.2 and 0.3
    // are about 5.6e-17 apart and match.
    const double m = std::max({1.0, std::fabs(x), std::fabs(y)});
    return std::fabs(x - y) > 1e-15 * m ? -1 : 0;
}

// ---- Operations ---------------------------------------------------------------

const ArrayElementType* array_type(const void* vec) { return vec ? header_of(vec)->type : nullptr; }

int32_t array_length(const void* vec) { return vec ? static_cast<int32_t>(length_of(header_of(vec))) : 0; }

void* array_end(const void* vec) {
    if (!vec) return nullptr;
    ArrayHeader* h = header_of(vec);
    // Points past the last element and must not be read; for an empty vector it equals the
    // vector's own address.
    return element(h, length_of(h));
}

void* array_index(const void* vec, int32_t i) {
    if (!vec) {
        ARRAY_ERROR("array_index: array uninitialised");
        return nullptr;
    }
    ArrayHeader* h = header_of(vec);
    const uint32_t len = length_of(h);
    // The sign is tested before the cast, which would make a negative index look like a large
    // positive one.
    if (i < 0 || static_cast<uint32_t>(i) >= len) {
        debug_printf(4, nullptr, 0, "array_index: out of bounds array access, index %d in length %d array of %s", i,
                     static_cast<int>(len), h->type->name);
        return nullptr;
    }
    return element(h, static_cast<uint32_t>(i));
}

void array_new(void** vecp, int32_t n, const ArrayElementType* type) {
    // The variable must hold null or a live vector, because its old content is freed first. If the
    // new block cannot be made, the variable is left null.
    array_free(vecp);
    ArrayHeader* h = new_block(type, n);
    if (!h) return;
    construct_range(type, data_of(h), static_cast<uint32_t>(n));
    *vecp = data_of(h);
}

void array_free(void** vecp) {
    if (!*vecp) return;
    ArrayHeader* h = header_of(*vecp);
    // The elements go before the block, since strings and inner vectors own memory of their own.
    destroy_range(h->type, data_of(h), length_of(h));
    std::free(h);
    *vecp = nullptr;
}

void array_append(void** vecp, const void* value) {
    if (!*vecp) {
        ARRAY_ERROR("array_append: array uninitialised");
        return;
    }
    ArrayHeader* h = header_of(*vecp);
    const uint32_t len = length_of(h);
    // An element of this vector moves with the block: find it again by index.
    const int64_t inside = index_within(h, value);
    // On failure the vector and the caller's variable stay as they were.
    if (!reshape(h, len, 0, 1)) return;
    *vecp = data_of(h);
    // The old elements keep their indexes when one is appended, so the saved index still finds the
    // value in the moved block.
    copy_element(h->type, element(h, len), inside >= 0 ? element(h, static_cast<uint64_t>(inside)) : value);
}

void array_insert(void** vecp, int32_t pos, const void* value) {
    if (!*vecp) {
        ARRAY_ERROR("array_insert: array uninitialised");
        return;
    }
    ArrayHeader* h = header_of(*vecp);
    const uint32_t len = length_of(h);
    // A position equal to the length is valid and appends.
    if (pos < 0 || static_cast<uint32_t>(pos) > len) {
        debug_printf(4, nullptr, 0, "array_insert: tried to insert at position %d of array of length %d", pos,
                     static_cast<int>(len));
        return;
    }
    int64_t inside = index_within(h, value);
    if (!reshape(h, static_cast<uint32_t>(pos), 0, 1)) return;
    *vecp = data_of(h);
    // Opening the gap pushed later elements up by one. Inserting element 2 at position 1 has to
    // read it from index 3 afterwards, while element 0 stays where it was.
    if (inside >= pos) ++inside;
    copy_element(h->type, element(h, static_cast<uint32_t>(pos)),
                 inside >= 0 ? element(h, static_cast<uint64_t>(inside)) : value);
}

void array_delete_slice(void** vecp, int32_t from, int32_t to) {
    if (!*vecp) {
        ARRAY_ERROR("array_delete_slice: array uninitialised");
        return;
    }
    ArrayHeader* h = header_of(*vecp);
    const uint32_t len = length_of(h);
    // The slice excludes to, so [1, 3) removes elements 1 and 2, and to may equal the length.
    if (from < 0 || to < from || static_cast<uint32_t>(to) > len) {
        debug_printf(4, nullptr, 0, "array_delete_slice: invalid slice [%d, %d) of array of length %d", from, to,
                     static_cast<int>(len));
        return;
    }
    if (from == to) return;
    const auto first = static_cast<uint32_t>(from), count = static_cast<uint32_t>(to - from);
    // reshape overwrites or drops these slots without looking at them, so the elements must be
    // destroyed beforehand.
    destroy_range(h->type, element(h, first), count);
    reshape(h, first, count, 0);  // a shrink always succeeds
    *vecp = data_of(h);
}

int32_t array_find(const void* vec, const void* value) {
    if (!vec) {
        ARRAY_ERROR("array_find: array uninitialised");
        return -1;
    }
    ArrayHeader* h = header_of(vec);
    const ArrayElementType* t = h->type;
    // Checked once here, so match cannot return kNoTest inside the loop.
    if (!t->inequality && !t->compare) {
        ARRAY_ERROR("array_find: no comparison function for %s", t->name);
        return -1;
    }
    const uint32_t len = length_of(h);
    for (uint32_t i = 0; i < len; ++i)
        if (match(t, element(h, i), value) == Match::kEqual) return static_cast<int32_t>(i);
    return -1;
}

int32_t array_remove(void** vecp, const void* value) {
    const int32_t i = array_find(*vecp, value);
    // Just the first match goes; later duplicates stay. The result is the index it had before the
    // removal, or -1.
    if (i >= 0) array_delete_slice(vecp, i, i + 1);
    return i;
}

void array_resize(void** vecp, int32_t n) {
    if (!*vecp) {
        ARRAY_ERROR("array_resize: array uninitialised");
        return;
    }
    ArrayHeader* h = header_of(*vecp);
    const uint32_t len = length_of(h);
    size_t bytes;
    // An impossible length is refused before any element is destroyed, which leaves the vector
    // whole.
    if (!block_size(h->type, n, bytes)) return;
    const auto target = static_cast<uint32_t>(n);
    if (target < len) {
        // The surplus elements are destroyed first; reshape then cuts off their raw slots, with no
        // tail to move.
        destroy_range(h->type, element(h, target), len - target);
        reshape(h, target, len - target, 0);
    } else if (target > len) {
        if (!reshape(h, len, 0, target - len)) return;
        // The new slots are raw after reshape and get the type's default value.
        construct_range(h->type, element(h, len), target - len);
    }
    *vecp = data_of(h);
}

void* array_expand(void** vecp, int32_t k) {
    if (!*vecp) {
        ARRAY_ERROR("array_resize: array uninitialised");
        return nullptr;
    }
    const int32_t len = array_length(*vecp);
    // Added in 64 bits, so a length near the limit cannot overflow before the test.
    const int64_t n = int64_t(len) + k;
    if (k < 0 || n > kMaxLength) {
        ARRAY_ERROR("out of memory");
        return nullptr;
    }
    array_resize(vecp, static_cast<int32_t>(n));
    // array_resize returns nothing, so an unchanged length is how a failure shows.
    if (array_length(*vecp) != n) return nullptr;
    // The first new element: growing a vector of 3 by 2 returns the address of element 3. With k =
    // 0 it is the end, which must not be read.
    return element(header_of(*vecp), static_cast<uint32_t>(len));
}

namespace {

// False, reported for the routine, when the two vectors hold different types.
bool same_types(const char* routine, const ArrayHeader* hd, const ArrayHeader* hs) {
    if (hd->type == hs->type) return true;
    ARRAY_ERROR("%s: these arrays have different types! %s and %s", routine, hd->type->name, hs->type->name);
    return false;
}

}  // namespace

void array_extend(void** destp, void** srcp) {
    void* dest = *destp;
    void* src = *srcp;
    if (!dest) {
        ARRAY_ERROR("array_extend: array uninitialised");
        return;
    }
    if (!src) return;
    // A temporary source has no further owner, so its elements are moved over and its variable
    // becomes null.
    if (array_is_temp(src)) {
        array_extend_d(destp, srcp);
        return;
    }
    ArrayHeader* hd = header_of(dest);
    ArrayHeader* hs = header_of(src);
    if (!same_types("array_extend", hd, hs)) return;
    const uint32_t len = length_of(hd), count = length_of(hs);
    if (count == 0) return;
    // Decided before reshape, which may free the old block and leave hs pointing at nothing.
    const bool onto_itself = hd == hs;
    if (!reshape(hd, len, 0, count)) return;
    *destp = data_of(hd);  // also the source's variable when one was passed twice
    // When a vector is appended to itself, its original elements are the first count of the moved
    // block: [1, 2] becomes [1, 2, 1, 2].
    char* from = data_of(onto_itself ? hd : hs);
    for (uint32_t i = 0; i < count; ++i)
        copy_element(hd->type, element(hd, len + uint64_t(i)), from + span(hd->type, i));
}

void array_extend_d(void** destp, void** srcp) {
    void* src = *srcp;
    if (!src) return;
    void* dest = *destp;
    if (!dest) {
        ARRAY_ERROR("array_extend_d: dest array not initialised");
        return;
    }
    // Moving a vector's elements onto itself would end with its own block being freed below.
    if (dest == src) {
        ARRAY_ERROR("array_extend_d: trying to destructively extend array onto itself!");
        return;
    }
    ArrayHeader* hd = header_of(dest);
    ArrayHeader* hs = header_of(src);
    if (!same_types("array_extend_d", hd, hs)) return;
    const uint32_t len = length_of(hd), count = length_of(hs);
    if (count > 0) {
        // If the destination cannot grow, both vectors are still intact and the source keeps its
        // elements.
        if (!reshape(hd, len, 0, count)) return;
        relocate(hd->type, element(hd, len), data_of(hs), count);
    }
    // The elements have moved out, so the source block is freed without destroying them.
    std::free(hs);
    *destp = data_of(hd);
    *srcp = nullptr;
}

namespace {

// The common start of both assignments: false when nothing is left to do.
// The same vector on both sides only loses its mark; otherwise the
// destination is freed, and a null source is reported and leaves it null.
bool clear_destination(void** destp, void* src) {
    if (src && *destp == src) {
        // Freeing the destination here would destroy the source too, so the vector stays in place
        // and becomes permanent.
        header_of(src)->len &= ~kTempMark;
        return false;
    }
    array_free(destp);
    if (!src) {
        debug_printf(1, nullptr, 0, "array_assign: NULL src");
        return false;
    }
    return true;
}

// Hands the block over without touching its elements. The source must not be null and the
// destination must already be freed, or its old vector would leak.
void take_over(void** destp, void** srcp) {
    void* src = *srcp;
    // A variable owns the vector from now on; with the mark left on, the next assignment from it
    // would empty that variable.
    header_of(src)->len &= ~kTempMark;
    *srcp = nullptr;
    *destp = src;
}

}  // namespace

void array_assign(void** destp, void** srcp) {
    void* src = *srcp;
    if (!clear_destination(destp, src)) return;
    if (array_is_temp(src)) {
        take_over(destp, srcp);
        return;
    }
    // The destination has been freed by now, so if this copy fails it stays null.
    ArrayHeader* h = copy_block(header_of(src));
    if (h) *destp = data_of(h);
}

void array_assign_d(void** destp, void** srcp) {
    if (clear_destination(destp, *srcp)) take_over(destp, srcp);
}

void* array_temp(void* vec) {
    if (!vec) {
        ARRAY_ERROR("array_temp: array uninitialised");
        return nullptr;
    }
    // Marks the vector itself and returns the same address, so the next array_assign or
    // array_extend that reads it takes it over.
    header_of(vec)->len |= kTempMark;
    return vec;
}

int array_is_temp(const void* vec) {
    if (!vec) {
        ARRAY_ERROR("array_is_temp: array uninitialised");
        return 0;
    }
    return (header_of(vec)->len & kTempMark) ? 1 : 0;
}

void* array_sort(void* vec, ArrayCompare compare) {
    if (!vec) {
        ARRAY_ERROR("array_sort: array uninitialised");
        return nullptr;
    }
    ArrayHeader* h = header_of(vec);
    const ArrayElementType* t = h->type;
    // The caller's routine wins over the type's own order.
    if (!compare) compare = t->compare;
    if (!compare) {
        ARRAY_ERROR("array_sort: no comparison function for %s", t->name);
        return vec;
    }
    const uint32_t len = length_of(h);
    if (len < 2) return vec;
    // Sort addresses, then move the elements through a scratch block into
    // their new places. A merge sort stays within bounds even when the
    // routine is not a consistent order (NaN).
    std::vector<char*> order(len);
    for (uint32_t i = 0; i < len; ++i) order[i] = element(h, i);
    // Elements that compare equal keep their order, and the elements themselves have not moved
    // yet.
    std::stable_sort(order.begin(), order.end(), [compare](const char* a, const char* b) { return compare(a, b) < 0; });
    // Reserved before the first element moves, so running out of memory leaves the vector unsorted
    // but complete.
    char* scratch = static_cast<char*>(std::malloc(span(t, len)));
    if (!scratch) {
        ARRAY_ERROR("out of memory");
        return vec;
    }
    // Sorting [30, 10, 20] gives the addresses of slots 1, 2 and 0, so the scratch block receives
    // 10, 20, 30 and every slot of the vector is raw.
    for (uint32_t i = 0; i < len; ++i) relocate(t, scratch + span(t, i), order[i], 1);
    relocate(t, data_of(h), scratch, len);
    // The scratch slots are raw again after the move back, so there is nothing to destroy.
    std::free(scratch);
    return vec;
}

int array_equal(const void* a, const void* b) {
    if (!a || !b) {
        ARRAY_ERROR("array_equal: array uninitialised");
        return 0;
    }
    ArrayHeader* ha = header_of(a);
    ArrayHeader* hb = header_of(b);
    const uint32_t len = length_of(ha);
    if (len != length_of(hb) || ha->type != hb->type) return 0;
    const ArrayElementType* t = ha->type;
    // A type with no test at all is compared byte by byte; two empty vectors compare equal.
    if (!t->inequality && !t->compare) return std::memcmp(a, b, span(t, len)) == 0 ? -1 : 0;
    for (uint32_t i = 0; i < len; ++i)
        if (match(t, element(ha, i), element(hb, i)) != Match::kEqual) return 0;
    return -1;
}

// Takes the addresses of the variables, as an inequality routine does for elements. A null vector
// on either side is reported and counts as different.
int array_inequal(void* const* avecp, void* const* bvecp) { return array_equal(*avecp, *bvecp) ? 0 : -1; }

void array_reverse(void** vecp) {
    if (!*vecp) {
        ARRAY_ERROR("array_reverse: array uninitialised");
        return;
    }
    ArrayHeader* h = header_of(*vecp);
    const uint32_t len = length_of(h);
    ArrayHeader* reversed = new_block(h->type, len);
    if (!reversed) return;
    // Each element moves to its mirror slot, so in a vector of 3 slot 0 receives element 2. The
    // old block is left raw and can simply be freed.
    for (uint32_t i = 0; i < len; ++i) relocate(h->type, element(reversed, i), element(h, len - 1 - i), 1);
    std::free(h);
    *vecp = data_of(reversed);
}

std::string vector_to_string(void* const* vecp) {
    const void* vec = *vecp;
    // A null vector gives an empty text, while an empty vector gives "[]".
    if (!vec) return "";
    ArrayHeader* h = header_of(vec);
    const ArrayElementType* t = h->type;
    std::string text = "[";
    const uint32_t len = length_of(h);
    for (uint32_t i = 0; i < len; ++i) {
        if (i) text += ", ";
        if (t->to_text) {
            // Inner vectors come back through this function, so nesting shows as "[[1], [2, 3]]".
            text += t->to_text(element(h, i));
        } else {
            text += '<';
            text += t->name;
            text += '>';
        }
    }
    return text + "]";
}

// ---- Vectors of the built-in types ----------------------------------------------

void new_int_vector(int32_t** vecp, int32_t n) { array_new(vecp, n, &vector_type_integer); }
void new_double_vector(double** vecp, int32_t n) { array_new(vecp, n, &vector_type_double); }
void new_string_vector(std::string** vecp, int32_t n) { array_new(vecp, n, &vector_type_string); }
void new_anyptr_vector(void*** vecp, int32_t n) { array_new(vecp, n, &vector_type_anyptr); }
void new_intvec_vector(int32_t*** vecp, int32_t n) { array_new(vecp, n, &vector_type_intvec); }

int32_t int_vector_sum(const int32_t* vec) {
    // Summed unsigned so that overflow wraps instead of being undefined: 2147483647 plus 1 gives
    // -2147483648.
    uint32_t sum = 0;
    const int32_t len = array_length(vec);
    for (int32_t i = 0; i < len; ++i) sum += static_cast<uint32_t>(vec[i]);
    return static_cast<int32_t>(sum);
}

namespace {

template <typename T>
void to_bounded(BoundedArray<T>& out, const T* vec) {
    // A null vector is logged but then handled like an empty one, since array_length gives 0 for
    // it.
    if (!vec) debug("vector_to_array: uninitialised vector is suspicious");
    const int32_t len = array_length(vec);
    if (len == 0) {
        out.clear_to(-1);
        return;
    }
    out.redim(0, len - 1);
    for (int32_t i = 0; i < len; ++i) out[i] = vec[i];
}

template <typename T>
void from_bounded(T** vecp, const BoundedArray<T>& arr, const ArrayElementType* type) {
    // Lower bounds of 0 and -1 are accepted; with others the indexes would not line up with a
    // vector that starts at 0.
    if (arr.lbound() != -1 && arr.lbound() != 0) {
        show_error_screen("array_to_vector: bad array size " + std::to_string(arr.lbound()) + " TO " +
                              std::to_string(arr.ubound()),
                          false);
        // The caller still gets a usable empty vector in place of its old one.
        array_new(vecp, 0, type);
        return;
    }
    // Bounds 0 to 4 give 5 elements, and an upper bound of -1 gives none.
    const int32_t n = arr.ubound() + 1;
    array_new(vecp, n, type);
    if (!*vecp) return;
    // Copying starts at index 0, so an element stored at -1 is left out. Plain assignment is fine
    // here because array_new has already constructed the slots.
    for (int32_t i = 0; i < n; ++i) (*vecp)[i] = arr[i];
}

}  // namespace

void vector_to_array(IntArray& out, const int32_t* vec) { to_bounded(out, vec); }
void vector_to_array(StrArray& out, const std::string* vec) { to_bounded(out, vec); }
// The table passed along must describe the same element type as the array, because from_bounded
// assigns through the C++ type into slots laid out by the table.
void array_to_vector(int32_t** vecp, const IntArray& arr) { from_bounded(vecp, arr, &vector_type_integer); }
void array_to_vector(std::string** vecp, const StrArray& arr) { from_bounded(vecp, arr, &vector_type_string); }
