// typedslices.h - what the modules of the typed slices share: the checks
// their Change operations and data getters make before touching a slice's
// data record
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/slicefiles.h"
#include "ui/slices.h"

// The operations a type fills; a null entry keeps the default one.
struct TypedSliceOps {
    SliceDrawOp draw;
    SliceDisposeOp dispose;
    SliceCloneOp clone;
    SliceSaveOp save;
    SliceLoadOp load;
};

// A new slice of the type as the last child of parent (which may be null),
// owning data and with the type's operations.
Slice* new_typed_slice(Slice* parent, int32_t type, void* data, const TypedSliceOps& ops);
// The Dispose of a type whose record is a T and owns nothing besides.
template <typename T>
void dispose_slice_data(Slice* sl) {
    delete static_cast<T*>(sl->SliceData);
    sl->SliceData = nullptr;
}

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

// An integer field of a type's record that slice files keep and copies
// take: its key, the value it reads as when the key is missing, and
// whether it is read as a truth value. A type lists its fields in the order
// they are written.
template <typename T>
struct SliceProp {
    const char* key;
    int32_t T::*field;
    int32_t default_value;
    bool truth_value;
};

template <typename T, size_t N>
void save_slice_props(const T& dat, ReloadNode* node, const SliceProp<T> (&props)[N]) {
    for (const SliceProp<T>& p : props) SaveProp(node, p.key, dat.*p.field);
}

template <typename T, size_t N>
void load_slice_props(T& dat, ReloadNode* node, const SliceProp<T> (&props)[N]) {
    for (const SliceProp<T>& p : props)
        dat.*p.field = p.truth_value ? LoadPropBool(node, p.key, p.default_value)
                                     : LoadProp(node, p.key, p.default_value);
}

template <typename T, size_t N>
void copy_slice_props(const T& from, T& to, const SliceProp<T> (&props)[N]) {
    for (const SliceProp<T>& p : props) to.*p.field = from.*p.field;
}

// The Clone, Save and Load of a type whose record is a T, from its table;
// a slice that lost its record is left alone.
template <typename T, const auto& Props>
void clone_by_props(Slice* src, Slice* dest) {
    if (src->SliceData && dest->SliceData)
        copy_slice_props(*static_cast<const T*>(src->SliceData), *static_cast<T*>(dest->SliceData), Props);
}

template <typename T, const auto& Props>
void save_by_props(Slice* sl, ReloadNode* node) {
    if (sl->SliceData) save_slice_props(*static_cast<const T*>(sl->SliceData), node, Props);
}

template <typename T, const auto& Props>
void load_by_props(Slice* sl, ReloadNode* node) {
    if (sl->SliceData) load_slice_props(*static_cast<T*>(sl->SliceData), node, Props);
}
