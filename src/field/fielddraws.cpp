// fielddraws.cpp
#include "field/fielddraws.h"

#include "foundation/randomgen.h"

// Supplies random draws from a replaceable routine, which is not asked when n is below 1.
int32_t (*field_draw_below_routine)(int32_t n) = nullptr;

int32_t field_draw_below(int32_t n) {
    if (n < 1) return 0;
    return field_draw_below_routine ? field_draw_below_routine(n) : rand_below(n);
}
