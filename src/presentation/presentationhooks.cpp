// presentationhooks.cpp
#include "presentation/presentationhooks.h"

PresentationHooks presentation_hooks{};

void reset_presentation_hooks() { presentation_hooks = PresentationHooks{}; }
