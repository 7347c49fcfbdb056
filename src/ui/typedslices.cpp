// typedslices.cpp
#include "ui/typedslices.h"

#include <string>

#include "foundation/debuglog.h"
#include "foundation/services.h"
#include "ui/slices.h"

// Guards the type-tagged, untyped data pointer of a slice: one check precedes changes, one lookup
// precedes reads, and one constructor sets tag, record and operations together so that the two
// agree.
bool slice_is_type_for_change(Slice* sl, int32_t type, const char* what, const char* nullmsg) {
    if (!sl) {
        debug(nullmsg);
        return false;
    }
    // A slice of the right type that has lost its record is refused too.
    if (sl->SliceType != type || !sl->SliceData) {
        report_script_or_debug("Attempt to use " + SliceTypeName(sl) + " slice " + slice_address_text(sl) + " as " +
                                   what,
                               5);
        return false;
    }
    return true;
}

void* typed_slice_data(Slice* sl, int32_t type, const char* getter) {
    if (!sl) {
        debug(std::string(getter) + " null ptr");
        return nullptr;
    }
    // Another type gives null without a log line, unlike the check above.
    return sl->SliceType == type ? sl->SliceData : nullptr;
}

Slice* new_typed_slice(Slice* parent, int32_t type, void* data, const TypedSliceOps& ops) {
    Slice* sl = NewSlice(parent);
    sl->SliceType = type;
    sl->SliceData = data;
    // NewSlice's own operation stays wherever the table has null.
    if (ops.draw) sl->Draw = ops.draw;
    if (ops.dispose) sl->Dispose = ops.dispose;
    if (ops.clone) sl->Clone = ops.clone;
    if (ops.save) sl->Save = ops.save;
    if (ops.load) sl->Load = ops.load;
    return sl;
}
