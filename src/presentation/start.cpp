// start.cpp
#include "presentation/start.h"

#include "presentation/gfxbackend.h"
#include "presentation/spritecache.h"

// Sets up the backend list, then the sprite type table.
void start_presentation() {
    init_backend_list();
    init_sprite_types();
}
