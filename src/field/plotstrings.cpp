// plotstrings.cpp
#include "field/plotstrings.h"

std::array<PlotString, kPlotStrings> plotstrings{};
