// presentationhooks.cpp
#include "presentation/presentationhooks.h"

// Holds the one table of callbacks that supplies drawing code with UI colours, testing a slot for
// null before each call.
PresentationHooks presentation_hooks{};

void reset_presentation_hooks() { presentation_hooks = PresentationHooks{}; }

int ui_colour(int index) { return presentation_hooks.ui_colour ? presentation_hooks.ui_colour(index) : index; }

void use_default_ui_colours() {
    if (presentation_hooks.use_default_ui_colours) presentation_hooks.use_default_ui_colours();
}
