// startlocale.cpp
#include "foundation/startlocale.h"

#include <clocale>

#include "foundation/debugprint.h"

void startup_set_locale() {
    if (!std::setlocale(LC_CTYPE, "")) debug_printf(2, nullptr, 0, "setlocale failed");
}
