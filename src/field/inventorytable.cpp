// inventorytable.cpp
#include "field/inventorytable.h"

// Value-initialised, so every slot starts unused with an empty caption.
InventoryTable inventory{};
