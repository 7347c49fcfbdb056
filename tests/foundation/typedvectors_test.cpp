// typedvectors_test.cpp
#include "foundation/typedvectors.h"

#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/debugprint.h"
#include "support/capture_debugprint.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

// A reference and not a copy, so clearing it empties the list that the capture fixture fills.
std::vector<PrintedMessage>& reports = printed_messages;

// Level-5 reports carry "On line N in array: " in front; this drops it.
std::string without_prefix(const std::string& text) {
    const std::string marker = " in array: ";
    const size_t at = text.find(marker);
    // Text without the prefix comes back marked instead of unchanged, so a level 5 report that
    // lacks it fails the comparison and shows why.
    if (text.rfind("On line ", 0) != 0 || at == std::string::npos) return "(no prefix) " + text;
    return text.substr(at + marker.size());
}

// Tests read reports through one_report, which also clears them. A later reports.empty() therefore
// speaks only of what came after the last one read.
class Vectors : public DebugPrintCaptureTest {
protected:
    // The one report made since the last call, prefix dropped for level 5.
    std::string one_report(int level) {
        EXPECT_EQ(reports.size(), 1u);
        // EXPECT_EQ does not stop the function, so an empty list must be caught before reports[0]
        // is read.
        if (reports.empty()) return "";
        // The entry is copied because clear() destroys the original.
        PrintedMessage r = reports[0];
        reports.clear();
        EXPECT_EQ(r.level, level) << r.text;
        return level == 5 ? without_prefix(r.text) : r.text;
    }
};

// A record owning a text, counting what the vectors do to it.
struct Tracked {
    // An owned text makes mistakes visible: an element copied as bare bytes would share its buffer
    // with another, and both would free it.
    std::string text;
    int32_t id;
};
// Only the routines below change these counters. Temporaries and plain assignments in the tests
// are not counted, so at the end the two must be equal.
int tracked_made = 0, tracked_gone = 0;
std::vector<int32_t> tracked_destroyed;  // ids in the order of destruction

// The memory at e holds no object yet, so the element is built in place. The id -1 marks a fresh
// element in the expected texts.
void tracked_construct(void* e) {
    new (e) Tracked{"a fresh element, too long for the short-text buffer", -1};
    ++tracked_made;
}
// dest is raw memory as well. Assigning to it would treat leftover bytes as a live string, so a
// new object is built there.
void tracked_copy(void* dest, const void* src) {
    new (dest) Tracked(*static_cast<const Tracked*>(src));
    ++tracked_made;
}
void tracked_destroy(void* e) {
    // The id has to be read before the destructor ends the element's life.
    tracked_destroyed.push_back(static_cast<Tracked*>(e)->id);
    static_cast<Tracked*>(e)->~Tracked();
    ++tracked_gone;
}
// Nonzero means different. Both fields count, so an element with the right id but a damaged text
// is noticed.
int tracked_inequal(const void* a, const void* b) {
    const auto* x = static_cast<const Tracked*>(a);
    const auto* y = static_cast<const Tracked*>(b);
    return x->id != y->id || x->text != y->text;
}
std::string tracked_text(const void* e) { return static_cast<const Tracked*>(e)->text; }

// The fields are filled by position, so this order has to follow the declaration of
// ArrayElementType.
const ArrayElementType tracked_type{sizeof(Tracked), tracked_construct, tracked_copy, tracked_destroy, nullptr,
                                    tracked_inequal, tracked_text, "Tracked", nullptr};
// Bytes only: no routines at all.
const ArrayElementType plain_type{8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Plain", nullptr};

Tracked tracked(int32_t id, const std::string& text) { return Tracked{text, id}; }

// An "L" after the id marks a text of more than 15 characters. "9L 0L 1 " thus shows the order and
// also that the long texts stayed with their ids.
std::string ids(const Tracked* v) {
    std::string out;
    for (int32_t i = 0; i < array_length(v); ++i)
        out += std::to_string(v[i].id) + (v[i].text.size() > 15 ? "L " : " ");
    return out;
}

TEST_F(Vectors, RecordTypeCountersBalance) {
    // The counters are global, so they must start from zero here for the balance at the end to
    // mean anything.
    tracked_made = tracked_gone = 0;
    tracked_destroyed.clear();
    {
        // Must start as null, because array_new frees the vector it finds in the pointer.
        Tracked* v = nullptr;
        array_new(&v, 2, &tracked_type);
        EXPECT_EQ(tracked_made, 2);
        v[0] = tracked(0, "zero, a text longer than fifteen bytes");
        v[1] = tracked(1, "one");
        // Appending its own elements while the block moves each time.
        for (int i = 0; i < 6; ++i) array_append(&v, &v[i % 2]);
        // The element being appended lies in the block that is moving, so its value has to outlive
        // the move. Two elements and six appends make eight.
        EXPECT_EQ(ids(v), "0L 1 0L 1 0L 1 0L 1 ");
        Tracked t = tracked(9, "nine, also longer than the short buffer");
        array_insert(&v, 0, &t);
        // The vector has nine elements here and v[8] is a 1. It moves to place 9 when room is made
        // at 3, but its value is what must arrive at 3.
        array_insert(&v, 3, &v[8]);  // the last element, which moves up
        array_insert(&v, array_length(v), &t);
        EXPECT_EQ(ids(v), "9L 0L 1 1 0L 1 0L 1 0L 1 9L ");
        // Cleared so that the list shows only what the deletion destroys.
        tracked_destroyed.clear();
        // The end is not included: places 2, 3 and 4 hold 1, 1 and 0. Destroyed from the last one
        // back, they are listed as 0, 1, 1.
        array_delete_slice(&v, 2, 5);
        // Last first; moving the tail down may destroy more after these.
        ASSERT_GE(tracked_destroyed.size(), 3u);
        EXPECT_EQ(std::vector<int32_t>(tracked_destroyed.begin(), tracked_destroyed.begin() + 3),
                  (std::vector<int32_t>{0, 1, 1}));
        EXPECT_EQ(ids(v), "9L 0L 1 0L 1 0L 1 9L ");
        EXPECT_EQ(v[1].text, "zero, a text longer than fifteen bytes");

        Tracked* made = nullptr;
        array_new(&made, 3, &tracked_type);
        made[2].id = 7;
        Tracked* kept = nullptr;
        array_assign(&kept, &made);  // a copy
        EXPECT_NE(made, nullptr);
        // The mark changes what array_assign does with the source: unmarked it was copied above,
        // marked it is handed over and made is left null.
        array_temp(made);
        Tracked* taken = nullptr;
        array_assign(&taken, &made);  // taken over
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(array_is_temp(taken), 0);

        // The destructive form uses up its source, while array_extend leaves kept as it was. The
        // length goes from 8 to 11 and then to 14, so the elements with id 7 land at 10 and 13.
        array_extend_d(&v, &taken);
        EXPECT_EQ(taken, nullptr);
        array_extend(&v, &kept);
        EXPECT_EQ(array_length(v), 14);
        EXPECT_EQ(v[10].id, 7);
        EXPECT_EQ(v[13].id, 7);
        // The search goes by content from the front. The element at 10 equals the one at 13, so 10
        // is removed and returned, although the argument points to 13.
        EXPECT_EQ(array_remove(&v, &v[13]), 10);
        array_resize(&v, 3);
        // Growing builds the new elements with the construct routine, hence the id -1. Shrinking
        // to 3 before has destroyed the rest.
        array_resize(&v, 5);
        EXPECT_EQ(v[4].id, -1);
        array_reverse(&v);
        EXPECT_EQ(ids(v), "-1L -1L 1 0L 9L ");
        array_new(&v, 1, &tracked_type);  // frees the old vector first
        array_free(&v);
        array_free(&kept);
        EXPECT_EQ(v, nullptr);
    }
    // made and taken were left null when their blocks were handed over, so they need no
    // array_free. Equal counts mean that no element was lost or destroyed twice.
    EXPECT_EQ(tracked_made, tracked_gone);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Vectors, StringsSurviveEveryMove) {
    std::string* v = nullptr;
    new_string_vector(&v, 0);
    // Forty characters are too many for the short-text buffer of std::string, so the odd elements
    // own heap memory and the even ones do not.
    const std::string long_text(40, 'x');
    for (int i = 0; i < 50; ++i) {
        std::string s = i % 2 ? long_text + std::to_string(i) : std::to_string(i);
        array_append(&v, &s);
    }
    array_insert(&v, 0, &v[49]);
    array_append(&v, &v[0]);
    // Before this there are 52 elements: the copy of 49, then 0 to 49, then 49 again. Removing
    // places 1 to 39 drops 0 to 38 and leaves 13.
    array_delete_slice(&v, 1, 40);
    // Source and destination are the same vector, so the elements are read from a block that grows
    // meanwhile. The 13 become 26, and place 15 repeats place 2.
    array_extend(&v, &v);
    ASSERT_EQ(array_length(v), 26);
    EXPECT_EQ(v[0], long_text + "49");
    EXPECT_EQ(v[1], long_text + "39");
    EXPECT_EQ(v[2], "40");
    EXPECT_EQ(v[12], long_text + "49");
    EXPECT_EQ(v[13], long_text + "49");
    EXPECT_EQ(v[15], "40");
    array_reverse(&v);
    EXPECT_EQ(v[23], "40");
    array_sort(v);
    // Digits sort before the letter x, so the two short "40" texts come first and the ones ending
    // in "49" last.
    EXPECT_EQ(v[0], "40");
    EXPECT_EQ(v[1], "40");
    EXPECT_EQ(v[25], long_text + "49");
    array_free(&v);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Vectors, VectorToString) {
    int32_t* ints = nullptr;
    // A null vector gives an empty text and an empty vector gives "[]", so the two can be told
    // apart.
    EXPECT_EQ(vector_to_string(&ints), "");
    new_int_vector(&ints, 0);
    EXPECT_EQ(vector_to_string(&ints), "[]");
    int32_t one = 1, minus_two = -2;
    array_append(&ints, &one);
    array_append(&ints, &minus_two);
    EXPECT_EQ(vector_to_string(&ints), "[1, -2]");

    std::string* strs = nullptr;
    new_string_vector(&strs, 2);
    strs[0] = "a";
    strs[1] = "b";
    EXPECT_EQ(vector_to_string(&strs), "[\"a\", \"b\"]");

    double* doubles = nullptr;
    new_double_vector(&doubles, 5);
    doubles[0] = 0.1;
    doubles[1] = 3;
    doubles[2] = 1e20;
    doubles[3] = -2.5;
    doubles[4] = 1.0 / 3;
    // Whole numbers appear without a decimal point, and 1/3 shows 16 digits.
    EXPECT_EQ(vector_to_string(&doubles), "[0.1, 3, 1e+20, -2.5, 0.3333333333333333]");

    void** ptrs = nullptr;
    new_anyptr_vector(&ptrs, 2);
    // The address is made up. It may be printed but not followed, so freeing the vector must leave
    // what its pointers point to alone.
    ptrs[1] = reinterpret_cast<void*>(uintptr_t{0xBEEF});
    EXPECT_EQ(vector_to_string(&ptrs), "[0x0, 0xBEEF]");

    int32_t** vecs = nullptr;
    new_intvec_vector(&vecs, 2);
    // Inner vectors start out empty and not null, otherwise this append would be reported as
    // uninitialised.
    array_append(&vecs[0], &one);
    EXPECT_EQ(vector_to_string(&vecs), "[[1], []]");

    void* plain = nullptr;
    array_new(&plain, 2, &plain_type);
    // Without a text routine each element is shown as its type name in angle brackets.
    EXPECT_EQ(vector_to_string(&plain), "[<Plain>, <Plain>]");

    array_free(&ints);
    array_free(&strs);
    array_free(&doubles);
    array_free(&ptrs);
    array_free(&vecs);
    array_free(&plain);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Vectors, DoublesMatchWithinTolerance) {
    double* v = nullptr;
    new_double_vector(&v, 3);
    v[0] = 1;
    // The sum is 0.30000000000000004, which == would not match with 0.3.
    v[1] = 0.1 + 0.2;
    v[2] = std::numeric_limits<double>::infinity();
    const double wanted = 0.3;
    EXPECT_EQ(array_find(v, &wanted), 1);
    const double one_and_noise = 1 + 1e-16, two = 2;
    EXPECT_EQ(array_find(v, &one_and_noise), 0);
    EXPECT_EQ(array_find(v, &two), -1);

    double* w = nullptr;
    array_assign(&w, &v);
    w[1] = 0.3;
    EXPECT_EQ(array_equal(v, w), -1);
    // A difference of 0.0000001 is already outside the tolerance.
    w[1] = 0.3000001;
    EXPECT_EQ(array_equal(v, w), 0);

    // Infinities match only themselves, NaN nothing.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // Infinity minus infinity is NaN, so a test on the difference alone could not find them equal.
    EXPECT_EQ(doubles_differ(&inf, &inf), 0);
    EXPECT_EQ(doubles_differ(&inf, &v[0]), -1);
    EXPECT_EQ(doubles_differ(&nan, &nan), -1);
    EXPECT_EQ(array_find(v, &inf), 2);

    EXPECT_EQ(compare_doubles(&v[0], &two), -1);
    EXPECT_EQ(compare_doubles(&two, &v[0]), 1);
    EXPECT_EQ(compare_doubles(&two, &two), 0);
    // A NaN on either side gives -1, so both orders claim to be smaller. A sort must not count on
    // this comparison being consistent when a NaN is present.
    EXPECT_EQ(compare_doubles(&nan, &two), -1);
    EXPECT_EQ(compare_doubles(&two, &nan), -1);
    array_free(&v);
    array_free(&w);
}

TEST_F(Vectors, IntegerPointerCopiesAreDeep) {
    int32_t** a = nullptr;
    new_intvec_vector(&a, 2);
    // The address of a[1] is passed because appending may move the inner block, and the outer
    // element must then point to the new one.
    for (int32_t x : {1, 2, 3}) array_append(&a[1], &x);
    int32_t** b = nullptr;
    array_assign(&b, &a);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a[1], b[1]);
    // Inner vectors are compared by content, since the line above has shown that the pointers
    // differ.
    EXPECT_EQ(array_equal(a, b), -1);
    // A change to the copy must not reach the source, which it would if the two shared the inner
    // block.
    b[1][0] = 100;
    EXPECT_EQ(a[1][0], 1);
    EXPECT_EQ(array_equal(a, b), 0);
    EXPECT_EQ(vector_to_string(&b), "[[], [100, 2, 3]]");
    // Appending an inner vector of its own copies it too.
    array_append(&b, &b[1]);
    EXPECT_NE(b[1], b[2]);
    EXPECT_EQ(vector_to_string(&b), "[[], [100, 2, 3], [100, 2, 3]]");
    // b holds [100, 2, 3] twice but no [1, 2, 3]. The search for b[2] stops at the first equal
    // content, which is at 1.
    EXPECT_EQ(array_find(b, &a[1]), -1);
    EXPECT_EQ(array_find(b, &b[2]), 1);
    array_free(&a);
    array_free(&b);
}

TEST_F(Vectors, InsertAndDeleteBounds) {
    int32_t* v = nullptr;
    new_int_vector(&v, 3);
    for (int32_t i = 0; i < 3; ++i) v[i] = i + 10;
    const int32_t x = 99;
    array_insert(&v, 3, &x);  // at the length: appends
    EXPECT_EQ(vector_to_string(&v), "[10, 11, 12, 99]");
    array_insert(&v, 5, &x);
    // Places 0 to the length are allowed, here 0 to 4. A refused insert reports at level 4 and
    // leaves the vector unchanged.
    EXPECT_EQ(one_report(4), "array_insert: tried to insert at position 5 of array of length 4");
    array_insert(&v, -1, &x);
    EXPECT_EQ(one_report(4), "array_insert: tried to insert at position -1 of array of length 4");
    EXPECT_EQ(vector_to_string(&v), "[10, 11, 12, 99]");

    // An empty slice is valid and deletes nothing without a report.
    array_delete_slice(&v, 2, 2);
    EXPECT_TRUE(reports.empty());
    // One case for each rule: a start below 0, an end past the length, and an end before the
    // start.
    const struct { int32_t from, to; } bad[] = {{-1, 1}, {0, 5}, {3, 2}};
    for (const auto& b : bad) {
        array_delete_slice(&v, b.from, b.to);
        EXPECT_EQ(one_report(4), "array_delete_slice: invalid slice [" + std::to_string(b.from) + ", " +
                                     std::to_string(b.to) + ") of array of length 4");
    }
    array_delete_slice(&v, 0, 4);
    EXPECT_EQ(vector_to_string(&v), "[]");

    // An empty vector has no valid index, not even 0. The caller gets null along with the report
    // and has to check for it.
    EXPECT_EQ(array_index(v, 0), nullptr);
    EXPECT_EQ(one_report(4), "array_index: out of bounds array access, index 0 in length 0 array of integer");
    EXPECT_EQ(array_index(v, -3), nullptr);
    EXPECT_EQ(one_report(4), "array_index: out of bounds array access, index -3 in length 0 array of integer");
    array_free(&v);
}

TEST_F(Vectors, UninitialisedVectorsAreReported) {
    int32_t* v = nullptr;
    int32_t* w = nullptr;
    const int32_t x = 1;
    // These three and array_free take a null vector without a report, unlike the calls in the
    // table below.
    EXPECT_EQ(array_length(v), 0);
    EXPECT_EQ(array_type(v), nullptr);
    EXPECT_EQ(array_end(v), nullptr);
    array_free(&v);
    EXPECT_TRUE(reports.empty());

    struct Case {
        const char* text;
        // The lambdas capture nothing, so they convert to plain function pointers, and the vectors
        // have to come in as arguments.
        void (*run)(int32_t** v, int32_t** w, const int32_t* x);
    };
    using V = int32_t**;
    using X = const int32_t*;
    // The rows share v and w, so a row that fills w must free it to leave null for the next one.
    // array_expand and array_remove appear under the names array_resize and array_find, so a
    // report may name another routine than the one called.
    const Case cases[] = {
        {"array_append: array uninitialised", [](V v, V, X x) { array_append(v, x); }},
        {"array_insert: array uninitialised", [](V v, V, X x) { array_insert(v, 0, x); }},
        {"array_delete_slice: array uninitialised", [](V v, V, X) { array_delete_slice(v, 0, 0); }},
        {"array_resize: array uninitialised", [](V v, V, X) { array_resize(v, 2); }},
        {"array_resize: array uninitialised", [](V v, V, X) { EXPECT_EQ(array_expand(v, 2), nullptr); }},
        {"array_index: array uninitialised", [](V v, V, X) { EXPECT_EQ(array_index(*v, 0), nullptr); }},
        {"array_find: array uninitialised", [](V v, V, X x) { EXPECT_EQ(array_find(*v, x), -1); }},
        {"array_find: array uninitialised", [](V v, V, X x) { EXPECT_EQ(array_remove(v, x), -1); }},
        {"array_temp: array uninitialised", [](V v, V, X) { EXPECT_EQ(array_temp(*v), nullptr); }},
        {"array_is_temp: array uninitialised", [](V v, V, X) { EXPECT_EQ(array_is_temp(*v), 0); }},
        {"array_sort: array uninitialised", [](V v, V, X) { EXPECT_EQ(array_sort(*v), nullptr); }},
        {"array_equal: array uninitialised", [](V v, V w, X) { EXPECT_EQ(array_equal(*v, *w), 0); }},
        {"array_reverse: array uninitialised", [](V v, V, X) { array_reverse(v); }},
        {"array_extend: array uninitialised", [](V v, V w, X) {
             // The source has to be a real vector here, because a null source extends by nothing
             // and would not lead to this report.
             new_int_vector(w, 1);
             array_extend(v, w);
             array_free(w);
         }},
        {"array_extend_d: dest array not initialised", [](V v, V w, X) {
             new_int_vector(w, 1);
             array_extend_d(v, w);
             // A refused call does not use up its source, so the caller still has to free it.
             EXPECT_NE(*w, nullptr);
             array_free(w);
         }},
    };
    for (const Case& c : cases) {
        c.run(&v, &w, &x);
        EXPECT_EQ(v, nullptr) << c.text;
        // Reading the report also clears it, so every row must produce exactly one of its own.
        EXPECT_EQ(one_report(5), c.text);
    }
    // A null source extends by nothing; assigning one leaves the destination null.
    new_int_vector(&v, 2);
    array_extend(&v, &w);
    array_extend_d(&v, &w);
    EXPECT_TRUE(reports.empty());
    // The old vector in v is given up even though there is nothing to assign. That is why v is
    // built anew before the destructive form is tried.
    array_assign(&v, &w);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(one_report(1), "array_assign: NULL src");
    new_int_vector(&v, 2);
    array_assign_d(&v, &w);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(one_report(1), "array_assign: NULL src");
}

TEST_F(Vectors, MismatchedExtensionsChangeNothing) {
    int32_t* ints = nullptr;
    new_int_vector(&ints, 2);
    void* ptrs = nullptr;
    // ptrs is declared as void* so that the extend calls below compile with two different element
    // types. The cast supplies the type that this call wants.
    new_anyptr_vector(reinterpret_cast<void***>(&ptrs), 1);
    // The mismatch is found at run time from the element types stored with the vectors, and it is
    // checked before anything is moved.
    array_extend_d(&ints, &ptrs);
    EXPECT_EQ(one_report(5), "array_extend_d: these arrays have different types! integer and any ptr");
    array_extend(&ints, &ptrs);
    EXPECT_EQ(one_report(5), "array_extend: these arrays have different types! integer and any ptr");
    // Using up the source would destroy the destination too, so this is refused. The copying
    // array_extend accepts the same vector twice.
    array_extend_d(&ints, &ints);
    EXPECT_EQ(one_report(5), "array_extend_d: trying to destructively extend array onto itself!");
    EXPECT_EQ(array_length(ints), 2);
    EXPECT_EQ(array_length(ptrs), 1);

    void* plain = nullptr;
    array_new(&plain, 1, &plain_type);
    // The vector pointer also serves as the address of the first element, so even an element that
    // is there gives -1 when the type has no comparison routine.
    EXPECT_EQ(array_find(plain, plain), -1);
    EXPECT_EQ(one_report(5), "array_find: no comparison function for Plain");
    array_sort(plain);
    EXPECT_EQ(one_report(5), "array_sort: no comparison function for Plain");
    array_free(&ints);
    array_free(&ptrs);
    array_free(&plain);
}

TEST_F(Vectors, TemporariesAreTakenOver) {
    int32_t* src = nullptr;
    new_int_vector(&src, 2);
    src[1] = 5;
    array_temp(src);
    const int32_t x = 6;
    array_append(&src, &x);  // the mark moves with the block
    EXPECT_EQ(array_is_temp(src), 1);

    int32_t* dest = nullptr;
    new_int_vector(&dest, 1);
    const int32_t* block = src;
    array_extend(&dest, &src);  // consumed
    EXPECT_EQ(src, nullptr);
    // The 0 from dest comes first, then 0, 5 and 6 from the source. The temporary mark of the
    // source does not pass to dest.
    EXPECT_EQ(vector_to_string(&dest), "[0, 0, 5, 6]");
    EXPECT_EQ(array_is_temp(dest), 0);

    new_int_vector(&src, 1);
    array_temp(src);
    block = src;
    array_assign(&dest, &src);
    // The same address shows that the block was handed over and not copied.
    EXPECT_EQ(dest, block);
    EXPECT_EQ(src, nullptr);
    EXPECT_EQ(array_is_temp(dest), 0);

    // An ordinary source stays valid and independent.
    new_int_vector(&src, 1);
    array_assign(&dest, &src);
    EXPECT_NE(dest, src);
    dest[0] = 3;
    EXPECT_EQ(src[0], 0);

    // Assigning a vector to itself keeps it, unmarked.
    array_temp(dest);
    array_assign(&dest, &dest);
    EXPECT_EQ(vector_to_string(&dest), "[3]");
    EXPECT_EQ(array_is_temp(dest), 0);
    // The destructive form takes the source even without a mark. src is null afterwards, so only
    // dest is left to free.
    array_assign_d(&dest, &src);
    EXPECT_EQ(src, nullptr);
    EXPECT_EQ(vector_to_string(&dest), "[0]");
    array_free(&dest);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Vectors, ResizeExpandSortReverse) {
    int32_t* v = nullptr;
    new_int_vector(&v, 0);
    // The result points to the first added element, which in an empty vector is the start. A later
    // call may move the block, so added has to be taken anew each time.
    int32_t* added = array_expand(&v, 3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, v);
    added[2] = 4;
    added = array_expand(&v, 2);
    EXPECT_EQ(added, v + 3);
    added[0] = -7;
    added[1] = 2;
    // The added elements that were not written read as 0.
    EXPECT_EQ(vector_to_string(&v), "[0, 0, 4, -7, 2]");
    array_sort(v);
    EXPECT_EQ(vector_to_string(&v), "[-7, 0, 0, 2, 4]");
    // Subtracting a from b gives descending order. It suits the small values here, but numbers far
    // apart would overflow.
    array_sort(v, [](const void* a, const void* b) {
        return *static_cast<const int32_t*>(b) - *static_cast<const int32_t*>(a);
    });
    EXPECT_EQ(vector_to_string(&v), "[4, 2, 0, 0, -7]");
    array_temp(v);
    array_reverse(&v);
    EXPECT_EQ(vector_to_string(&v), "[-7, 0, 0, 2, 4]");
    // Reversing also removes the temporary mark.
    EXPECT_EQ(array_is_temp(v), 0);
    const int32_t zero = 0;
    // Of the two zeros only the first goes, at place 1. A value that is not there gives -1 and no
    // report.
    EXPECT_EQ(array_remove(&v, &zero), 1);
    const int32_t absent = 55;
    EXPECT_EQ(array_remove(&v, &absent), -1);
    array_resize(&v, 2);
    EXPECT_EQ(vector_to_string(&v), "[-7, 0]");
    // A negative length is reported as "out of memory" and the two elements stay as they were.
    array_resize(&v, -1);
    EXPECT_EQ(one_report(5), "out of memory");
    EXPECT_EQ(array_length(v), 2);

    double* d = nullptr;
    new_double_vector(&d, 4);
    d[0] = 2;
    d[1] = std::nan("");
    d[2] = -1;
    array_sort(d);  // NaN sorts first but must not upset the sort
    // The fourth element was not set and is 0, so the numbers are 2, -1 and 0, and 2 must end up
    // last in spite of the NaN.
    EXPECT_EQ(d[3], 2);
    array_free(&d);
    array_free(&v);
}

TEST_F(Vectors, StringsSortAsUnsignedBytes) {
    std::string* v = nullptr;
    new_string_vector(&v, 0);
    // As a signed char \xE9 is negative and would come before the letters. Compared as an unsigned
    // byte it is 233 and sorts after "z".
    for (const char* s : {"\xE9t\xE9", "abc", "z", "", "ab"}) {
        const std::string text = s;
        array_append(&v, &text);
    }
    array_sort(v);
    EXPECT_EQ(vector_to_string(&v), "[\"\", \"ab\", \"abc\", \"z\", \"\xE9t\xE9\"]");
    const std::string wanted = "z";
    EXPECT_EQ(array_find(v, &wanted), 3);
    array_free(&v);
}

TEST_F(Vectors, IntVectorSumWraps) {
    int32_t* v = nullptr;
    EXPECT_EQ(int_vector_sum(v), 0);
    new_int_vector(&v, 3);
    v[0] = std::numeric_limits<int32_t>::max();
    v[1] = 1;
    v[2] = 5;
    // The largest value plus 1 wraps to the smallest, and 5 more are added. The expected value
    // starts from the smallest, so that the test itself does not overflow.
    EXPECT_EQ(int_vector_sum(v), std::numeric_limits<int32_t>::min() + 5);
    array_free(&v);
}

TEST_F(Vectors, BoundedArrays) {
    IntArray arr;
    int32_t* v = nullptr;
    vector_to_array(arr, v);
    // An array without elements has both bounds at -1, and an empty vector gives the same below.
    // Only the null vector leaves a line in the log.
    EXPECT_EQ(arr.lbound(), -1);
    EXPECT_EQ(arr.ubound(), -1);
    EXPECT_EQ(read_log(), "vector_to_array: uninitialised vector is suspicious\r\n");

    new_int_vector(&v, 0);
    // The array gets five elements first, so the conversion has to shrink it and not just leave it
    // empty.
    arr.redim(0, 4);
    vector_to_array(arr, v);
    EXPECT_EQ(arr.lbound(), -1);
    EXPECT_EQ(arr.ubound(), -1);
    int32_t x = 8;
    array_append(&v, &x);
    x = 9;
    array_append(&v, &x);
    vector_to_array(arr, v);
    EXPECT_EQ(arr.lbound(), 0);
    EXPECT_EQ(arr.ubound(), 1);
    EXPECT_EQ(arr[1], 9);

    // The element at -1 is not carried over: the vector begins with index 0 and holds only "p" and
    // "q".
    StrArray strs(-1, 1);
    strs[0] = "p";
    strs[1] = "q";
    std::string* sv = nullptr;
    array_to_vector(&sv, strs);
    EXPECT_EQ(vector_to_string(&sv), "[\"p\", \"q\"]");
    StrArray back;
    vector_to_array(back, sv);
    EXPECT_EQ(back.ubound(), 1);
    EXPECT_EQ(back[0], "p");
    array_free(&sv);

    CaptureScreens screens;
    IntArray empty;
    // v still holds 8 and 9 here. They are replaced by an empty vector, not by null, and no error
    // is raised.
    array_to_vector(&v, empty);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(array_length(v), 0);
    EXPECT_TRUE(screens.errors.empty());

    // A lower bound of 1 is refused with an error that is not fatal. The caller goes on with an
    // empty vector, so the five elements are not converted.
    IntArray odd(1, 5);
    array_to_vector(&v, odd);
    ASSERT_EQ(screens.errors.size(), 1u);
    EXPECT_FALSE(screens.errors[0].fatal);
    // Finding the text at position 0 checks only how the message begins, as more follows after the
    // line break.
    EXPECT_EQ(screens.errors[0].message.rfind("array_to_vector: bad array size 1 TO 5\n", 0), 0u);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(array_length(v), 0);

    // A lower bound of 0 is accepted like -1, and here the element at 0 is the first one
    // converted.
    IntArray from0(0, 2);
    from0[2] = 3;
    array_to_vector(&v, from0);
    EXPECT_EQ(vector_to_string(&v), "[0, 0, 3]");
    array_free(&v);
}

}  // namespace
