// typedslices.h - what the modules of the typed slices share: the checks
// their Change operations and data getters make before touching a slice's
// data record
#pragma once
#include <cstdint>

struct Slice;

// True when sl is a slice of the type with its data. A null slice logs
// nullmsg; a slice of another type is reported at level 5 as "Attempt to
// use " + its type name + " slice " + its address + " as " + what.
bool slice_is_type_for_change(Slice* sl, int32_t type, const char* what, const char* nullmsg);
// The data record of a slice of the type. Null for a null slice (logging
// getter + " null ptr") and for a slice of another type, whose record is
// not this type's.
void* typed_slice_data(Slice* sl, int32_t type, const char* getter);
// Truth values as slices keep them: any nonzero value is -1.
constexpr int32_t slice_bool(int64_t v) { return v ? -1 : 0; }
