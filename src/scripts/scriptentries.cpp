// scriptentries.cpp
#include "scripts/scriptentries.h"

// One shared slot table, zero-initialised so the slots start out null.
ScriptEngineEntries script_entries{};
